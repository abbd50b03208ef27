#pragma once
// What the chart's header shows: the statistics of the primary display type
// over the graph's visible range, the range's name and the type's colour.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartCurrentValueView.h"
#include "InteractiveCharts/VLSelectedRangeFormatter.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVDisplayType.h"

class VLProfile;

// Names the date line of a range at a scope (the chart controller).
class VLCurrentValueViewDataSourceValueRangeFormatter {
  public:
    virtual ~VLCurrentValueViewDataSourceValueRangeFormatter() = default;
    virtual std::string stringForValueRange(const healthui::PVDateRange& range,
                                            int64_t timeScope) const = 0;
};

class VLCurrentValueViewDataSource : public VLInteractiveChartCurrentValueViewDataSource {
  public:
    VLCurrentValueViewDataSource(std::shared_ptr<VLProfile> profile,
                                 std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter);

    void setValueRangeFormatter(std::weak_ptr<VLCurrentValueViewDataSourceValueRangeFormatter> f) {
        valueRangeFormatter_ = std::move(f);
    }
    void updateDataSourceWithGraphView(const healthui::PVDateGraphView& graphView,
                                       const healthui::PVDisplayTypePtr& displayType,
                                       int64_t timeScope);
    const std::vector<VLSelectedRangeData>& selectedRangeData() const { return selectedRangeData_; }
    const std::string& dateIntervalString() const { return dateIntervalString_; }
    // The period's text without a range formatter: with its hours at the day
    // scope, by days otherwise; none for a range without both ends.
    static std::optional<std::string> defaultStringForValueRange(const healthui::PVDateRange& range,
                                                                 int64_t timeScope);

    // VLInteractiveChartCurrentValueViewDataSource:
    int64_t numberOfColumnsForCurrentValueView(VLInteractiveChartCurrentValueView&) override {
        return static_cast<int64_t>(selectedRangeData_.size());
    }
    std::string dateStringForCurrentValueView(VLInteractiveChartCurrentValueView&) override {
        return dateIntervalString_;
    }
    VLSelectedRangeData selectedRangeDataForColumnAtIndex(int64_t index) override;
    gfx::Color textColorForCurrentValueView(VLInteractiveChartCurrentValueView&) override {
        return textColor_;
    }

  private:
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter_;
    std::weak_ptr<VLCurrentValueViewDataSourceValueRangeFormatter> valueRangeFormatter_;
    std::vector<VLSelectedRangeData> selectedRangeData_;
    std::string dateIntervalString_;
    gfx::Color textColor_ = gfx::Color::label();
    gfx::Font majorFont_ = gfx::Font::systemFont(25, gfx::FontWeight::Semibold);
    gfx::Font minorFont_ = gfx::Font::systemFont(13, gfx::FontWeight::Bold);
};
