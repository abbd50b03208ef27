#pragma once
// Statistics of single-point records: minimum (item 2), maximum (4), average
// (8), total (16), change (32) and daily average (128), in the item order;
// the unit shows on the entry of the last item. One plain point reads as its
// value with the unit.

#include <cstdint>
#include <optional>
#include <vector>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

class VLInteractiveChartGenericStatFormatter : public VLInteractiveChartDataFormatter {
  public:
    static constexpr uint64_t kMinimum = 2, kMaximum = 4, kAverage = 8, kTotal = 16, kChange = 32,
                              kDailyAverage = 128;

    const std::vector<uint64_t>& statDisplayItems() const { return statDisplayItems_; }
    void setStatDisplayItems(std::vector<uint64_t> items) { statDisplayItems_ = std::move(items); }

    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override {
        return formattedSelectedRangeLabelDataWithChartData(records, statDisplayItems_);
    }
    // No items, or none given, stand for the average alone.
    virtual std::optional<std::vector<VLSelectedRangeData>>
    formattedSelectedRangeLabelDataWithChartData(const Records& records,
                                                 const std::vector<uint64_t>& items) const;

  private:
    std::vector<uint64_t> statDisplayItems_;
};
