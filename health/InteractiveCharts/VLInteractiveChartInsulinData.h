#pragma once
// The selection display of an insulin bucket: basal and total units; the
// bolus is what the total holds beyond the basal.

#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartInsulinData : public healthui::PVGraphSeriesChartData {
  public:
    double basalValue() const { return basal_; }
    void setBasalValue(double value) { basal_ = value; }
    double totalValue() const { return total_; }
    void setTotalValue(double value) { total_ = value; }
    double bolusValue() const { return total_ - basal_; }

  private:
    double basal_ = 0;
    double total_ = 0;
};
