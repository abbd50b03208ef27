#pragma once
// The selection display of a blood pressure point: the systolic and the
// diastolic range, either possibly missing.

#include <optional>

#include "healthui/PVGraphSeriesChartData.h"
#include "healthui/PVValueRange.h"

class VLInteractiveChartBloodPressureData : public healthui::PVGraphSeriesChartData {
  public:
    const std::optional<healthui::PVNumberRange>& systolicRange() const { return systolic_; }
    void setSystolicRange(std::optional<healthui::PVNumberRange> range) {
        systolic_ = std::move(range);
    }
    const std::optional<healthui::PVNumberRange>& diastolicRange() const { return diastolic_; }
    void setDiastolicRange(std::optional<healthui::PVNumberRange> range) {
        diastolic_ = std::move(range);
    }

  private:
    std::optional<healthui::PVNumberRange> systolic_;
    std::optional<healthui::PVNumberRange> diastolic_;
};
