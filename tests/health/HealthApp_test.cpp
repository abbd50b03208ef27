// The whole app through the host, headless: the tabs with and without
// telephony, the onboarding and splash gating, quick actions, launch URLs,
// continued activities (of the right and the wrong shape) and a state
// restoration round trip; and the entry's choice of delegate.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "VLAppDelegate.h"
#include "VLApplicationEntry.h"
#include "VLSplashScreenViewController.h"
#include "VLTabBarController.h"
#include "VLViewDemoAppDelegate.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"
#include "ViewControllers/HealthData/VLHealthDataViewController.h"
#include "base/FileSystem.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "support/HealthTestSupport.h"
#include "ui/controllers/SearchController.h"
#include "ui/controls/Button.h"
#include "ui/controls/SearchBar.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"

namespace {

using health_testing::HealthAppRun;

// A tab with no title yields an empty string instead of being skipped, so the result always has
// one entry per tab, in tab order, and a missing title shows up as a mismatch in the comparison.
std::vector<std::string> tabTitles(const VLTabBarController& tabs) {
    std::vector<std::string> titles;
    for (const auto& controller : tabs.viewControllers())
        titles.push_back(controller->tabBarItem()->title().value_or(""));
    return titles;
}

// Each pass builds its own HealthAppRun, so the run without telephony starts from a fresh setup
// and not from what the first run left behind.
TEST(HealthApp, TheTabsFollowTheDevicesTelephony) {
    for (bool telephony : {true, false}) {
        SCOPED_TRACE(telephony);
        HealthAppRun app;
        app.setUpSeenApp(telephony);
        // The count is read through a static call and may already include refreshes from earlier
        // runs in this process. The test therefore takes it before the launch and compares only
        // the difference.
        const int64_t refreshes = healthui::PVOrganDonationConnectionManager::refreshCount();
        // The day's list loads off the main thread; give it time on a loaded machine.
        ASSERT_EQ(app.run("settle 2000\n", {"--dump", app.path("start.json").string()}), 0);
        auto& tabs = *app.delegate->tabBarController();
        std::vector<std::string> expected = {"Today", "Health Data", "Sources"};
        if (telephony)
            expected.push_back("Medical ID");
        EXPECT_EQ(tabTitles(tabs), expected);
        EXPECT_EQ(tabs.selectedIndex(), 0u);
        // Without telephony both sides are null and this comparison holds trivially. The next
        // check settles which case applies: non-null with telephony, null without.
        EXPECT_EQ(tabs.noDoubleTapViewController(), app.delegate->medicalIDNavigationController());
        EXPECT_EQ(tabs.noDoubleTapViewController() != nullptr, telephony);
        EXPECT_EQ(healthui::PVOrganDonationConnectionManager::refreshCount() - refreshes,
                  telephony ? 1 : 0);
        // Nothing is presented over the tab bar: onboarding not due, splash seen.
        EXPECT_FALSE(tabs.presentedViewController());
        // Nodes without text are read as empty strings and cannot match, so a result means some
        // element really contains the phrase. The match is by substring, so text around it does
        // not matter.
        EXPECT_TRUE(app.readDump("start.json").find([](const testing_support::DumpNode& n) {
            return n.text().value_or("").find("No Data for Today") != std::string::npos;
        }));
    }
}

TEST(HealthApp, TheSelectedMedicalIDTabCannotBeSelectedAgain) {
    HealthAppRun app;
    app.setUpSeenApp();
    // The quick action is used here to get the Medical ID tab selected at launch. Index 3 is the
    // fourth tab, which exists only with telephony.
    ASSERT_EQ(app.run("", {"--shortcut", "com.quenvar.Health.openmedicalid"}), 0);
    auto& tabs = *app.delegate->tabBarController();
    ASSERT_EQ(tabs.selectedIndex(), 3u);
    // The answer depends on the current selection as well as on the tab asked about. With tab 3
    // selected, tab 3 is refused and tab 1 is allowed.
    EXPECT_FALSE(tabs.shouldSelectViewController(tabs, tabs.viewControllers()[3]));
    EXPECT_TRUE(tabs.shouldSelectViewController(tabs, tabs.viewControllers()[1]));
    // With tab 1 selected, asking for tab 1 again is allowed, so the refusal is special to Medical
    // ID and not a general rule against reselecting. Tab 3 is allowed again once it is no longer
    // the current tab.
    tabs.setSelectedIndex(1);
    EXPECT_TRUE(tabs.shouldSelectViewController(tabs, tabs.viewControllers()[1]));
    EXPECT_TRUE(tabs.shouldSelectViewController(tabs, tabs.viewControllers()[3]));
}

// The expected numbers are tab indexes: 0 Today, 1 Health Data, 2 Sources, 3 Medical ID. Since 0
// is also where a plain launch ends up, a row expecting 0 shows that no other tab was chosen, not
// that Today was actively selected. The row "x.opentoday.openmedicalid" expects 3, so the ending
// of the type decides and neither the prefix nor an earlier component does.
TEST(HealthApp, QuickActionsAndLaunchURLsSelectTheirTab) {
    struct Case {
        const char* option;
        const char* value;
        bool telephony;
        size_t selected;
    } cases[] = {
        {"--shortcut", "com.quenvar.Health.openmedicalid", true, 3},
        {"--shortcut", "x.opentoday.openmedicalid", true, 3},
        {"--shortcut", "com.quenvar.Health.opentoday", true, 0},
        {"--shortcut", "com.quenvar.Health.opensources", true, 0},
        // Without telephony there is no Medical ID tab: nothing is selected.
        {"--shortcut", "com.quenvar.Health.openmedicalid", false, 0},
        {"--open-url", "x-health:MedicalID", true, 3},
        {"--open-url", "x-health:MedicalID", false, 0},
        {"--open-url", "x-health:Other", true, 0},
        // A sample type wins: its category in Health Data.
        {"--open-url", "x-health:PVQuantityTypeIdentifierHeartRate", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value +
                     (c.telephony ? "" : " (no telephony)"));
        HealthAppRun app;
        app.setUpSeenApp(c.telephony);
        // The script is empty, so the launch option alone must bring about the selection; no tap
        // or wait helps it along.
        ASSERT_EQ(app.run("", {c.option, c.value}), 0);
        EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), c.selected);
    }
}

TEST(HealthApp, ASampleTypeURLOpensItsCategoryAndThenTheType) {
    HealthAppRun app;
    app.setUpSeenApp();
    ASSERT_EQ(app.run("", {"--open-url", "x-health:PVQuantityTypeIdentifierHeartRate"}), 0);
    auto navigation = app.delegate->healthDataViewController()->navigationController();
    // Three levels are expected on the stack: the Health Data root, the category, then the type.
    // The size is asserted, not just expected, because the checks below index entries 1 and 2.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLHealthDataCategoryViewController>(
        navigation->viewControllers()[1]));
    // The expected title is looked up from the display type controller, so a change to the display
    // name does not break the test.
    EXPECT_EQ(navigation->viewControllers()[2]->title(),
              healthui::PVDisplayTypeController::sharedInstance()
                  ->displayTypeWithIdentifier(6)
                  ->displayName());
}

// A healthDataDepth of 1 means the Health Data root alone, and 2 means a category was pushed on
// it. An unknown category number such as 4242 still selects the tab and pushes nothing, while a
// category of the wrong type, the string "1", leaves even the tab at 0. In the breadcrumb rows the
// number is a tab index: 2 selects Sources, 9 lies beyond the four tabs and is ignored, and so is
// the string "2".
TEST(HealthApp, ContinuedActivitiesRestoreOnlyWhatTheyValidlyName) {
    struct Case {
        const char* userInfo;
        size_t selected;
        size_t healthDataDepth;
    } cases[] = {
        {R"({"MainTab": "SourcesTab"})", 2, 1},
        {R"({"MainTab": "HealthDataTab", "DisplayCategory": 1})", 1, 2},
        {R"({"MainTab": "HealthDataTab", "DisplayCategory": 4242})", 1, 1},
        {R"({"MainTab": "HealthDataTab", "DisplayCategory": "1"})", 0, 1},
        {R"({"MainTab": "NoSuchTab"})", 0, 1},
        {R"({"_ActivityBreadcrumbKey": [{}, {"_TabBarSetTabActivityKey": 2}, {}]})", 2, 1},
        {R"({"_ActivityBreadcrumbKey": [{}, {"_TabBarSetTabActivityKey": 9}, {}]})", 0, 1},
        {R"({"_ActivityBreadcrumbKey": [{}, {"_TabBarSetTabActivityKey": "2"}]})", 0, 1},
        {R"({"_ActivityBreadcrumbKey": "tabs"})", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userInfo);
        HealthAppRun app;
        app.setUpSeenApp();
        // The row's userInfo is pasted in as raw JSON, which lets a row carry values of the wrong
        // type. The file has to exist before the run that names it.
        app.writeFile(
            "activity.json",
            std::string(R"({"activityType": "com.quenvar.health.activity", "userInfo": )") +
                c.userInfo + "}");
        ASSERT_EQ(app.run("", {"--activity", app.path("activity.json").string()}), 0);
        EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), c.selected);
        EXPECT_EQ(app.delegate->healthDataViewController()
                      ->navigationController()
                      ->viewControllers()
                      .size(),
                  c.healthDataDepth);
    }
    // The Medical ID tab named on a device without one.
    HealthAppRun app;
    // This launch has only three tabs, so the named tab cannot be found and the selection stays at
    // 0.
    app.setUpSeenApp(false);
    app.writeFile(
        "activity.json",
        R"({"activityType": "com.quenvar.health.activity", "userInfo": {"MainTab": "MedicalIDTab"}})");
    ASSERT_EQ(app.run("", {"--activity", app.path("activity.json").string()}), 0);
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 0u);
}

TEST(HealthApp, StateRestorationBringsBackTheTab) {
    HealthAppRun app;
    app.setUpSeenApp();
    // All three runs below share one HealthAppRun and so one data directory, which is how the
    // archive written by the first run is there for the later ones.
    const auto archive = app.data() / "restoration.archive";
    // Tap the Sources tab, then go to the background: the archive is written.
    ASSERT_EQ(app.run("tap 244 805\nwait 500\nbackground\n"), 0);
    // The tap uses a fixed screen point, so a layout change could make it miss. Asserting the
    // selection here keeps a missed tap from being mistaken for a restoration failure.
    ASSERT_EQ(app.delegate->tabBarController()->selectedIndex(), 2u);
    ASSERT_TRUE(std::filesystem::exists(archive));
    ASSERT_EQ(app.run("", {"--restore", archive.string()}), 0);
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 2u);

    // While onboarding is due, restoration is refused.
    app.writeBehavior(R"({"shouldShowBrevant": true, "splashScreenSeenVersion": 1})");
    // The archive still names tab 2, as the restore above showed, so ending at 0 can only come
    // from the refusal.
    ASSERT_EQ(app.run("", {"--restore", archive.string()}), 0);
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 0u);
}

TEST(HealthApp, OnboardingGatesURLsAndQuickActionsButNotActivities) {
    HealthAppRun app;  // no behaviour settings and no completed onboarding: it is due
    ASSERT_EQ(app.run("", {"--shortcut", "com.quenvar.Health.openmedicalid"}), 0);
    EXPECT_TRUE(app.delegate->brevantNavigationController());
    // The onboarding is presented over the tab bar, which still exists underneath with its first
    // tab selected.
    EXPECT_EQ(app.delegate->tabBarController()->presentedViewController(),
              app.delegate->brevantNavigationController());
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 0u);
    // With onboarding due, the splash screen is not created in the same launch, although nothing
    // here marks it as seen.
    EXPECT_FALSE(app.delegate->splashViewController());

    // Nothing in the first run completed the onboarding, so it is still due in this one and the
    // URL is ignored just as the quick action was.
    ASSERT_EQ(app.run("", {"--open-url", "x-health:MedicalID"}), 0);
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 0u);

    app.writeFile(
        "activity.json",
        R"({"activityType": "com.quenvar.health.activity", "userInfo": {"MainTab": "SourcesTab"}})");
    // Unlike the two launches above, the activity gets through and reaches Sources. The wait lets
    // the onboarding's dismissal finish before the presented controller is checked.
    ASSERT_EQ(app.run("wait 1000\n", {"--activity", app.path("activity.json").string()}), 0);
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 2u);
    // Returning to the base state took the onboarding away.
    EXPECT_FALSE(app.delegate->tabBarController()->presentedViewController());
}

TEST(HealthApp, TheSplashScreenShowsOnceAndItsButtonMovesOn) {
    HealthAppRun app;
    // Onboarding is switched off and no seen version is given for the splash screen, so the splash
    // is what comes up. The restoration test's settings include that version.
    app.writeBehavior(R"({"shouldShowBrevant": false})");
    ASSERT_EQ(app.run("wait 1000\n", {"--dump", app.path("splash.json").string()}), 0);
    auto splash = app.delegate->splashViewController();
    ASSERT_TRUE(splash);
    EXPECT_EQ(app.delegate->tabBarController()->presentedViewController(), splash);
    ASSERT_EQ(splash->items().size(), 3u);
    EXPECT_EQ(splash->title(), std::optional<std::string>("Welcome to Health"));
    for (const auto& item : splash->items()) {
        EXPECT_FALSE(item.title.empty());
        EXPECT_FALSE(item.fullDescription.empty());
    }
    // The consolidation check waits for the splash screen.
    EXPECT_TRUE(app.delegate->hasContactConsolidationController());

    // The tap position is taken from the button as laid out in the first run and reused in the
    // next one, which shows the same splash. Converting to no particular view gives coordinates
    // the tap command can use.
    const auto button = splash->continueButton();
    const gfx::Rect frame = button->convertRectToView(button->bounds(), nullptr);
    // The first run only showed the splash and never pressed its button, so it appears again here.
    // The script waits before tapping so that the button is in place, and afterwards so that the
    // dismissal and the check that follows it can finish.
    ASSERT_EQ(app.run("wait 1000\ntap " + std::to_string(frame.midX()) + " " +
                      std::to_string(frame.midY()) +
                      // The consolidation check reads the medical ID from the store.
                      "\nwait 1000\nsettle 300\nwait 100\n"),
              0);
    EXPECT_FALSE(app.delegate->splashViewController());
    EXPECT_FALSE(app.delegate->tabBarController()->presentedViewController());
    EXPECT_FALSE(app.delegate->hasContactConsolidationController());

    // A third launch without any tap shows that the button press was remembered between runs, and
    // that the consolidation check does not start over.
    ASSERT_EQ(app.run(""), 0);
    EXPECT_FALSE(app.delegate->splashViewController());
    EXPECT_FALSE(app.delegate->hasContactConsolidationController());
}

// Exit code 1 means the test was not started and 0 that it ran. The first row fails because it
// names no testType, even though it gives iterations. The pair "NO" and "no" shows that the
// comparison is case-sensitive.
TEST(HealthApp, PerformanceTestsStartOnlyWhenSpecifiedAndEnabled) {
    struct Case {
        const char* options;
        int exitCode;
    } cases[] = {
        {R"({"iterations": 2})", 1},
        {R"({"testType": "categoryViewScrollTestVitals", "enabled": "NO"})", 1},
        {R"({"testType": "somethingElse"})", 1},
        // "enabled" other than the string "NO" runs the test.
        {R"({"testType": "categoryViewScrollTestVitals", "enabled": "no", "iterations": 3})", 0},
        {R"({"testType": "todayViewScrollTest"})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        HealthAppRun app;
        app.setUpSeenApp();
        app.writeFile("options.json", c.options);
        EXPECT_EQ(app.run("", {"--run-test", "scroll", "--test-options",
                               app.path("options.json").string()}),
                  c.exitCode);
    }
    HealthAppRun app;
    app.setUpSeenApp();
    app.writeFile("options.json",
                  R"({"testType": "categoryViewScrollTestVitals", "iterations": 3})");
    ASSERT_EQ(
        app.run("", {"--run-test", "vitals", "--test-options", app.path("options.json").string()}),
        0);
    // The name comes from the --run-test value, while testType in the options file picks what is
    // run. The rows above pass "scroll" with the same testType.
    EXPECT_EQ(app.delegate->performanceTestName(), "vitals");
    EXPECT_EQ(app.delegate->performanceTestIterations(), 3);
    EXPECT_EQ(app.delegate->tabBarController()->selectedIndex(), 1u);
    auto navigation = app.delegate->healthDataViewController()->navigationController();
    // Two controllers are expected, the root and the category, so the test opens the category page
    // without going on to a type.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto category = std::dynamic_pointer_cast<VLHealthDataCategoryViewController>(
        navigation->viewControllers()[1]);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->category()->categoryID(), 1);
}

// The argument must match as a whole but may stand anywhere in the list: "--headless" before it
// does no harm, while an extra trailing letter or a missing dash makes it an ordinary argument.
TEST(HealthApp, OnlyTheExactViewDemoArgumentStartsTheViewDemo) {
    struct Case {
        std::vector<std::string> arguments;
        bool viewDemo;
    } cases[] = {
        {{"health", "-VLViewDemo"}, true},
        {{"health", "--headless", "-VLViewDemo"}, true},
        {{"health", "-VLViewDemoX"}, false},
        {{"health", "VLViewDemo"}, false},
        {{"health"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(VLShouldRunViewDemo(c.arguments), c.viewDemo);
        // The factory call returns a callable, and the second pair of parentheses invokes it to
        // create the delegate.
        auto delegate = VLApplicationDelegateFactory(c.arguments)();
        EXPECT_EQ(std::dynamic_pointer_cast<VLViewDemoAppDelegate>(delegate) != nullptr,
                  c.viewDemo);
        // Both casts are checked so that exactly one of the two delegate types comes back for each
        // argument list.
        EXPECT_EQ(std::dynamic_pointer_cast<VLAppDelegate>(delegate) != nullptr, !c.viewDemo);
    }

    // The view demo lists its two demos.
    HealthAppRun app;
    app.defaults.clear();
    app.dumpAtEnd = true;
    // The qualified call goes to the base class's run, which takes the delegate factory
    // explicitly, so the view demo's delegate is started in place of the Health app's.
    auto demo =
        app.HostRun::run(VLApplicationDelegateFactory({"-VLViewDemo"}), "", {"-VLViewDemo"});
    ASSERT_EQ(demo.exitCode, 0);
    EXPECT_TRUE(demo.dump.byText("VLCurrentValueTableViewCell"));
    EXPECT_TRUE(demo.dump.byText("VLHeartRateContextView"));
    // No element whose class name contains "TabBar" may appear, which shows that the demo runs
    // without the Health app's tabs.
    EXPECT_FALSE(demo.dump.find([](const testing_support::DumpNode& n) {
        return n.className().find("TabBar") != std::string::npos;
    }));
}

}  // namespace

// A characteristic found by the Health Data search opens the profile, not a detail page.
TEST(HealthApp, ACharacteristicSearchHitPresentsTheProfile) {
    HealthAppRun app;
    app.setUpSeenApp();
    // The callback is set before the run that invokes it. A failed ASSERT inside it returns from
    // the lambda only; the failure is recorded, but the checks after the run still execute.
    app.onLaunch = [](health_testing::TestAppDelegate& delegate) {
        auto root = delegate.healthDataViewController();
        // The app launches on Today, so the Health Data view may not be loaded yet. Loading it
        // first makes sure its search controller and table are there to use.
        root->loadViewIfNeeded();
        healthui::PVDisplayTypePtr characteristic;
        for (const auto& type :
             healthui::PVDisplayTypeController::sharedInstance()->allDisplayTypes()) {
            // Only the first characteristic is kept; later ones are passed over because the
            // pointer is already set.
            if (!characteristic && type->isCharacteristic())
                characteristic = type;
        }
        ASSERT_TRUE(characteristic);
        root->searchController()->searchBar()->setText(characteristic->displayName());
        // The update is called directly after setting the text, so the results are filled before
        // the next line reads them.
        root->updateSearchResultsForSearchController(*root->searchController());
        const auto& hits = root->searchResults();
        // The search compares pointers, so the hit must be the same display type object and not
        // merely one with the same name.
        auto found = std::find(hits.begin(), hits.end(), characteristic);
        ASSERT_NE(found, hits.end());
        // The hit's position becomes its row in section 0, so a match at the third place is
        // selected as row 2.
        root->didSelectRowAtIndexPath(
            *root->tableView(),
            ui::IndexPath::forRow(static_cast<int64_t>(found - hits.begin()), 0));
    };
    ASSERT_EQ(app.run("wait 800\n"), 0);
    EXPECT_TRUE(app.delegate->tabBarController()->presentedViewController());
    // A depth of 1 is the root alone. Together with the presented controller above, it shows that
    // the selection led to a presentation and not to a push.
    auto navigation = app.delegate->healthDataViewController()->navigationController();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no detail page pushed";
}
