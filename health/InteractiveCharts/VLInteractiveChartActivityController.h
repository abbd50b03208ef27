#pragma once
// The interactive chart of the activity summary: move, exercise and stand as
// three stacks over one date axis, each a bar series filled in a goal-met or
// goal-missed gradient with its dashed goal line labelled on the y axis. At
// day scope every bar series shows its ring beside the axis; the legend says
// how the visible period compares with the goal. It reads its own activity
// provider rather than the chart caches. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "InteractiveCharts/VLActivitySummaryAnnotationViewDataSource.h"
#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartViewObserver.h"
#include "InteractiveCharts/VLSingleRingView.h"
#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "healthui/PVAxisAccessoryViewDelegate.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVDateRangeDataSource.h"
#include "healthui/PVNumberFormatter.h"

class VLProfile;

// What an activity bar series asks of its chart while it draws.
class VLActivityBarSeriesDelegate {
  public:
    virtual ~VLActivityBarSeriesDelegate() = default;
    virtual int64_t graphSeriesTimeScope() const = 0;
    // The summary of the day in view, or none.
    virtual health::PVActivitySummaryPtr activitySummaryForCurrentRange() = 0;
};

// The data of one series (activity value 0 to 5): the provider's summaries of
// a range turned into chart points.
class VLActivitySourceDelegate : public healthui::PVDateRangeDataSourceDelegate,
                                 public VLActivitySummaryDataProviderObserver,
                                 public std::enable_shared_from_this<VLActivitySourceDelegate> {
  public:
    VLActivitySourceDelegate(std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider,
                             int64_t activityValue,
                             const std::shared_ptr<VLProfile>& profile);
    // Starts observing the provider.
    void didCreate();

    const std::shared_ptr<VLPortraitActivitySummaryChartDataProvider>& dataProvider() const {
        return provider_;
    }
    int64_t activityValue() const { return activityValue_; }
    std::shared_ptr<VLProfile> profile() const { return profile_.lock(); }
    const base::Calendar& currentCalendar() const { return calendar_; }

    // One point of a summary; none for a goal at an hour, or without a quantity.
    healthui::PVChartPointPtr chartPointForSummary(const health::PVActivitySummaryPtr& summary,
                                                   int64_t timeScope) const;

    // healthui::PVDateRangeDataSourceDelegate:
    std::vector<healthui::PVChartPointPtr> dataForDateRange(const healthui::PVDateRange& range,
                                                            int64_t timeScope) override;
    void setUpdateDelegate(
        std::weak_ptr<healthui::PVDateRangeDataUpdateDelegate> delegate) override {
        updateDelegate_ = std::move(delegate);
    }
    // VLActivitySummaryDataProviderObserver:
    void activitySummaryDataProviderDidUpdateActivitySummaries(
        VLPortraitActivitySummaryChartDataProvider& provider) override;

  private:
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider_;
    int64_t activityValue_;
    std::weak_ptr<VLProfile> profile_;
    base::Calendar calendar_;
    std::weak_ptr<healthui::PVDateRangeDataUpdateDelegate> updateDelegate_;
    // The graph asks for the same blocks every frame; their points are kept
    // until the provider's data changes.
    std::map<std::tuple<double, double, int64_t>, std::vector<healthui::PVChartPointPtr>> points_;
};

// Counts, for one pass over the bars in view, the days that reached their goal.
class VLGoalDetailCollator {
  public:
    void processCoordinateUserInfo(const std::shared_ptr<healthui::PVGraphSeriesChartData>& info);
    int64_t entryCount() const { return entryCount_; }
    int64_t entriesExceedingGoal() const { return entriesExceedingGoal_; }
    // "%d of %d days" at week and month; empty otherwise or without entries.
    std::string detailStringWithProfile(const VLProfile& profile, int64_t timeScope) const;
    // The day's value against its goal with the unit; empty without a value.
    static std::string activitySummaryDetailStringWithActivitySummary(
        const health::PVActivitySummaryPtr& summary,
        const VLProfile& profile,
        int64_t activityValue);

  private:
    int64_t entryCount_ = 0;
    int64_t entriesExceedingGoal_ = 0;
};

// Bars of one ring: met and missed periods in their gradients, a cleared
// outline round each bar, and the legend detail of the bars in view.
class VLActivityBarSeries : public healthui::PVBarSeries {
  public:
    static constexpr double kLegendThrottle = 0.2;

    VLActivityBarSeries(const std::shared_ptr<VLProfile>& profile,
                        std::weak_ptr<VLActivityBarSeriesDelegate> activityBarDelegate);

    std::shared_ptr<VLProfile> profile() const { return profile_.lock(); }
    const std::shared_ptr<const healthui::PVFillStyle>& missedGoalUnselectedFillStyle() const {
        return missedFill_;
    }
    void setMissedGoalUnselectedFillStyle(std::shared_ptr<const healthui::PVFillStyle> fill) {
        missedFill_ = std::move(fill);
    }
    void setActivityBarDelegate(std::weak_ptr<VLActivityBarSeriesDelegate> delegate);
    int64_t activityDisplayTypeIdentifier() const { return ringIdentifier_; }
    void setActivityDisplayTypeIdentifier(int64_t identifier) { ringIdentifier_ = identifier; }
    double lastLegendUpdateDuringScrolling() const { return lastLegendUpdate_; }
    int64_t legendUpdateCount() const { return legendUpdates_; }

    // healthui::PVBarSeries:
    bool supportsRangeSelection() const override { return false; }
    std::vector<BarCoordinate> enumerateCoordinatesWithTransform(
        const std::vector<healthui::PVChartPointPtr>& points,
        const healthui::PVGraphSeriesTransform& transform) const override;
    void drawWithBlockCoordinates(cairo_t* cr,
                                  const std::vector<BarCoordinate>& bars,
                                  const healthui::PVGraphSeriesTransform& transform,
                                  const DrawState& state) const override;
    bool observesActiveRange() const override { return true; }
    void activeRangeWillDraw(const std::vector<healthui::PVChartPointPtr>& points,
                             const healthui::PVGraphSeriesTransform& transform,
                             const gfx::Rect& plot) override;

  private:
    // Points of bar width per second of the scope's period.
    double barWidth(const healthui::PVGraphSeriesTransform& transform) const;
    static bool missedGoal(const healthui::PVChartPoint& point);

    std::weak_ptr<VLProfile> profile_;
    std::weak_ptr<VLActivityBarSeriesDelegate> delegate_;
    std::shared_ptr<const healthui::PVFillStyle> missedFill_;
    int64_t ringIdentifier_ = 0;
    double lastLegendUpdate_ = 0;
    int64_t legendUpdates_ = 0;
};

// The goal's label on the y axis: "Goal 500" in the display type's rounding.
class VLActivityGoalLineAnnotationFormatter : public healthui::PVNumberFormatter {
  public:
    explicit VLActivityGoalLineAnnotationFormatter(healthui::PVDisplayTypePtr realDisplayType)
        : realDisplayType_(std::move(realDisplayType)) {}
    bool returnsUnitWithValueForDisplay() const override { return false; }
    std::optional<std::string> stringFromNumber(
        double number,
        const healthui::PVDisplayType* displayType,
        const healthui::PVUnitPreferenceController* unitController) const override;

  private:
    healthui::PVDisplayTypePtr realDisplayType_;
};

class VLInteractiveChartActivityController : public VLInteractiveChartViewController,
                                             public VLInteractiveChartViewObserver,
                                             public VLActivityBarSeriesDelegate,
                                             public healthui::PVAxisAccessoryViewDelegate {
  public:
    static constexpr uint64_t kOptions = 0x40;
    static constexpr double kRingInsetLeft = 6;
    static constexpr double kRingInsetRight = 9;

    VLInteractiveChartActivityController(const std::shared_ptr<VLProfile>& profile,
                                         std::optional<base::Date> initialXValue);
    void didCreate() override;
    std::string className() const override { return "VLInteractiveChartActivityController"; }

    // The catalogue type behind an activity value (0 to 5): move 8, exercise
    // by its store type, stand 75.
    static healthui::PVDisplayTypePtr realDisplayTypeForActivityValue(int64_t activityValue,
                                                                      const VLProfile& profile);
    static std::string titleForActivityValue(int64_t activityValue, const VLProfile& profile);

    const std::shared_ptr<VLPortraitActivitySummaryChartDataProvider>& activityDataProvider()
        const {
        return provider_;
    }
    const std::shared_ptr<VLActivitySummaryAnnotationViewDataSource>& activityAnnotationDataSource()
        const {
        return activityAnnotationDataSource_;
    }
    int64_t currentTimeScope() const { return currentTimeScope_; }
    // The six series, by activity value.
    const std::vector<healthui::PVGraphSeriesPtr>& activitySeries() const { return series_; }
    // The ring view last handed out for a series, if it is still shown.
    std::shared_ptr<VLSingleRingView> ringViewForSeries(
        const healthui::PVGraphSeries& series) const;
    // The day's summary of the range: its last day (daily summaries), or none.
    health::PVActivitySummaryPtr dayActivitySummaryForDateRange(const healthui::PVDateRange& range);

    // VLInteractiveChartViewController:
    void primaryGraphViewControllerDidInitialize(
        const std::shared_ptr<healthui::PVDateGraphViewController>& graph) override;
    healthui::PVDisplayTypePtr calendarQueryDisplayType() const override;
    health::PVObjectTypePtr calendarQuerySampleType() const override;
    std::optional<gfx::Color> seriesSelectionLineColorForGraphView(
        healthui::PVDateGraphView& graphView) const override;
    std::shared_ptr<VLInteractiveChartAnnotationView> createAnnotationView() override;
    void installAnnotationDataSourceForAnnotationView(
        VLInteractiveChartAnnotationView& annotationView) override;
    void configureAnnotationViewBeforeDisplay(
        VLInteractiveChartAnnotationView& annotationView,
        const std::vector<std::shared_ptr<ui::View>>& extensions) override;
    void updateSelectionAnnotationDataSourceForContext(
        const healthui::PVGraphViewPointSelectionContext& context,
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope) override;

    // VLInteractiveChartViewObserver:
    void didUpdateFromDateZoom(int64_t fromZoom,
                               int64_t toZoom,
                               const healthui::PVDateRange& newVisibleRange) override;
    void configureDisplayTypes(const std::vector<healthui::PVDisplayTypePtr>& displayTypes,
                               int64_t timeScope,
                               int64_t stackOffset) override;

    // VLActivityBarSeriesDelegate:
    int64_t graphSeriesTimeScope() const override { return currentTimeScope_; }
    health::PVActivitySummaryPtr activitySummaryForCurrentRange() override;

    // healthui::PVAxisAccessoryViewDelegate:
    gfx::Size accessoryViewSizeForSeries(const healthui::PVGraphSeries& series) override;
    gfx::EdgeInsets accessoryViewEdgeInsetsForSeries(const healthui::PVGraphSeries&) override;
    std::shared_ptr<ui::View> seriesAccessoryViewForDateRange(const healthui::PVGraphSeries& series,
                                                              const healthui::PVDateRange& range,
                                                              int64_t timeScope) override;

  private:
    struct Parts {
        std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider;
        Stacks stacks;
        std::vector<healthui::PVGraphSeriesPtr> series;
    };
    static Parts makeParts(const std::shared_ptr<VLProfile>& profile);
    VLInteractiveChartActivityController(Parts parts,
                                         const std::shared_ptr<VLProfile>& profile,
                                         std::optional<base::Date> initialXValue);

    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider_;
    std::vector<healthui::PVGraphSeriesPtr> series_;
    std::shared_ptr<VLActivitySummaryAnnotationViewDataSource> activityAnnotationDataSource_;
    int64_t currentTimeScope_ = 0;
    std::map<const healthui::PVGraphSeries*, std::weak_ptr<VLSingleRingView>>
        yAxisAccessoryViewsByGraphSeries_;
};
