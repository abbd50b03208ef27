#pragma once
// Count records: their sum in the first record's formatter, and with a unit
// format string (a key of the app's table) its words after the number.

#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

class VLInteractiveChartNumberFormatter : public VLInteractiveChartDataFormatter {
  public:
    const std::string& unitFormatString() const { return unitFormatString_; }
    void setUnitFormatString(std::string key) { unitFormatString_ = std::move(key); }

    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override;

  private:
    std::string unitFormatString_;
};
