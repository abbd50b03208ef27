/*
 * Hosts a heartbeat chart as a table row and feeds it two recordings at a time. The factory from
 * tableViewSectionClasses makes the section, and setUpWithTableViewController then creates the
 * chart, so it has to run before updateTachogram, which relies on that chart. Row count, cells and
 * heights all come from viewControllers_. The positions in the recording tables and the overlay
 * flag belong to the process, not to a section.
 */
#include "Charts/Experiments/VLChartExperimentsViewController.h"

#include <utility>

#include "Charts/Experiments/VLActivityQueryTestController.h"
#include "Charts/Experiments/VLChartExperimentsData.h"
#include "InteractiveCharts/VLInteractiveChartHeartRateViewController.h"
#include "base/Assert.h"
#include "base/Date.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "healthui/PVViewTableViewCell.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"

namespace {

// These outlive the screen: a screen opened later goes on from the recordings where the last one
// stopped. updateTachogram indexes the tables with them directly, so each must stay below its
// table's size.
size_t firstIndex = 0;
size_t secondIndex = 0;
bool overlayNext = false;

}  // namespace

VLChartExperimentsViewController::VLChartExperimentsViewController(
    ui::TableViewStyle style,
    std::shared_ptr<VLProfile> profile)
    : VLHealthTableViewController(style, std::move(profile)) {
    setTabBarItem(std::make_shared<ui::TabBarItem>("Experiments", nullptr, 42));
}

std::vector<VLTableViewController::SectionFactory>
VLChartExperimentsViewController::tableViewSectionClasses() const {
    return {[](VLTableViewSectionDelegate* delegate, int64_t section) {
        return std::make_unique<VLChartExperimentsChartSection>(delegate, section);
    }};
}

void VLChartExperimentsViewController::viewDidLoad() {
    // Runs before the base class's viewDidLoad, so the table has to exist by this point.
    tableView()->setContentInset(gfx::EdgeInsets{20, 0, 0, 0});
    VLHealthTableViewController::viewDidLoad();
}

std::shared_ptr<VLUserActivityResponder> VLChartExperimentsViewController::applyTransitionActivity(
    const base::Value&) {
    return base::sharedFrom<VLUserActivityResponder>(this);
}

size_t VLChartExperimentsChartSection::nextFirstRecordingIndex() {
    return firstIndex;
}

size_t VLChartExperimentsChartSection::nextSecondRecordingIndex() {
    return secondIndex;
}

// Puts the next pair back to 0 and 0, so a test does not depend on those run before it. Charts
// that already exist keep the sequences they were given.
void VLChartExperimentsChartSection::resetSharedStateForTesting() {
    firstIndex = 0;
    secondIndex = 0;
    overlayNext = false;
}

void VLChartExperimentsChartSection::setUpWithTableViewController(
    VLTableViewController& controller) {
    VLTableViewSection::setUpWithTableViewController(controller);
    // A repeated setup starts from an empty list; otherwise the earlier chart would stay as an
    // extra row.
    viewControllers_.clear();
    BASE_ASSERT(controller.profile() != nullptr, "Null profile");
    heartbeatSequence_ =
        base::make<healthui::PVHeartbeatSequenceChartViewController>(350, base::Date::now());
    delegate()->sectionAddedChildViewController(heartbeatSequence_);
    viewControllers_.push_back(heartbeatSequence_);
    controller.navigationItem()->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>("Update Tachogram", ui::BarButtonItemStyle::Plain,
                                            [this](ui::BarButtonItem&) { updateTachogram(); }));
    // Fills the new chart at once, so the first press of the button already adds the second pair.
    updateTachogram();
}

std::shared_ptr<ui::TableViewCell> VLChartExperimentsChartSection::cellForRow(int64_t row,
                                                                              ui::TableView&) {
    auto cell = base::make<healthui::PVViewTableViewCell>("ChartExperimentReuseIdentifier");
    // A row outside the list gets a cell with no hosted view instead of an index past the end.
    if (row >= 0 && row < numberOfRows())
        cell->setHostedView(viewControllers_[static_cast<size_t>(row)]->view());
    return cell;
}

double VLChartExperimentsChartSection::heightForRow(int64_t row) {
    if (row < 0 || row >= numberOfRows())
        return VLTableViewSection::heightForRow(row);
    const auto& view = viewControllers_[static_cast<size_t>(row)]->view();
    // Without a table the width counts as 0. The view is asked to fit that width, and just the
    // height of its answer is used.
    const double width = delegate()->tableView() ? delegate()->tableView()->bounds().width() : 0;
    return view->sizeThatFits({width, 0}).height;
}

void VLChartExperimentsChartSection::updateTachogram() {
    const auto& first = VLChartExperimentsFirstSampleRecordings();
    const auto& second = VLChartExperimentsSecondSampleRecordings();
    const gfx::Color key = healthui::PVHealthKeyColor();
    heartbeatSequence_->addSequenceData(
        VLChartExperimentsHeartSequenceDataFromString(first[firstIndex]), key, 5, 6, 0, true);
    heartbeatSequence_->addSequenceData(
        VLChartExperimentsHeartSequenceDataFromString(second[secondIndex]), key, 3, 4, 1, false);
    // Each index wraps at its own table's size, so the pairing shifts. With 8 and 10 recordings,
    // the ninth call pairs entry 0 of the first table with entry 8 of the second, and a pair comes
    // back after 40 calls. Both tables must be non-empty, for the lookups above and for the
    // remainder here.
    firstIndex = (firstIndex + 1) % first.size();
    secondIndex = (secondIndex + 1) % second.size();
}

void VLChartExperimentsChartSection::updateHeartRate() {
    // Nothing makes the heart-rate chart here, so this flips the flag alone.
    if (heartRateController_) {
        // The flag starts false, so odd calls take the black overlay with 0 and 4, even calls the
        // green one with 2 and 4.
        if (overlayNext)
            heartRateController_->overlayHeartRateContext(2, 4, std::nullopt, std::nullopt,
                                                          gfx::Color(0, 0.77, 0.18, 1));
        else
            heartRateController_->overlayHeartRateContext(0, 4, std::nullopt, std::nullopt,
                                                          gfx::Color::black());
    }
    overlayNext = !overlayNext;
}

void VLChartExperimentsChartSection::activityQueryTest() {
    if (activityQueryTestController_)
        activityQueryTestController_->runTest();
}
