/*
 * Declares a screen that is at once a category page, the delegate of the context strip and an
 * observer of the chart, so taps, zooms, scrolls and changed date ranges all arrive at one object
 * as overrides. Its state has three parts: what the strip shows (results and items), where the
 * chart stands (time scope and interval) and which item is selected, held as an index. Fetches are
 * given an interval and report back through a completion function.
 */
#pragma once
// The heart category's screen: the category screen with a heart-rate chart
// over a strip of contexts (all heart rate, resting, walking average,
// workouts, breathing, stationary discordance), each showing the range of
// heart rate in the chart's visible period. Selecting an item overlays its
// context on the chart; an item's info button opens the detail page of its
// type or the list of its sessions. Each zoom, finished scroll or relevant
// change of data replaces the running context query; a closed room ignores
// late answers. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLContextChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartHeartRateViewController.h"
#include "InteractiveCharts/VLInteractiveChartViewObserver.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"
#include "base/Date.h"
#include "base/DateInterval.h"
#include "health/PVHeartRateDisplayTypeContextResult.h"
#include "health/PVHeartRateQueryUtility.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeContextItem.h"
#include "healthui/PVDisplayTypeContextView.h"
#include "healthui/PVValueRange.h"

// Held here only through a shared_ptr, so an incomplete type is enough; code that calls into the
// profile needs its full definition.
class VLProfile;

class VLHeartRoomViewController : public VLHealthDataCategoryViewController,
                                  public healthui::PVDisplayTypeContextViewDelegate,
                                  public VLInteractiveChartViewObserver {
  public:
    using ContextResult = health::PVHeartRateDisplayTypeContextResult;
    using ContextItems = std::vector<std::shared_ptr<healthui::PVDisplayTypeContextItem>>;

    // The date may be absent. There is an accessor for it but no public setter, so callers have to
    // give it here.
    VLHeartRoomViewController(std::shared_ptr<VLProfile> profile,
                              std::optional<base::Date> displayDate);
    void didCreate() override;
    ~VLHeartRoomViewController() override;

    std::string className() const override { return "VLHeartRoomViewController"; }
    std::string description() const;

    std::optional<base::Date> displayDate() const { return displayDate_; }
    const healthui::PVDisplayTypePtr& preferredSelectedDisplayType() const {
        return preferredSelectedDisplayType_;
    }
    // Only stores the type. The selected index and the overlay stay as they are during this call,
    // because acting on the preference is a separate step, applyPreferredDisplayType().
    void setPreferredSelectedDisplayType(healthui::PVDisplayTypePtr displayType) {
        preferredSelectedDisplayType_ = std::move(displayType);
    }

    // Both accessors return the member vectors, not copies, so iterators and element references
    // taken from them do not survive a replacement of the contents.
    const std::vector<ContextResult>& heartRateContextResults() const { return results_; }
    const ContextItems& heartRateContextItems() const { return items_; }
    void setHeartRateContextResults(std::vector<ContextResult> results);
    static std::vector<ContextResult> defaultHeartRateContextResults();
    int64_t currentHeartChartTimeScope() const { return timeScope_; }
    // Empty until an interval has been stored, so test it before use even though the time scope
    // beside it has a value from the start.
    const std::optional<base::DateInterval>& currentHeartChartDateInterval() const {
        return interval_;
    }
    // Starts at 0, so 0 does not tell a deliberate choice of the first item from no choice at all.
    int64_t currentSelectedContextIndex() const { return selectedIndex_; }
    const std::shared_ptr<health::PVHeartRateQueryUtility>& heartRateQueryUtility() const {
        return queryUtility_;
    }
    const std::shared_ptr<VLContextChartViewController>& heartChartViewController() const {
        return chart_;
    }
    const std::shared_ptr<VLInteractiveChartHeartRateViewController>& heartRateChart() const {
        return heartChart_;
    }

    // The strip's parts of a result.
    ContextItems contextItemsFromDisplayTypeContextResults(
        const std::vector<ContextResult>& results) const;
    std::string titleForDisplayTypeContextResult(const ContextResult& result) const;
    static std::string valueForDisplayTypeContextResult(const ContextResult& result);
    // Being static, this cannot read timeScope_: the caller passes the scope it is asking about,
    // which need not be the one the chart has now.
    static bool infoButtonHiddenForTimeScope(int64_t timeScope, const ContextResult& result);
    std::optional<std::string> dateStringForContextResult(const ContextResult& result) const;
    // Two mappings meant to be chained: display type to context, then context to the query's type.
    // Both numbers are plain int64_t, so the compiler will not notice if one kind is passed for
    // the other.
    static int64_t heartRateDisplayTypeContext(const healthui::PVDisplayType& displayType);
    static int64_t queryContextTypeFromDisplayTypeContext(int64_t context);

    void applyPreferredDisplayType();
    // The index is signed while vector positions are unsigned. A range check has to come before
    // any cast, since -1 as a size_t becomes the largest possible value.
    void selectContextItemAtIndex(int64_t index, bool animated);
    void updateChartForCurrentlySelectedOverlay();
    // The completion is taken by value and can be kept after the call returns. The interval is
    // only a reference, so work that runs later needs its own copy.
    void fetchContextItemsIfNeededWithDateInterval(const base::DateInterval& interval,
                                                   std::function<void()> completion);
    void stopQuery();
    void pushControllerForSessionType(int64_t sessionType, const std::optional<std::string>& title);

    // VLInteractiveChartViewObserver:
    void didUpdateFromDateZoom(int64_t fromTimeScope,
                               int64_t toTimeScope,
                               const healthui::PVDateRange& newVisibleRange) override;
    void didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                    int64_t changeContext) override;

    // ui::ViewController:
    void viewDidLoad() override;

    // VLHealthDataCategoryViewController:
    void showChartRowIfNecessary() override;
    // VLSampleTypeDateRangeControllerObserver:
    void sampleTypeDateRangeControllerDidUpdateDateRanges(
        VLSampleTypeDateRangeController& controller,
        const std::map<int64_t, healthui::PVDateRange>& dateRanges) override;

    // healthui::PVDisplayTypeContextViewDelegate:
    void contextViewDidSelectItemAtIndex(healthui::PVDisplayTypeContextView& view,
                                         int64_t index) override;
    void contextViewDidTapOnInfoButtonAtIndex(healthui::PVDisplayTypeContextView& view,
                                              int64_t index) override;

  protected:
    bool shouldShowChartSection() const override;
    double chartRowHeight() const override;

  private:
    void setupHeartChartViewController();
    void fetchWithSelectionPass(const base::DateInterval& interval, bool updateOverlay);

    // Shared ownership: the profile lives at least as long as this screen holds it.
    std::shared_ptr<VLProfile> heartProfile_;
    healthui::PVDisplayTypePtr preferredSelectedDisplayType_;
    std::vector<ContextResult> results_;
    ContextItems items_;
    std::shared_ptr<health::PVHeartRateQueryUtility> queryUtility_;
    // The scope reported before any other is stored. A valid scope therefore does not imply that
    // interval_ has a value.
    int64_t timeScope_ = 3;
    std::optional<base::DateInterval> interval_;
    int64_t selectedIndex_ = 0;
    std::optional<base::Date> displayDate_;
    // Both chart pointers start null and the accessors hand them out unchecked, so code that may
    // run before the charts are set up has to test them.
    std::shared_ptr<VLContextChartViewController> chart_;
    std::shared_ptr<VLInteractiveChartHeartRateViewController> heartChart_;
};
