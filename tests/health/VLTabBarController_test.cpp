// The tab bar's export flow with the real export: the confirmation, a run
// whose files cannot be made (the no-data alert, idle at once), a run that
// succeeds (the share sheet without the excluded activities, clean-up when it
// completes), and a run whose preparing alert went away meanwhile (it still
// ends, with its background task). Also the tab switches it records, and
// that the breadcrumbs keep no screen alive.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "Export/VLExportManager.h"
#include "VLProfile.h"
#include "VLTabBarController.h"
#include "VLUserActivityManager.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "health/PVHealthStore.h"
#include "support/HealthTestSupport.h"
#include "ui/app/Application.h"
#include "ui/controllers/ActivityViewController.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// Takes the tab bar's export from the confirmation to idle with a real store, profile and window,
// under a manual clock. A test fills the store if it needs a long run, puts the tabs on screen,
// opens the confirmation, picks an alert action by its title, and advances the clock and the main
// loop until the expected screen or the idle state appears. What is presented should be read only
// after settling. The last two tests leave the export aside and look at recorded tab switches and
// at what keeps the tabs alive.
class ExportFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::setApplicationDataDirectory(dir / "app");
        std::filesystem::create_directories(dir / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        store = std::make_shared<health::PVHealthStore>(dir / "store");
        profile = std::make_shared<VLProfile>(store);
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
    }
    // The tabs and the window go before the process-wide paths are put back, so that they are not
    // torn down with those paths already gone.
    void TearDown() override {
        tabs.reset();
        window.reset();
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }

    // Not part of SetUp, so a test can fill the store before the tabs exist.
    void makeTabs() {
        tabs = base::make<VLTabBarController>(profile);
        tabs->setViewControllers(
            {base::make<ui::ViewController>(), base::make<ui::ViewController>()});
        // Set before the window shows the tabs, because their first appearance already records the
        // selected tab with this manager.
        profile->userActivityManager()->setRootViewController(tabs);
        window->setRootViewController(tabs);
        settle();
    }
    // Moves the clock first and then drains the loop, so that work which became due by the step
    // runs. It does not wait for an export still under way; settleUntil does.
    void settle() {
        clock->advance(2);
        base::RunLoop::main().runUntilIdle();
    }
    bool settleUntil(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(
            [&] {
                // The clock moves by 0.25 each time the condition is polled, so delays under the
                // manual clock pass while the loop waits for real work.
                clock->advance(0.25);
                return condition();
            },
            60);
    }
    // Null when nothing is presented and also when it is something other than an alert, such as
    // the share sheet.
    std::shared_ptr<ui::AlertController> presentedAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(tabs->presentedViewController());
    }
    // The title must match exactly. A failure here ends this method only, and the calling test
    // goes on.
    void choose(const std::string& title) {
        auto alert = presentedAlert();
        ASSERT_TRUE(alert);
        for (const auto& action : alert->actions())
            if (action->title() == title) {
                alert->chooseAction(action);
                return;
            }
        FAIL() << "no action " << title;
    }
    void saveManySamples() {
        std::vector<health::PVObjectPtr> samples;
        // The values run from 60 to 99 and start over (i = 39 gives 99, i = 40 gives 60), and the
        // times lie 60 apart, so no two samples coincide.
        for (int i = 0; i < 20000; ++i)
            samples.push_back(health_testing::quantity("PVQuantityTypeIdentifierHeartRate",
                                                       "count/min", 60 + i % 40, i * 60.0));
        health_testing::save(store, samples);
    }
    // Both parts are needed: a run that cleared its flag but kept its background task has not
    // ended.
    bool idle() const {
        return !tabs->exportInProgress() && tabs->backgroundTask() == ui::BackgroundTaskInvalid;
    }

    // Declared first and so destroyed last: the manual clock stays in force while the other
    // members are torn down.
    base::ScopedManualClock clock;
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VLTabBarController> tabs;
};

TEST_F(ExportFlowTest, CancellingTheConfirmationStartsNothing) {
    makeTabs();
    tabs->verifyExportWithPresentingViewController(tabs);
    settle();
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("Export Health Data"));
    EXPECT_EQ(alert->preferredStyle(), ui::AlertControllerStyle::Alert);
    choose("Cancel");
    settle();
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_TRUE(idle());
}

TEST_F(ExportFlowTest, AnExportWithoutAnArchiveShowsNoDataAndEndsIdle) {
    // The manager is busy with a long run of somebody else's: it answers the
    // flow's request at once, without an archive.
    saveManySamples();
    makeTabs();
    // The completion holds a reference to this local, so the test must not return before it has
    // run. It is atomic because the export may answer from another thread.
    std::atomic<bool> otherRunDone{false};
    // Started on the manager directly, not through the tabs, so the tabs still count as idle while
    // their manager is busy.
    tabs->exportManager()->createExportFileWithCompletion(
        [&](std::optional<std::filesystem::path>, std::optional<base::Error>) {
            otherRunDone = true;
        });
    tabs->verifyExportWithPresentingViewController(tabs);
    settle();
    choose("Export");
    ASSERT_TRUE(settleUntil([&] {
        auto alert = presentedAlert();
        return alert &&
               alert->message() == std::optional<std::string>("There is no health data to export.");
    }));
    EXPECT_EQ(presentedAlert()->title(), std::optional<std::string>("Export Health Data"));
    // Idle already while the alert is on screen; the flow does not wait for it to be dismissed.
    EXPECT_TRUE(idle());
    EXPECT_TRUE(ui::Application::shared()->backgroundTaskNames().empty());
    // Another export may be asked for at once.
    choose("OK");
    settle();
    tabs->verifyExportWithPresentingViewController(tabs);
    settle();
    EXPECT_EQ(presentedAlert()->message(),
              std::optional<std::string>("Do you want to export all of your health and fitness "
                                         "data? This may take a few minutes."));
    // Cancelling spares the test the rest of the long run. The completion still comes, and the
    // wait below is for that.
    tabs->exportManager()->cancelCurrentExport();
    ASSERT_TRUE(settleUntil([&] { return otherRunDone.load(); }));
}

TEST_F(ExportFlowTest, TheArchiveGoesToTheShareSheetAndIsRemovedAfterwards) {
    makeTabs();
    tabs->verifyExportWithPresentingViewController(tabs);
    settle();
    choose("Export");
    settle();
    // While preparing: the background task runs and a second request is ignored.
    EXPECT_TRUE(tabs->exportInProgress());
    // The preparing alert is presented before the sheet, so the wait is for the type of what is
    // presented, not just for something to be there.
    ASSERT_TRUE(settleUntil([&] {
        return std::dynamic_pointer_cast<ui::ActivityViewController>(
                   tabs->presentedViewController()) != nullptr;
    }));
    auto sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(tabs->presentedViewController());
    EXPECT_EQ(sheet->excludedActivityTypes(), VLTabBarController::excludedExportActivityTypes());
    EXPECT_EQ(sheet->excludedActivityTypes().front(), "com.quenvar.Health.Shalvex");
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    // The sheet gets a source rather than the file itself, and the source is asked for the item
    // and the subject by activity.
    auto source = std::get<std::shared_ptr<ui::ActivityItemSource>>(sheet->activityItems()[0]);
    auto item = source->itemForActivityType(*sheet, ui::ActivityTypeSaveToFiles);
    ASSERT_TRUE(item);
    // The path is taken while the sheet is up, so that the file can be looked for again after the
    // clean-up.
    const auto archive = std::get<base::URL>(*item).path();
    EXPECT_TRUE(std::filesystem::exists(archive));
    EXPECT_EQ(source->subjectForActivityType(*sheet, ui::ActivityTypeMail),
              std::optional<std::string>("Health Data"));
    // The archive is written by now, but the run lasts as long as the sheet: the flag and the
    // background task are given up only when it completes.
    EXPECT_TRUE(tabs->exportInProgress());
    EXPECT_EQ(ui::Application::shared()->backgroundTaskNames(), std::vector<std::string>{"Export"});

    // Cancelling the sheet completes it too, so the archive is removed even if it was not shared.
    sheet->cancel();
    ASSERT_TRUE(settleUntil([&] { return idle(); }));
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_TRUE(ui::Application::shared()->backgroundTaskNames().empty());
}

TEST_F(ExportFlowTest, ARunWhosePreparingAlertWentAwayStillEnds) {
    // Enough samples that the run is still writing when the alert goes.
    saveManySamples();
    makeTabs();
    tabs->verifyExportWithPresentingViewController(tabs);
    settle();
    choose("Export");
    ASSERT_TRUE(settleUntil([&] {
        auto alert = presentedAlert();
        return alert && alert->title() == std::optional<std::string>("Preparing Export");
    }));
    // Makes sure that the run is unfinished at this point. With a result already there, the
    // dismissal below would test another path.
    ASSERT_EQ(tabs->exportResult(), VLTabBarController::Pending);
    // Takes the alert away from outside the flow, so the run finds it gone when it finishes.
    tabs->dismissViewControllerAnimated(false);
    ASSERT_TRUE(settleUntil([&] { return idle(); }));
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_TRUE(ui::Application::shared()->backgroundTaskNames().empty());
    // With no sheet to hand it to, the archive must not be left behind.
    EXPECT_FALSE(std::filesystem::exists(tabs->exportManager()->archivePath()));
}

TEST_F(ExportFlowTest, TabSwitchesAreRecordedWithTheTabsRootAsNextResponder) {
    makeTabs();
    // At first appearance: the selected tab.
    EXPECT_EQ(profile->userActivityManager()->breadcrumbs(),
              base::Value::array({base::Value::dictionary(),
                                  base::Value::dictionary({{"_TabBarSetTabActivityKey", 0}}),
                                  base::Value::dictionary()}));
    tabs->tabBarDidTapItemAtIndex(1);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // The tab bar's crumb sits at index 1, and a switch changes the value there from 0 to 1.
    EXPECT_EQ(profile->userActivityManager()->breadcrumbs()[1],
              base::Value::dictionary({{"_TabBarSetTabActivityKey", 1}}));
    // A transition without the key, or to a tab that is not there, selects nothing.
    auto empty = VLEmptyUserActivityResponder::emptyUserActivityResponder();
    EXPECT_EQ(tabs->applyTransitionActivity(base::Value::dictionary()), empty);
    // There are two tabs, so 2 is the first index out of range.
    EXPECT_EQ(
        tabs->applyTransitionActivity(base::Value::dictionary({{"_TabBarSetTabActivityKey", 2}})),
        empty);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // The result is the same empty responder as for the refused transitions above; only the
    // selected index shows that this one took effect.
    EXPECT_EQ(
        tabs->applyTransitionActivity(base::Value::dictionary({{"_TabBarSetTabActivityKey", 0}})),
        empty);  // a plain controller is no responder
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->restorationIdentifier(),
              std::optional<std::string>(VLUserActivityRestorationIdentifier));
}

TEST_F(ExportFlowTest, TheTabsAreFreedWhenTheWindowLetsGoThoughTheProfileLives) {
    makeTabs();
    tabs->tabBarDidTapItemAtIndex(1);
    // Weak references are taken before the resets. The second tab is the one just tapped, so a
    // breadcrumb holding on to its screen would show.
    std::weak_ptr<VLTabBarController> weakTabs = tabs;
    std::weak_ptr<ui::ViewController> weakTab = tabs->viewControllers()[1];
    tabs.reset();
    window.reset();
    // Lets work still queued on the loop finish, since it may hold the last references.
    settle();
    EXPECT_TRUE(weakTabs.expired()) << "the breadcrumbs must not keep the root alive";
    EXPECT_TRUE(weakTab.expired());
    // The manager lives on with the profile, so an empty root here shows that it does not own the
    // tabs.
    EXPECT_FALSE(profile->userActivityManager()->rootViewController());
}

}  // namespace
