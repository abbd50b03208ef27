#pragma once
// Durations of time-period records: shortest (item 2), longest (4), average
// (8), total (16) and daily average over the trailing day buckets (128).
// Stand hours round derived values to whole hours; a caller may give every
// entry its own data type (5, active, for workouts by day).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

class VLInteractiveChartTimePeriodData;
class VLTimePeriodDisplayTypeValueFormatter;

class VLInteractiveChartTimePeriodFormatter : public VLInteractiveChartDataFormatter {
  public:
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override {
        return formattedSelectedRangeLabelDataWithChartData(records, {2, 4, 8});
    }
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records,
        const std::vector<uint64_t>& items) const {
        return formattedSelectedRangeLabelDataWithChartData(records, items, 0);
    }
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records,
        const std::vector<uint64_t>& items,
        int64_t customDataType) const;

  private:
    base::AttributedString formattedStringWithData(const VLInteractiveChartTimePeriodData& data,
                                                   bool roundToHours) const;

    mutable std::shared_ptr<VLTimePeriodDisplayTypeValueFormatter> timePeriodFormatter_;
};
