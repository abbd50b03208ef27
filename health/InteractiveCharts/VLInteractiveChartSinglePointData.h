#pragma once
// What the selection display shows for one point: a value, or a range with
// its minimum and maximum, in a unit, with how many records made it and over
// which interval.

#include <cstdint>
#include <optional>

#include "base/DateComponents.h"
#include "health/PVUnit.h"
#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartSinglePointData : public healthui::PVGraphSeriesChartData {
  public:
    double value() const { return value_; }
    void setValue(double value) { value_ = value; }
    const std::optional<health::PVUnit>& unit() const { return unit_; }
    void setUnit(std::optional<health::PVUnit> unit) { unit_ = std::move(unit); }
    bool representsRange() const { return representsRange_; }
    void setRepresentsRange(bool range) { representsRange_ = range; }
    int64_t recordCount() const { return recordCount_; }
    void setRecordCount(int64_t count) { recordCount_ = count; }
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    const std::optional<base::DateComponents>& statisticsInterval() const {
        return statisticsInterval_;
    }
    void setStatisticsInterval(std::optional<base::DateComponents> interval) {
        statisticsInterval_ = std::move(interval);
    }

  private:
    double value_ = 0;
    std::optional<health::PVUnit> unit_;
    bool representsRange_ = false;
    int64_t recordCount_ = 0;
    double minValue_ = 0;
    double maxValue_ = 0;
    std::optional<base::DateComponents> statisticsInterval_;
};
