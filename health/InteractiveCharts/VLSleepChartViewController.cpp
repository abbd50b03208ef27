/*
 * Adapts the general interactive chart to sleep through the base class's hooks. A selection passes
 * the point's information to the one annotation data source this controller owns, and the
 * annotation view given to the install hook reads from that same object. The controller is also
 * its own chart observer, handing display type changes to the base class's selection set-up.
 */
#include "InteractiveCharts/VLSleepChartViewController.h"

#include "VLProfile.h"
#include "base/SelfReference.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVSleepColors.h"

using healthui::PVDisplayTypePtr;

// The no-year option is OR-ed in whatever the caller passes, so the caller's other option bits
// survive.
VLSleepChartViewController::VLSleepChartViewController(std::vector<PVDisplayTypePtr> displayTypes,
                                                       std::shared_ptr<VLProfile> profile,
                                                       std::optional<base::Date> initialXValue,
                                                       uint64_t options)
    : VLInteractiveChartViewController(std::move(displayTypes),
                                       std::move(profile),
                                       initialXValue,
                                       options | VLInteractiveChartOptionNoYearScope),
      sleepAnnotationDataSource_(std::make_shared<VLSleepAnnotationViewDataSource>()) {}

// Registration needs a shared pointer to this object, which is not available while the constructor
// is still running, so it waits until here.
void VLSleepChartViewController::didCreate() {
    VLInteractiveChartViewController::didCreate();
    addChartViewObserver(base::sharedFrom<VLInteractiveChartViewObserver>(this));
}

// A repeated value returns at once. Otherwise the flag is stored before the graph is looked up,
// and only the graph that is primary at this moment is switched.
void VLSleepChartViewController::setDisableXAxisAndInteraction(bool disable) {
    if (disable == disableXAxisAndInteraction_)
        return;
    disableXAxisAndInteraction_ = disable;
    auto graph = std::dynamic_pointer_cast<healthui::PVDateGraphViewController>(
        primaryGraphViewController());
    if (!graph)
        return;
    graph->setDisableXAxis(disable);
    graph->graphView()->setDisableXAxis(disable);
    graph->graphView()->setDisableSelection(disable);
    graph->graphView()->setDisableScrolling(disable);
}

void VLSleepChartViewController::primaryGraphViewControllerDidInitialize(
    const std::shared_ptr<healthui::PVDateGraphViewController>& graph) {
    graph->setDayScopeType(1);
}

PVDisplayTypePtr VLSleepChartViewController::calendarQueryDisplayType() const {
    const auto& catalogue = profile() ? profile()->displayTypeController() : nullptr;
    return catalogue ? catalogue->displayTypeWithIdentifier(kSleepAnalysisDisplayTypeIdentifier)
                     : nullptr;
}

void VLSleepChartViewController::installAnnotationDataSourceForAnnotationView(
    VLInteractiveChartAnnotationView& annotationView) {
    annotationView.setDataSource(sleepAnnotationDataSource_);
}

void VLSleepChartViewController::updateSelectionAnnotationDataSourceForContext(
    const healthui::PVGraphViewPointSelectionContext& context,
    const PVDisplayTypePtr&,
    int64_t) {
    // A context without information leaves the previous night in the data source, as does a first
    // entry of another type. Entries after the first are not looked at.
    if (context.userInfo.empty())
        return;
    if (auto info = std::dynamic_pointer_cast<healthui::PVSleepChartPointUserInfo>(
            context.userInfo.front()))
        sleepAnnotationDataSource_->setSleepChartPointUserInfo(std::move(info));
}

void VLSleepChartViewController::configureAnnotationViewBeforeDisplay(
    VLInteractiveChartAnnotationView& annotationView,
    const std::vector<std::shared_ptr<ui::View>>& extensions) {
    annotationView.setBackgroundColor(healthui::pv_sleepKeyColor());
    for (const auto& extension : extensions)
        extension->setBackgroundColor(healthui::pv_sleepKeyColor());
}

std::optional<gfx::Color> VLSleepChartViewController::seriesSelectionLineColorForGraphView(
    healthui::PVDateGraphView&) const {
    return healthui::pv_sleepKeyColor();
}

void VLSleepChartViewController::configureDisplayTypes(
    const std::vector<PVDisplayTypePtr>& displayTypes,
    int64_t timeScope,
    int64_t stackOffset) {
    // The last type currently at this stack offset goes along as the final argument; the empty
    // check matters because back() on an empty vector is undefined.
    const auto current = currentDisplayTypesForStackOffset(stackOffset);
    configureSelectionOfDisplayTypes(displayTypes, timeScope, stackOffset,
                                     current.empty() ? nullptr : current.back());
}
