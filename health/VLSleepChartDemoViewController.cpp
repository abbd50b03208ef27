/*
 * Shows a sleep summary panel over the chart at the day scope and a freely movable chart at the
 * other scopes. Appearing, zooming, scrolling and new data all end in one update, which compares
 * the range with panelRange_ and starts a fetch for a new one. The answer comes back later on the
 * main queue and is shown only if panelRange_ still holds the range it was asked for.
 */
#include "VLSleepChartDemoViewController.h"

#include "VLProfile.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailView.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewSummaryDataSource.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "healthui/PVDisplayTypeController.h"

namespace {

constexpr int64_t kDayScope = 3;

}  // namespace

VLSleepChartDemoViewController::VLSleepChartDemoViewController(std::shared_ptr<VLProfile> profile)
    : VLSleepChartViewController({profile->displayTypeController()->displayTypeWithIdentifier(
                                     kSleepAnalysisDisplayTypeIdentifier)},
                                 profile,
                                 std::nullopt,
                                 0) {}

void VLSleepChartDemoViewController::viewDidAppear(bool animated) {
    VLSleepChartViewController::viewDidAppear(animated);
    // The update needs the graph's current range, so without a graph view nothing is done yet.
    if (auto* graph = graphView())
        updateForVisibleRange(graph->effectiveVisibleRangeCadence());
}

void VLSleepChartDemoViewController::didUpdateFromDateZoom(int64_t,
                                                           int64_t,
                                                           const healthui::PVDateRange& range) {
    // Forgetting the last range makes the next update fetch again even when the zoom lands on the
    // range already recorded.
    panelRange_.reset();
    updateForVisibleRange(range);
}

void VLSleepChartDemoViewController::didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                                                int64_t) {
    updateForVisibleRange(range);
}

void VLSleepChartDemoViewController::newDataArrivedWithValueRange(const healthui::PVDateRange&) {
    if (auto* graph = graphView())
        updateForVisibleRange(graph->effectiveVisibleRangeCadence());
}

void VLSleepChartDemoViewController::updateForVisibleRange(const healthui::PVDateRange& range) {
    const bool day = dateZoom() == kDayScope;
    setDisableXAxisAndInteraction(day);
    if (!day) {
        // Besides allowing a new fetch on return to the day scope, the reset makes a fetch still
        // under way fail its range check, so its panel cannot appear at another scope.
        panelRange_.reset();
        setDetailView(nullptr);
        return;
    }
    if (panelRange_ == range)
        return;
    // Recorded before the fetch starts, because the answer is checked against it and repeated
    // calls with the same range stop above.
    panelRange_ = range;
    showPanelForNights(range);
}

// A range that is open at either end, empty or reversed has no middle and starts no fetch. For a
// range from 00:00 to 24:00 the middle is 12:00, and the interval asked for begins and ends at
// that moment.
void VLSleepChartDemoViewController::showPanelForNights(const healthui::PVDateRange& range) {
    if (!range.startDate() || !range.endDate() || *range.endDate() <= *range.startDate())
        return;
    // The night ending in the visible day.
    const base::Date middle = range.startDate()->addingTimeInterval(
        range.endDate()->timeIntervalSince(*range.startDate()) / 2);
    // Held weakly so that a slow fetch does not keep a closed screen alive.
    std::weak_ptr<VLSleepChartDemoViewController> weak =
        base::sharedFrom<VLSleepChartDemoViewController>(this);
    health::PVSleepAnalysisUtilities::fetchSleepDays(
        profile()->healthStore(), base::DateInterval(middle, middle), base::Calendar::current(),
        [weak, range](std::vector<health::PVSleepDay> days, std::optional<base::Error>) {
            base::DispatchQueue::main()->async([weak, range, days = std::move(days)] {
                auto self = weak.lock();
                // By now the user may have moved to another day or scope, or the controller may be
                // gone; an answer for an older range is dropped.
                if (!self || self->panelRange_ != range || !self->graphView())
                    return;
                const VLSleepDetailViewSummaryDataSource summary(
                    health::PVSleepAnalysisUtilities::sleepAnalysisForSleepDays(days));
                auto panel = VLSleepDetailView::viewWithDataSource(summary);
                // The panel's height depends on its width, so the graph's width is read first.
                const double width = self->graphView()->bounds().width();
                panel->setFrame({0, 0, width, panel->heightForWidth(width)});
                self->setDetailView(panel);
            });
        });
}
