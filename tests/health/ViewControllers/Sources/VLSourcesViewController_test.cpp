// The Sources tab over a real store and a registry of the test's own: the
// loading rows, the apps section's rows for installed and uninstalled apps,
// the devices section's rows (one row per device, gym equipment by name,
// this device without step counting), the uninstalled-apps list, the
// assistant switch, and another process's import reaching the tab.

#include <atomic>

#include "SourcesTestSupport.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/Sources/VLAuthorizationSettingsViewController.h"
#include "ViewControllers/Sources/VLDeviceSourcesListTableViewSection.h"
#include "ViewControllers/Sources/VLSource.h"
#include "ViewControllers/Sources/VLSourceMessageViewController.h"
#include "ViewControllers/Sources/VLSourcesViewController.h"
#include "ViewControllers/Sources/VLUninstalledAppSourcesViewController.h"
#include "ViewControllers/Sources/VLVeylaSwitchTableViewCell.h"
#include "ViewControllers/Sources/VLWatchStoredDataViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/Make.h"
#include "healthui/PVIngestSettingsViewController.h"
#include "support/ChildProcess.h"

namespace {

using namespace sources_test;
using Texts = std::vector<std::string>;

// The name and identifier are the same for each device made here, so rows can tell two of them
// apart only by maker and model.
health::PVDevice gymDevice(std::optional<std::string> manufacturer,
                           std::optional<std::string> model) {
    return health::PVDevice("Gym", std::move(manufacturer), std::move(model), {}, {}, {},
                            std::string(health::PVDeviceConnectedGymIdentifier), {});
}

class SourcesTabTest : public SourcesFixture {
  protected:
    // Replaces root and navigation, which table() and tap() use, so a test may call it again for a
    // fresh tab. It does not settle, which leaves the loading state visible to a test that wants
    // it.
    std::shared_ptr<VLSourcesViewController> open() {
        root = base::make<VLSourcesViewController>(profile_);
        profile_->userActivityManager()->setRootViewController(root);
        navigation = show(root);
        return root;
    }
    ui::TableView& table() { return *root->tableView(); }
    // Follows the order of a real tap: a row refused by willSelectRowAtIndexPath never reaches
    // didSelectRowAtIndexPath. Tests that call the latter directly skip that check.
    void tap(int64_t section, int64_t row) {
        ui::IndexPath path(section, row);
        if (root->willSelectRowAtIndexPath(table(), path))
            root->didSelectRowAtIndexPath(table(), path);
        settle();
    }
    std::shared_ptr<VLSourcesViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(SourcesTabTest, EachSectionSpinsUntilItsAnswerAndTheAppsSpinnerOpensNothing) {
    install(kRunner);
    save(kRunner);
    open();
    // No answer has reached the main queue yet.
    ASSERT_EQ(table().numberOfSections(), 2);
    for (int64_t section : {0, 1}) {
        EXPECT_EQ(table().numberOfRowsInSection(section), 1);
        EXPECT_TRUE(std::dynamic_pointer_cast<VLSpinnerTableViewCell>(
            root->cellForRowAtIndexPath(table(), {section, 0})));
    }
    // Called directly, past willSelectRowAtIndexPath, so the selection itself must do nothing
    // while the spinner shows. One controller on the stack means only the tab is there.
    root->didSelectRowAtIndexPath(table(), {0, 0});
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    settle();
    EXPECT_EQ(texts(table(), 0), Texts({"Runner"}));
}

TEST_F(SourcesTabTest, TheAppsSectionListsInstalledAppsAndOneRowForTheUninstalled) {
    struct Case {
        const char* name;
        std::vector<health::PVSource> installed, uninstalled;
        Texts rows;
    };
    // An app counts as uninstalled when the store has its data but the registry does not know it.
    // Such apps share one row that comes after the installed ones, and "None" appears only when
    // both groups are empty.
    const std::vector<Case> cases = {
        {"no apps", {}, {}, {"None"}},
        {"only uninstalled", {}, {kGone}, {"Uninstalled Apps"}},
        {"both", {kRunner}, {kGone}, {"Runner", "Uninstalled Apps"}},
        {"only installed", {kRunner}, {}, {"Runner"}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs a new store and an empty registry, or apps from the round before would
        // show up in its rows.
        useFreshStore(++round);
        for (const auto& app : base::AppRegistry::installedApps())
            ASSERT_FALSE(base::AppRegistry::remove(app.bundleIdentifier));
        // Both calls are needed: an app that is installed but has saved nothing is not listed, as
        // the import test at the end shows.
        for (const auto& app : c.installed) {
            install(app);
            save(app);
        }
        for (const auto& app : c.uninstalled)
            save(app);
        open();
        settle();
        EXPECT_EQ(texts(table(), 0), c.rows);
    }
}

TEST_F(SourcesTabTest, AnAppOpensItsPermissionsOrTheMessageWhenItsBundleIsGone) {
    // Only the share text is registered, so the update description must come out as missing and
    // not as an empty string.
    install(kRunner, base::Value::dictionary(
                         {{"PVHealthShareUsageDescription", base::Value("Reads your runs.")}}));
    save(kRunner);
    open();
    settle();
    tap(0, 0);
    auto settings = std::dynamic_pointer_cast<VLAuthorizationSettingsViewController>(
        navigation->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->source()->bundleIdentifier(), kRunner.bundleIdentifier());
    EXPECT_EQ(settings->shareDescription(), std::optional<std::string>("Reads your runs."));
    EXPECT_EQ(settings->updateDescription(), std::nullopt);
    navigation->popViewControllerAnimated(false);

    // Removed from the registry after the list was made: the row is still
    // there, but its bundle is not.
    ASSERT_FALSE(base::AppRegistry::remove(kRunner.bundleIdentifier()));
    // The list has not been reloaded, so the screen must be chosen by looking the bundle up at the
    // moment of the tap.
    root->didSelectRowAtIndexPath(table(), {0, 0});
    settle();
    auto shown =
        std::dynamic_pointer_cast<VLSourceMessageViewController>(navigation->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->messageLabel()->text(), "This app is not installed.");
}

TEST_F(SourcesTabTest, DevicesAreListedOnceByNameAndTheGymSourceNever) {
    // A paired accessory that also writes as a device source of its own.
    const std::string strap = "8C1F4E2A-5B7D-4C3E-9A10-2F6B8D4E1C7A";
    // The accessory and the source below share the identifier in strap, which is what lets them
    // become one row. Their names differ, so the row's text shows that the source's name is the
    // one used.
    writeBehavior(R"({"healthPeripherals": [{"identifier": ")" + strap +
                  R"(", "type": 0, "name": "Strap"}]})");
    const health::PVSource strapSource("chest strap", strap, health::PVSource::Kind::PairedWatch);
    save(kPhone);
    save(strapSource, health::PVDevice("Strap", {}, {}, {}, {}, {}, strap, {}));
    // Both saves go under the same gym source, yet each device gets a row of its own and the
    // source's name gets none.
    save(kGym, gymDevice(std::string("Rowline"), std::string("R5")));
    save(kGym, gymDevice(std::string("Treadco"), std::nullopt));
    open();
    settle();
    // Sorted ignoring case; the strap once, as its source.
    EXPECT_EQ(texts(table(), 1), Texts({"chest strap", "Handset", "Rowline R5", "Treadco"}));

    // Gym equipment opens its stored data under its full name.
    tap(1, 2);
    EXPECT_EQ(navigation->topViewController()->title(), std::optional<std::string>("Rowline R5"));
}

TEST_F(SourcesTabTest, DeviceRowsOpenTheirScreensAndThisDeviceNeedsStepCounting) {
    const health::PVSource scale("Scale", "com.example.scale", health::PVSource::Kind::PairedWatch);
    save(kPhone);
    save(kWatch);
    open();
    settle();
    ASSERT_EQ(texts(table(), 1), Texts({"Handset", "Wrist"}));
    tap(1, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLWatchStoredDataViewController>(
        navigation->topViewController()));
    navigation->popViewControllerAnimated(false);
    tap(1, 0);
    // Compared by class name, so the header of that class is not needed here.
    EXPECT_EQ(navigation->topViewController()->className(),
              "VLLocalDeviceStoredDataViewController");
    navigation->popViewControllerAnimated(false);

    // The behavior changes under a tab that is already open, so the sections are reloaded before
    // the row is looked at again.
    writeBehavior(R"({"isStepCountingAvailable": false})");
    root->reloadSectionData();
    settle();
    auto phoneCell = root->cellForRowAtIndexPath(table(), {1, 0});
    EXPECT_EQ(phoneCell->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(phoneCell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    // The refusal here is what keeps a tap from opening anything. The watch row must still be
    // selectable, so the rule holds for this device alone.
    EXPECT_FALSE(root->willSelectRowAtIndexPath(table(), {1, 0}));
    EXPECT_TRUE(root->willSelectRowAtIndexPath(table(), {1, 1}));
}

TEST(VLSource, NamesComeFromTheSourceOrTheDevice) {
    struct Case {
        const char* name;
        VLSource entry;
        std::string expected;
    };
    // An entry holds either a source or a device. Gym equipment joins maker and model and leaves
    // out what is missing, and its own name "Gym" is not used. Another device without a name shows
    // its model, "Band", and not its maker. With nothing to go by, the name is empty.
    const std::vector<Case> cases = {
        {"source", VLSource(kPhone, std::nullopt), "Handset"},
        {"gym full name", VLSource(std::nullopt, gymDevice("Rowline", "R5")), "Rowline R5"},
        {"gym maker only", VLSource(std::nullopt, gymDevice("Treadco", std::nullopt)), "Treadco"},
        {"device model",
         VLSource(std::nullopt, health::PVDevice({}, "Maker", "Band", {}, {}, {}, {}, {})), "Band"},
        {"nothing", VLSource(std::nullopt, health::PVDevice()), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry.name(), c.expected) << c.name;
}

TEST_F(SourcesTabTest, TheUninstalledListOpensStoredDataAndPopsItselfOnceEmpty) {
    save(kGone);
    open();
    settle();
    // No installed app has data here, so the row for uninstalled apps is the first one.
    tap(0, 0);
    auto list = std::dynamic_pointer_cast<VLUninstalledAppSourcesViewController>(
        navigation->topViewController());
    ASSERT_TRUE(list);
    settle();
    ASSERT_EQ(list->uninstalledSources().size(), 1u);
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    settle();
    EXPECT_EQ(navigation->topViewController()->className(), "VLSourceStoredDataViewController");

    // The app's data is deleted meanwhile; back on the list, it goes too.
    std::promise<bool> deleted;
    // The deletion is waited for before going back, so the list finds the store already empty when
    // it appears again.
    store_->deleteSourceWithBundleIdentifier(kGone.bundleIdentifier(),
                                             [&](bool ok, auto) { deleted.set_value(ok); });
    ASSERT_TRUE(deleted.get_future().get());
    navigation->popViewControllerAnimated(false);
    settle();
    // The test popped only the stored data screen, so reaching the tab means the list removed
    // itself.
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(SourcesTabTest, TheAssistantSwitchKeepsTheAppOutOfTheDisabledSetAndPostsEachTime) {
    // Atomic in case the observer is called on another thread. It is declared before the observer,
    // so it is destroyed after it.
    std::atomic<int> posts = 0;
    auto observer = base::CrossProcessNotification::addObserver(
        kVLSearchPreferencesChangedNotification, nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(observer);
    auto cell = base::make<VLVeylaSwitchTableViewCell>();
    EXPECT_TRUE(cell->isOn());
    cell->switchCellValueChanged(*cell, false);
    // The saved set names the apps that are switched off, so turning the switch off adds the
    // identifier and an empty set means on.
    EXPECT_EQ(VLVeylaSwitchTableViewCell::disabledSearchBundles(),
              std::set<std::string>({kVLHealthBundleIdentifier}));
    cell->updateSwitch();
    EXPECT_FALSE(cell->isOn());
    cell->switchCellValueChanged(*cell, true);
    EXPECT_TRUE(VLVeylaSwitchTableViewCell::disabledSearchBundles().empty());
    // The notifications arrive later, so the count is waited for: one for switching off and one
    // for switching on.
    EXPECT_TRUE(settleUntil([&] { return posts.load() == 2; }));
}

TEST_F(SourcesTabTest, AnotherProcessesImportReachesTheTab) {
    const auto tool = testing_support::binaryDir() / "bin" / "healthstore" / "healthstore";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    // Installed but without data, so the tab starts with "None" and changes only once the import
    // has written a sample.
    install(kRunner);
    open();
    settle();
    ASSERT_EQ(texts(table(), 0), Texts({"None"}));
    const auto file = dir_.path() / "runs.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child process reads it. The source must carry the identifier of kRunner, or the
    // app would be listed as uninstalled.
    std::ofstream(file) << R"({"samples": [{"type": "PVQuantityTypeIdentifierHeartRate",
        "start": "2024-03-20T08:00:00Z", "value": 80, "unit": "count/min",
        "source": "com.example.runner", "sourceName": "Runner", "sourceKind": "application"}]})";
    // The child writes to the same store directory that the fixture has open.
    testing_support::ChildProcess import(
        tool, {"import", "--store", (dir_.path() / "store").string(), file.string()});
    EXPECT_EQ(import.wait(), 0);
    // Nothing here asks the tab to reload, so the new row can only come from the tab noticing the
    // other process's change.
    EXPECT_TRUE(settleUntil([&] { return texts(table(), 0) == Texts({"Runner"}); }));
}

}  // namespace
