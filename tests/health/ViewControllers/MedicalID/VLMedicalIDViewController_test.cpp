/*
 * Drives the Medical ID tab against a health store in a temporary directory and checks the record
 * it loads, the screens it pushes or presents and the table sections it offers. A test usually
 * writes records and settings first, calls open to build the profile, tab, navigation and window,
 * then taps and settles. Fetches and animations make progress only while the main run loop runs
 * and the manual clock is advanced. One test changes the record from a child process that runs the
 * disabled writer test.
 */
#include "ViewControllers/MedicalID/VLMedicalIDViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "contacts/CNContactStore.h"
#include "health/PVBehavior.h"
#include "healthui/PVIDRegisteredReviewCell.h"
#include "healthui/PVMedicalIDCallToActionTableViewCell.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVOrganDonationCallToActionTableViewCell.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVOrganDonationRegisteredTableViewCell.h"
#include "support/ChildProcess.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr const char* kWriterStore = "MEDICAL_ID_WRITER_STORE";
constexpr const char* kWriterName = "MEDICAL_ID_WRITER_NAME";

using health_testing::fetchMedicalID;
using health_testing::updateMedicalID;

// The app's root is a tab bar that takes part in the activity tree.
class RootTabs : public ui::TabBarController, public VLUserActivityResponder {
  public:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }
};

class MedicalIDTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The environment comes first because it yields the screen the window is made with. The
        // store is kept in the same temporary directory.
        auto screen = environment.setUp(
            dir.path(), R"({"shouldShowBrevant": false, "hasTelephonyCapability": true})");
        store = base::make<health::PVHealthStore>(storePath());
        window = base::make<ui::Window>(screen);
    }
    // The controllers and then the window are released while the environment is still up. The
    // profile and the store go later, with the fixture's members.
    void TearDown() override {
        tab.reset();
        navigation.reset();
        root.reset();
        window.reset();
        environment.tearDown();
    }
    std::filesystem::path storePath() { return dir.path() / "store"; }
    void writeBehavior(const std::string& json) { environment.writeBehavior(json); }
    // An empty result from storeRegistrant means success. A fatal assertion needs a function that
    // returns void, and on failure it leaves only this helper, not the test that called it.
    void writeRegistrant() {
        ASSERT_FALSE(healthui::PVOrganDonationConnectionManager::storeRegistrant(
            base::Value::dictionary({{"firstName", base::Value("Ana")}})));
    }
    // Lets animations finish (the clock is manual) and answers arrive.
    void settle() {
        // One step can start the next, so several rounds are made: run what is ready, advance the
        // clock by 1 so that waiting animations come due, then lay out. The run after the loop
        // takes up what the last round scheduled.
        for (int i = 0; i < 4; ++i) {
            base::RunLoop::main().runUntilIdle();
            clock->advance(1);
            window->layoutIfNeeded();
        }
        base::RunLoop::main().runUntilIdle();
    }
    // May be called more than once in a test: each call replaces the profile, the tab and its
    // navigation but keeps the store and the window. The fetch begins when the tab is made, and
    // its answer is handled while waitForLoad turns the run loop, by which time the tab is in the
    // window.
    void open() {
        profile = std::make_shared<VLProfile>(store);
        tab = base::make<VLMedicalIDViewController>(profile);
        navigation = healthui::PVNavigationController::largeTitlesNavigationController(tab);
        showInTabs();
        window->makeKeyAndVisible();
        waitForLoad();
    }
    void showInTabs() {
        root = base::make<RootTabs>();
        root->setViewControllers({navigation});
        profile->userActivityManager()->setRootViewController(root);
        window->setRootViewController(root);
    }
    void waitForLoad() {
        base::RunLoop::main().runUntil([&] { return !tab->isLoadingMedicalID(); }, 10);
        // The end of loading may have started a push, so settling lets its animation finish before
        // a test looks at the stack.
        settle();
    }
    health::PVMedicalIDData record(const std::string& name) {
        health::PVMedicalIDData data;
        data.name = name;
        return data;
    }
    // Asks the tab for the cell directly, so the answer does not depend on which rows the table
    // has on screen.
    std::string cellClass(int64_t section, int64_t row) {
        return tab->cellForRowAtIndexPath(*tab->tableView(), {section, row})->className();
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the
    // environment and the store that work inside it.
    testing_support::TempDir dir;
    health_testing::ScreenTestEnvironment environment;
    testing_support::ScopedTimeZone zone{"UTC"};
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<VLMedicalIDViewController> tab;
    std::shared_ptr<healthui::PVNavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RootTabs> root;
};

TEST_F(MedicalIDTabTest, ALoadAskedForWhileAFetchRunsIsDroppedWithItsCompletion) {
    profile = std::make_shared<VLProfile>(store);
    tab = base::make<VLMedicalIDViewController>(profile);
    // Making the tab has already started a fetch. The run loop has not turned since, so the load
    // asked for next meets that fetch still in flight.
    ASSERT_TRUE(tab->isLoadingMedicalID());
    int calls = 0;
    tab->loadMedicalIDDataIfNecessary([&](auto) { ++calls; });
    base::RunLoop::main().runUntil([&] { return !tab->isLoadingMedicalID(); }, 10);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 0);
    // Without a record every later load fetches, and answers.
    tab->loadMedicalIDDataIfNecessary([&](auto medicalID) {
        ++calls;
        EXPECT_FALSE(medicalID);
    });
    base::RunLoop::main().runUntil([&] { return calls == 1; }, 10);
    EXPECT_EQ(calls, 1);
}

TEST_F(MedicalIDTabTest, CreatingThenCancellingLeavesNoRecordAndTheOfferAgain) {
    // The settings file picks the Me card by its UID. The N field puts the family name first, so
    // Lima;Ana has to come out as Ana Lima below. Both files are written before open so that they
    // are there when the editor is made.
    std::ofstream(dir.path() / "contacts" / "me.vcf")
        << "BEGIN:VCARD\nUID:me\nN:Lima;Ana\nBDAY:1984-07-09\nEND:VCARD\n";
    std::ofstream(dir.path() / "contacts" / "settings.json") << R"({"me": "me"})";
    open();
    EXPECT_EQ(cellClass(0, 0), "PVMedicalIDCallToActionTableViewCell");
    tab->createMedicalIDTapped();
    settle();
    ASSERT_TRUE(tab->medicalIDEditor());
    EXPECT_EQ(tab->presentedViewController(), tab->medicalIDEditor());
    auto editor = std::dynamic_pointer_cast<healthui::PVMedicalIDViewController>(
        tab->medicalIDEditor()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isInEditMode());
    EXPECT_FALSE(editor->showsDeleteButton());
    // The new record starts from the Me card.
    EXPECT_EQ(editor->medicalID().name, "Ana Lima");
    ASSERT_TRUE(editor->medicalID().gregorianBirthday);
    EXPECT_EQ(editor->medicalID().gregorianBirthday->year(), 1984);

    editor->cancelTapped();
    settle();
    // The record is checked in memory as well as in the store, since an unsaved one could linger
    // in the tab alone.
    EXPECT_FALSE(tab->medicalIDData());
    EXPECT_FALSE(tab->medicalIDIsNew());
    EXPECT_FALSE(tab->presentedViewController());
    EXPECT_FALSE(fetchMedicalID(store));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(cellClass(0, 0), "PVMedicalIDCallToActionTableViewCell");
}

TEST_F(MedicalIDTabTest, SectionsFollowRegistrationAvailabilityAndTheStoredRegistrant) {
    struct Case {
        const char* name;
        const char* behavior;
        bool registrant;
        int64_t sections;
        std::vector<std::string> section1;
        bool editButton;
    };
    // Without telephony there is no second section. With it the section holds the offer, or the
    // two registered rows once a registrant is stored or demo mode is on. The edit button follows
    // the stored registrant, so demo mode shows the registered rows without it.
    const Case cases[] = {
        {"no telephony", R"({"hasTelephonyCapability": false})", false, 1, {}, false},
        {"offer",
         R"({"hasTelephonyCapability": true})",
         false,
         2,
         {"PVOrganDonationCallToActionTableViewCell"},
         false},
        {"registered",
         R"({"hasTelephonyCapability": true})",
         true,
         2,
         {"PVIDRegisteredReviewCell", "PVOrganDonationRegisteredTableViewCell"},
         true},
        {"store demo",
         R"({"hasTelephonyCapability": true, "isRunningStoreDemoMode": true})",
         false,
         2,
         {"PVIDRegisteredReviewCell", "PVOrganDonationRegisteredTableViewCell"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBehavior(c.behavior);
        // The registrant file outlasts a case, so the one from "registered" would otherwise still
        // be there for "store demo". Removing a file that does not exist is no error. Settings and
        // registrant are put in place before open builds the tab.
        std::filesystem::remove(healthui::PVOrganDonationConnectionManager::registrantFilePath());
        if (c.registrant)
            writeRegistrant();
        open();
        auto& table = *tab->tableView();
        ASSERT_EQ(tab->numberOfSectionsInTableView(table), c.sections);
        EXPECT_EQ(tab->numberOfRowsInSection(table, 0), 1);
        if (c.sections > 1) {
            ASSERT_EQ(tab->numberOfRowsInSection(table, 1),
                      static_cast<int64_t>(c.section1.size()));
            for (size_t row = 0; row < c.section1.size(); ++row)
                EXPECT_EQ(cellClass(1, static_cast<int64_t>(row)), c.section1[row]);
        }
        auto right = tab->navigationItem()->rightBarButtonItem();
        EXPECT_EQ(right != nullptr, c.editButton);
        if (right) {
            EXPECT_EQ(right->systemItem(), ui::BarButtonSystemItem::Edit);
        }
    }
}

TEST_F(MedicalIDTabTest, StoreDemoModeIsReadFromTheBehaviourSettings) {
    writeBehavior(R"({"hasTelephonyCapability": true, "isRunningStoreDemoMode": true})");
    EXPECT_TRUE(healthui::PVOrganDonationConnectionManager::shouldShowStoreDemoOrganDonation());
    writeBehavior(R"({"hasTelephonyCapability": true})");
    EXPECT_FALSE(healthui::PVOrganDonationConnectionManager::shouldShowStoreDemoOrganDonation());
}

TEST_F(MedicalIDTabTest, ARecordIsShownOnceAndAppearingAgainFetchesNothing) {
    updateMedicalID(store, record("Ann"));
    open();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto shown = tab->currentMedicalIDViewController();
    ASSERT_TRUE(shown);
    EXPECT_EQ(navigation->topViewController(), shown);
    EXPECT_FALSE(shown->isInEditMode());
    EXPECT_TRUE(shown->allowsEditing());
    EXPECT_TRUE(shown->navigationItem()->hidesBackButton());
    EXPECT_EQ(shown->medicalID().name, "Ann");

    // The tab already holds the record, so appearing again starts no fetch. The explicit load
    // below ends early for the same reason and does not call its completion, which leaves calls at
    // 0.
    tab->viewWillAppear(false);
    EXPECT_FALSE(tab->isLoadingMedicalID());
    int calls = 0;
    tab->loadMedicalIDDataIfNecessary([&](auto) { ++calls; });
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(MedicalIDTabTest, ATransitionInProgressDelaysThePush) {
    updateMedicalID(store, record("Ann"));
    profile = std::make_shared<VLProfile>(store);
    tab = base::make<VLMedicalIDViewController>(profile);
    navigation = healthui::PVNavigationController::largeTitlesNavigationController(tab);
    showInTabs();
    window->makeKeyAndVisible();
    // Runs the first fetch's answer before anything is shown.
    base::RunLoop::main().runUntil([&] { return !tab->isLoadingMedicalID(); }, 10);
    base::RunLoop::main().runUntilIdle();
    // Takes back what the first load showed: the stack is cut down to the tab and the tab forgets
    // its record screen. Only the screen is cleared, so the load below can show the record without
    // waiting for another fetch.
    navigation->popToRootViewControllerAnimated(false);
    tab->setCurrentMedicalIDViewController({});
    auto other = base::make<ui::ViewController>();
    // The animated push keeps a transition coordinator in place until its animation ends, and the
    // manual clock holds that back until settle.
    navigation->pushViewController(other, true);
    ASSERT_TRUE(navigation->transitionCoordinator());
    tab->loadMedicalIDDataIfNecessary();
    // The run loop has not turned since the load was asked for. The record screen exists already,
    // but the stack still ends in the other controller; settle finishes the transition, and the
    // record screen is on top afterwards.
    ASSERT_TRUE(tab->currentMedicalIDViewController());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), other);
    settle();
    EXPECT_EQ(navigation->topViewController(), tab->currentMedicalIDViewController());
}

// The DISABLED_ prefix keeps this out of ordinary runs; the child process asks for it by name and
// passes the store path and the new name as environment variables. It edits the stored record, or
// starts from a blank one when there is none.
TEST(MedicalIDWriter, DISABLED_UpdatesTheName) {
    const char* path = std::getenv(kWriterStore);
    const char* name = std::getenv(kWriterName);
    ASSERT_TRUE(path && name);
    auto store = base::make<health::PVHealthStore>(path);
    auto data = fetchMedicalID(store).value_or(health::PVMedicalIDData());
    data.name = name;
    updateMedicalID(store, data);
}

TEST_F(MedicalIDTabTest, ARecordChangedByAnotherProcessReachesTheScreenOnTheStack) {
    updateMedicalID(store, record("Ann"));
    open();
    auto shown = tab->currentMedicalIDViewController();
    ASSERT_TRUE(shown);
    // A separate process writes to the same store path, so the new name cannot reach the tab
    // through anything held in this process's memory.
    auto child = testing_support::ChildProcess::thisTest(
        "MedicalIDWriter.DISABLED_UpdatesTheName",
        {.environment = {std::string(kWriterStore) + "=" + storePath().string(),
                         std::string(kWriterName) + "=Bea"}});
    ASSERT_TRUE(child.started()) << child.errors();
    ASSERT_EQ(child.wait(), 0) << child.errors();
    // The child's exit does not mean that the tab has heard of the change, so the run loop turns
    // until the new name is in the tab's record. Any load still running is then waited for.
    base::RunLoop::main().runUntil(
        [&] { return tab->medicalIDData() && tab->medicalIDData()->name == "Bea"; }, 10);
    waitForLoad();
    EXPECT_TRUE(tab->shouldReloadMedicalIDData());
    // The screen already on the stack is updated in place, so it is still the same object and the
    // stack stays at two controllers.
    EXPECT_EQ(tab->currentMedicalIDViewController(), shown);
    EXPECT_EQ(shown->medicalID().name, "Bea");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(MedicalIDTabTest, DeletingReturnsToTheOffer) {
    updateMedicalID(store, record("Ann"));
    open();
    auto shown = tab->currentMedicalIDViewController();
    ASSERT_TRUE(shown);
    shown->editTapped();
    settle();
    auto editor = shown->presentedEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->showsDeleteButton());
    // Tapping delete only brings up the confirmation. The record goes once the alert's action is
    // chosen.
    editor->deleteTapped();
    settle();
    auto confirmation = editor->deleteConfirmation();
    ASSERT_TRUE(confirmation);
    health_testing::chooseAlertAction(confirmation, "Delete Medical ID");
    settle();
    // The stack may shrink some time after the action is chosen, so its size is what to wait for
    // before waiting for the load.
    base::RunLoop::main().runUntil([&] { return navigation->viewControllers().size() == 1; }, 10);
    waitForLoad();
    EXPECT_TRUE(tab->shouldReloadMedicalIDData());
    EXPECT_FALSE(tab->presentedViewController());
    EXPECT_FALSE(shown->presentedViewController());
    EXPECT_FALSE(tab->medicalIDData());
    EXPECT_FALSE(fetchMedicalID(store));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(tab->currentMedicalIDViewController());
    EXPECT_EQ(cellClass(0, 0), "PVMedicalIDCallToActionTableViewCell");
}

}  // namespace
