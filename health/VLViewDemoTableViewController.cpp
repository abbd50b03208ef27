#include "VLViewDemoTableViewController.h"

#include "Charts/Experiments/VLChartExperimentsViewController.h"
#include "DataEntry/VLAddDataViewController.h"
#include "DataEntry/VLAddDataViewControllerFactory.h"
#include "InteractiveCharts/VLInteractiveChartActivityController.h"
#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLAppSwooshDemoViewController.h"
#include "VLCurrentValueTVCDemoViewController.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "VLSleepChartDemoViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/VLPosterImageView.h"
#include "ViewControllers/HealthData/VLUnitPreferenceViewController.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

VLViewDemoTableViewController::DemoFactory addDataDemo(int64_t displayTypeIdentifier) {
    return [displayTypeIdentifier](
               const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
        auto type =
            profile->displayTypeController()->displayTypeWithIdentifier(displayTypeIdentifier);
        return base::make<healthui::PVNavigationController>(vl_addDataViewControllerWithProfile(
            type, profile, profile->unitController(), base::Clock::current().now()));
    };
}

VLViewDemoTableViewController::DemoFactory listDemo(int64_t displayTypeIdentifier,
                                                    bool hierarchical) {
    return [=](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
        auto type =
            profile->displayTypeController()->displayTypeWithIdentifier(displayTypeIdentifier);
        return base::make<VLDataListViewController>(
            type, profile,
            vl_listViewControllerDataProvider(type, profile, profile->unitController(),
                                              hierarchical));
    };
}

// A poster waiting for its video's address above one ready to play.
std::shared_ptr<ui::ViewController> posterDemo() {
    auto screen = base::make<ui::ViewController>();
    screen->setTitle("VLPosterImageView");
    screen->view()->setBackgroundColor(gfx::Color::systemBackground());
    auto still = gfx::ImageContext::render({350, 200}, 3, true, [](gfx::Context& context) {
        context.setFillColor(gfx::Color(0.55, 0.27, 0.62, 1));
        context.fillRect({0, 0, 350, 200});
        context.setFillColor(gfx::Color(0.98, 0.42, 0.45, 1));
        context.fillEllipse({200, 30, 220, 220});
    });
    for (int64_t state : {1, 0}) {
        auto poster = base::make<VLPosterImageView>(still);
        poster->setFrame({20, state == 1 ? 120.0 : 340.0, 350, 200});
        poster->setDisplayState(state);
        screen->view()->addSubview(poster);
    }
    return screen;
}

}  // namespace

VLViewDemoTableViewController::VLViewDemoTableViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {}

const std::vector<std::string>& VLViewDemoTableViewController::demoList() {
    static const std::vector<std::string> list = {"VLCurrentValueTableViewCell",
                                                  "VLHeartRateContextView",
                                                  "VLUnitPreferenceViewController",
                                                  "VLBloodPressureAddDataViewController",
                                                  "VLSexualActivityAddDataViewController",
                                                  "VLHeightAddDataViewController",
                                                  "VLPosterImageView",
                                                  "VLInteractiveChartViewController",
                                                  "VLChartExperimentsViewController",
                                                  "VLSleepChartViewController",
                                                  "VLInteractiveChartActivityController",
                                                  "VLAppSwooshTableViewCell",
                                                  "VLSleepListDataProvider",
                                                  "VLBloodPressureListDataProvider",
                                                  "VLQuenvarStandHourStatisticsListDataProvider"};
    return list;
}

std::map<std::string, VLViewDemoTableViewController::DemoFactory>&
VLViewDemoTableViewController::demoScreens() {
    static std::map<std::string, DemoFactory> screens = {
        {"VLCurrentValueTableViewCell",
         [](const std::shared_ptr<VLProfile>& profile) {
             return base::make<VLCurrentValueTVCDemoViewController>(profile);
         }},
        // Modal screens come inside their navigation controller.
        {"VLUnitPreferenceViewController",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             auto bodyMass = profile->displayTypeController()->displayTypeWithIdentifier(22);
             auto units = profile->unitController();
             auto screen = base::make<VLUnitPreferenceViewController>(
                 units->availableUnitsForDisplayType(*bodyMass), bodyMass, units);
             screen->setRequiresChangeConfirmation(bodyMass->requiresUnitChangeConfirmation());
             return base::make<healthui::PVNavigationController>(screen);
         }},
        {"VLBloodPressureAddDataViewController", addDataDemo(13)},
        {"VLSexualActivityAddDataViewController", addDataDemo(79)},
        {"VLHeightAddDataViewController", addDataDemo(3)},
        {"VLPosterImageView", [](const std::shared_ptr<VLProfile>&) { return posterDemo(); }},
        {"VLAppSwooshTableViewCell",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             return base::make<VLAppSwooshDemoViewController>(profile);
         }},
        // The steps chart with the header line.
        {"VLInteractiveChartViewController",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             auto steps = profile->displayTypeController()->displayTypeWithIdentifier(85);
             return base::make<VLInteractiveChartViewController>(
                 std::vector<healthui::PVDisplayTypePtr>{steps}, profile, std::nullopt,
                 VLInteractiveChartOptionHeaderLine);
         }},
        {"VLChartExperimentsViewController",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             return base::make<VLChartExperimentsViewController>(ui::TableViewStyle::Plain,
                                                                 profile);
         }},
        // The sleep chart at the day scope with its panel of the night.
        {"VLSleepChartViewController",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             profile->selectedTimeScopeController()->setSelectedTimeScope(3);
             return base::make<VLSleepChartDemoViewController>(profile);
         }},
        {"VLInteractiveChartActivityController",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             return base::make<VLInteractiveChartActivityController>(profile, std::nullopt);
         }},
        // Show-all-data lists, until their rooms and detail pages open them.
        {"VLSleepListDataProvider", listDemo(58, false)},
        {"VLBloodPressureListDataProvider", listDemo(13, false)},
        {"VLQuenvarStandHourStatisticsListDataProvider", listDemo(75, true)}};
    return screens;
}

int64_t VLViewDemoTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(demoList().size());
}

std::shared_ptr<ui::TableViewCell> VLViewDemoTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string(kReuseIdentifier));
    cell->textLabel()->setText(demoList()[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void VLViewDemoTableViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& indexPath) {
    const std::string& name = demoList()[static_cast<size_t>(indexPath.row)];
    auto found = demoScreens().find(name);
    if (found == demoScreens().end())
        return;
    auto screen = found->second(profile_);
    if (std::dynamic_pointer_cast<ui::NavigationController>(screen))
        presentViewController(screen, true);
    else if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}
