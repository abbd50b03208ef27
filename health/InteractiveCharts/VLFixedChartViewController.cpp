/*
 * Builds a table around a chart controller handed in from outside. Section 0 hosts the chart's
 * view in one reusable cell, and section 1 passes its row count and cells through to the metadata
 * section. The chart becomes a child controller in viewDidLoad, and its minimum height sizes the
 * row.
 */
#include "InteractiveCharts/VLFixedChartViewController.h"

#include "VLProfile.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVViewTableViewCell.h"

namespace {

constexpr const char* kChartReuseIdentifier = "FixedChartReuseIdentifier";

}  // namespace

// The profile is only read here for its two controllers and is not kept; without one the metadata
// section gets null for both.
VLFixedChartViewController::VLFixedChartViewController(
    std::shared_ptr<VLInteractiveChartViewController> chartController,
    health::PVSamplePtr sessionSample,
    std::shared_ptr<VLProfile> profile,
    std::optional<std::string> title)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      chartController_(std::move(chartController)),
      metadata_(std::move(sessionSample),
                profile ? profile->displayTypeController() : nullptr,
                profile ? profile->unitController() : nullptr) {
    setTitle(std::move(title));
}

void VLFixedChartViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setEstimatedRowHeight(300);
    // The header is 0.01 high, so it takes practically no room above the chart.
    table->setTableHeaderView(base::make<ui::View>(gfx::Rect{0, 0, table->bounds().width(), 0.01}));
    if (chartController_)
        addChildViewController(chartController_);
}

int64_t VLFixedChartViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    // The chart section has its one row even without a chart controller; the cell then gets no
    // hosted view.
    return section == 1 ? metadata_.numberOfRowsInSection() : 1;
}

std::shared_ptr<ui::TableViewCell> VLFixedChartViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (indexPath.section == 0)
        return cellForChart(tableView);
    if (indexPath.section == 1)
        return metadata_.cellForIndex(indexPath.row, tableView);
    return nullptr;
}

double VLFixedChartViewController::heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& indexPath) {
    // The chart's view has no height of its own to size the row by.
    if (indexPath.section == 0 && chartController_)
        return chartController_->minimumHeightForChart();
    return ui::TableViewAutomaticDimension;
}

std::shared_ptr<ui::TableViewCell> VLFixedChartViewController::cellForChart(
    ui::TableView& tableView) {
    // The cast gives null both when no cell is waiting and when one of another class comes back,
    // and either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<healthui::PVViewTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kChartReuseIdentifier));
    if (!cell)
        cell = base::make<healthui::PVViewTableViewCell>(std::string(kChartReuseIdentifier));
    // Set at each call, since a reused cell may still host something else.
    if (chartController_)
        cell->setHostedView(chartController_->view());
    return cell;
}

std::shared_ptr<VLUserActivityResponder> VLFixedChartViewController::applyTransitionActivity(
    const base::Value&) {
    // The activity's value is ignored and this screen stays the responder. A shared_ptr must
    // already own the controller.
    return base::sharedFrom<VLUserActivityResponder>(this);
}
