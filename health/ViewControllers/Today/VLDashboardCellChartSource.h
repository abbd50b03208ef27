#pragma once
// What a chart cell asks of the source of its chart: the renderer (or, for
// the activity type, the activity renderer and provider), which parts of the
// chart to hide for a time scope, and the flag the owning screen sets when
// the locale changed. Sources tell their (weak) delegate when the chart's
// data changed.

#include <cstdint>
#include <memory>

class VLActivitySummaryChartRenderer;
class VLChartRenderer;
class VLDashboardCellChartSource;
class VLPortraitActivitySummaryChartDataProvider;

class VLDashboardCellChartSourceDelegate {
  public:
    virtual ~VLDashboardCellChartSourceDelegate() = default;
    virtual void chartSourceDidUpdateHistoricalData(VLDashboardCellChartSource& source) = 0;
};

class VLDashboardCellChartSource {
  public:
    virtual ~VLDashboardCellChartSource() = default;

    virtual bool shouldHideAverageLineForTimeScope(int64_t timeScope) = 0;
    virtual bool shouldHideMinMaxOnBackgroundForTimeScope(int64_t timeScope) = 0;
    // The cell then shows no chart at all.
    virtual bool shouldHideChartForTimeScope(int64_t timeScope) = 0;
    // Drops the values so that they are fetched and drawn again.
    virtual void invalidateChart() = 0;
    virtual std::shared_ptr<VLChartRenderer> chartRenderer() const = 0;
    virtual std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> activitySummaryProvider()
        const = 0;
    virtual std::shared_ptr<VLActivitySummaryChartRenderer> activitySummaryRenderer() const = 0;

    // Set by the owning screen when the locale changed, cleared by the cell
    // once it rebuilt its texts.
    bool localeDidChange() const { return localeDidChange_; }
    void setLocaleDidChange(bool changed) { localeDidChange_ = changed; }

    // Held weakly.
    std::shared_ptr<VLDashboardCellChartSourceDelegate> chartSourceDelegate() const {
        return chartSourceDelegate_.lock();
    }
    void setChartSourceDelegate(
        const std::shared_ptr<VLDashboardCellChartSourceDelegate>& delegate) {
        chartSourceDelegate_ = delegate;
    }

  private:
    std::weak_ptr<VLDashboardCellChartSourceDelegate> chartSourceDelegate_;
    bool localeDidChange_ = false;
};
