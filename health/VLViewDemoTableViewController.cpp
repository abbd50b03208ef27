/*
 * Shows a table of demo names and opens the picked one as a live screen. The row number indexes
 * demoList(), and the name found there is the key into demoScreens(), whose factory builds a fresh
 * screen on each tap; only equal strings join the two tables. What the factory returns decides how
 * it opens: a navigation controller is presented, anything else is pushed. Most factories read
 * from the list's profile, but the data sources demo fills a store of its own and blocks until
 * each step is answered before it builds its page.
 */
#include "VLViewDemoTableViewController.h"

#include <filesystem>
#include <utility>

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
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "ViewControllers/HealthData/VLPosterImageView.h"
#include "ViewControllers/HealthData/VLUnitPreferenceViewController.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/Semaphore.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

// Returns a factory instead of a screen: the map is built without a profile, so the type lookup
// has to wait for the tap. The identifier is captured by value because the factory outlives this
// call.
VLViewDemoTableViewController::DemoFactory addDataDemo(int64_t displayTypeIdentifier) {
    return [displayTypeIdentifier](
               const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
        auto type =
            profile->displayTypeController()->displayTypeWithIdentifier(displayTypeIdentifier);
        // The clock is read at the tap, so a form opened later gets a later date. The navigation
        // controller around the form is what makes didSelectRowAtIndexPath present it.
        return base::make<healthui::PVNavigationController>(vl_addDataViewControllerWithProfile(
            type, profile, profile->unitController(), base::Clock::current().now()));
    };
}

VLViewDemoTableViewController::DemoFactory listDemo(int64_t displayTypeIdentifier,
                                                    bool hierarchical) {
    return [=](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
        auto type =
            profile->displayTypeController()->displayTypeWithIdentifier(displayTypeIdentifier);
        // The list is returned without a navigation controller around it, so it is pushed. The
        // hierarchical flag reaches only the data provider: the stand hours demo passes true,
        // sleep and blood pressure pass false.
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
        // The ellipse spans x 200 to 420 and y 30 to 250, past the 350 by 200 image on the right
        // and at the bottom, so only part of it shows.
        context.fillEllipse({200, 30, 220, 220});
    });
    // State 1 sits at y 120 and ends at 320, which leaves a gap of 20 before state 0 at 340. A
    // further state would need its own y, since every value but 1 lands at 340.
    for (int64_t state : {1, 0}) {
        auto poster = base::make<VLPosterImageView>(still);
        poster->setFrame({20, state == 1 ? 120.0 : 340.0, 350, 200});
        poster->setDisplayState(state);
        screen->view()->addSubview(poster);
    }
    return screen;
}

// The heart rate's data sources page over a store of the demo's own, made
// anew each time: a watch and two made-up apps write, three apps read.
std::shared_ptr<ui::ViewController> dataSourcesDemo() {
    using health::PVSource;
    const auto folder = base::applicationDataDirectory() / "ViewDemo" / "DataSources";
    std::error_code ignored;
    // The folder is emptied before the store opens on it, so samples from an earlier visit do not
    // pile up. This overload reports a failure through the error code instead of throwing, and a
    // folder that does not exist yet is no failure.
    std::filesystem::remove_all(folder, ignored);
    auto store = std::make_shared<health::PVHealthStore>(folder);
    auto heartRate =
        health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeartRate);
    const PVSource watch("Watch", "com.quenvar.health.watch", PVSource::Kind::PairedWatch);
    const PVSource pulse("Corvane Pulse", "com.example.corvane.pulse");
    const PVSource trails("Mistral Trails", "com.example.mistral.trails");
    const PVSource sleep("Quillby Sleep", "com.example.quillby.sleep");
    // The store answers on its own queue, so waiting here cannot deadlock.
    auto wait = [](const std::function<void(health::PVHealthStore::Completion)>& call) {
        // Turns one asynchronous store call into a blocking one, so the steps below run strictly
        // in order. The semaphore is shared because this function may return while signal() is
        // still finishing on the store's queue. The flag and the error are dropped, so the demo
        // carries on after a failed step.
        auto done = std::make_shared<base::Semaphore>(0);
        call([done](bool, std::optional<base::Error>) { done->signal(); });
        done->wait();
    };
    const base::Date now = base::Clock::current().now();
    const auto bpm = health::PVUnit::unitFromString("count/min");
    std::vector<health::PVObjectPtr> samples;
    for (const auto& [source, count] : {std::pair{watch, 6}, {pulse, 3}, {trails, 2}}) {
        for (int i = 0; i < count; ++i) {
            // Samples lie ten minutes apart, counted back from now: the watch's six run from 62
            // ten minutes ago to 77 an hour ago. Each source starts again at i = 0, so the apps'
            // samples repeat the watch's times and values and differ only in their source.
            const base::Date at = now.addingTimeInterval(-600.0 * (i + 1));
            auto sample = health::PVQuantitySample::quantitySampleWithType(
                heartRate, health::PVQuantity::quantityWithUnit(bpm, 62 + 3 * i), at, at);
            // The call above is given no source, so it has to be set here, before the save.
            sample->_setSourceRevision(health::PVSourceRevision(source));
            samples.push_back(sample);
        }
    }
    // Locals can be captured by reference here and below because wait returns only after the store
    // has answered.
    wait([&](auto done) { store->saveObjects(samples, done); });
    struct Request {
        PVSource app;
        bool share, read;
        int64_t status;
    };
    // The share flags match the samples: Pulse and Trails have saved some and ask to share, Sleep
    // has saved none and asks only to read.
    for (const auto& r : {Request{pulse, true, true, 101}, Request{trails, true, true, 103},
                          Request{sleep, false, true, 104}}) {
        // An empty list stands for a right that is not asked for: Sleep passes none to share and
        // the heart rate to read.
        std::vector<health::PVObjectTypePtr> none, types{heartRate};
        wait([&](auto done) {
            store->requestAuthorization(r.app, r.share ? types : none, r.read ? types : none, done);
        });
        // Runs after the request has been answered, so the status from the table is the last one
        // written for the app.
        wait([&](auto done) {
            store->setAuthorizationStatuses({{heartRate, r.status}}, r.app.bundleIdentifier(),
                                            done);
        });
    }
    // Pulse is put ahead of the watch. Trails is left out of the order although it has samples.
    wait([&](auto done) { store->updateOrderedSources({pulse, watch}, heartRate, done); });
    // A second profile, over the demo's store, so that the page reads the data just written and
    // not that of the list's profile.
    auto profile = std::make_shared<VLProfile>(store);
    // The type is dereferenced below for its category, so this identifier must be known to the
    // profile.
    auto type = profile->displayTypeController()->displayTypeWithIdentifier(6);
    return base::make<VLDisplayTypeDataSourcesTableViewController>(
        type, profile->displayCategoryController()->categoryWithID(type->categoryIdentifier()),
        profile->sourceOrderController(), profile);
}

}  // namespace

VLViewDemoTableViewController::VLViewDemoTableViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {}

// The order here is the order of the rows. A name without a factory in demoScreens() still gets a
// row, which does nothing when tapped; a factory whose name is missing here cannot be reached from
// the table.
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
                                                  "VLDisplayTypeDataSourcesTableViewController",
                                                  "VLSleepListDataProvider",
                                                  "VLBloodPressureListDataProvider",
                                                  "VLQuenvarStandHourStatisticsListDataProvider"};
    return list;
}

std::map<std::string, VLViewDemoTableViewController::DemoFactory>&
VLViewDemoTableViewController::demoScreens() {
    // Built on the first call and kept for the life of the process. It holds factories only, so no
    // screen exists until its row is picked. Callers get a mutable reference, and an entry they
    // change takes effect at the next tap.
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
             // The type itself says whether a unit change needs confirming; the screen is told
             // before it is wrapped and shown.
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
             // The chart takes a vector of types, so the single type is passed as a vector of one.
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
             // Set before the screen is made, so the scope is in place when the chart is built. It
             // belongs to the shared profile and is not put back here, so demos opened later from
             // the same profile start from it.
             profile->selectedTimeScopeController()->setSelectedTimeScope(3);
             return base::make<VLSleepChartDemoViewController>(profile);
         }},
        {"VLInteractiveChartActivityController",
         [](const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
             return base::make<VLInteractiveChartActivityController>(profile, std::nullopt);
         }},
        {"VLDisplayTypeDataSourcesTableViewController",
         [](const std::shared_ptr<VLProfile>&) { return dataSourcesDemo(); }},
        // Show-all-data lists, until their rooms and detail pages open them.
        {"VLSleepListDataProvider", listDemo(58, false)},
        {"VLBloodPressureListDataProvider", listDemo(13, false)},
        {"VLQuenvarStandHourStatisticsListDataProvider", listDemo(75, true)}};
    return screens;
}

int64_t VLViewDemoTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    // The count comes from the same list that the two methods below index without a range check,
    // which keeps their rows within bounds.
    return static_cast<int64_t>(demoList().size());
}

std::shared_ptr<ui::TableViewCell> VLViewDemoTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    // With no cell to reuse, a new one is made under the same identifier, so that the table can
    // hand it out again later.
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string(kReuseIdentifier));
    // Set on every pass, because a reused cell still carries the name of its former row.
    cell->textLabel()->setText(demoList()[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void VLViewDemoTableViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& indexPath) {
    const std::string& name = demoList()[static_cast<size_t>(indexPath.row)];
    // Uses find and not the index operator, which would add an empty factory for an unknown name.
    auto found = demoScreens().find(name);
    if (found == demoScreens().end())
        return;
    auto screen = found->second(profile_);
    // Decided by the built object, not by its name. Row 3, the blood pressure form, comes wrapped
    // in a navigation controller and is presented; row 6, the poster, is a plain controller and is
    // pushed. A plain screen is dropped when the list itself is in no navigation controller.
    if (std::dynamic_pointer_cast<ui::NavigationController>(screen))
        presentViewController(screen, true);
    else if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}
