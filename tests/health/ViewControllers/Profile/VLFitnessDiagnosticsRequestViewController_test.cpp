/*
 * Checks when the diagnostics question is due and what its answers do. Whether to ask depends on
 * the restrictions file written by configure, the demo-mode setting reloaded by behavior, and the
 * choice kept by the shared profile connection. The first test changes these one at a time; the
 * second presents the alert in a window, taps its actions through choose and reads the stored
 * choice after each step.
 */
#include "ViewControllers/Profile/VLFitnessDiagnosticsRequestViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VLRuntimeClasses.h"
#include "ViewControllers/Profile/VLTextPageViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "support/HealthTestSupport.h"
#include "support/TempDir.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using Diagnostics = VLFitnessDiagnosticsRequestViewController;

class DiagnosticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::UserDefaults::setSharedDefaultsDirectory(dir.path() / "shared");
        base::setApplicationDataDirectory(dir.path() / "app");
        std::filesystem::create_directories(dir.path() / "app");
        health::PVBehavior::setSettingsFilePath(dir.path() / "behavior.json");
        // An empty object leaves demo mode off, so it does not hold the question back.
        behavior("{}");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override {
        // Released while the resources and folders are still set. The overrides after it are
        // process-wide and would otherwise reach the next test.
        window.reset();
        base::Bundle::setMainResourcePath({});
        health::PVBehavior::setSettingsFilePath({});
        base::UserDefaults::setSharedDefaultsDirectory({});
        base::setApplicationDataDirectory({});
    }
    void behavior(const std::string& json) {
        std::ofstream(dir.path() / "behavior.json") << json;
        health::PVBehavior::reload();
    }
    // What the host's device configuration says, written as another process would.
    void configure(bool submissionAllowed) {
        // No reload follows, unlike in behavior(): the next query is expected to see the new file
        // by itself.
        std::ofstream(dir.path() / "app" / deviceconfig::kRestrictionsFileName)
            << R"({"diagnosticSubmissionAllowed": )" << (submissionAllowed ? "true" : "false")
            << "}";
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            base::RunLoop::main().runUntilIdle();
            clock.clock().advance(1);
            // The first test makes no window, so there may be nothing to lay out.
            if (window)
                window->layoutIfNeeded();
        }
    }
    void choose(const std::shared_ptr<ui::AlertController>& alert, const std::string& title) {
        health_testing::chooseAlertAction(alert, title);
        settle();
    }

    testing_support::TempDir dir;
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<ui::Window> window;
};

TEST_F(DiagnosticsTest, AskedOnlyWhereSubmissionIsAllowedOutsideDemoModeUntilChosen) {
    EXPECT_FALSE(Diagnostics::needsRequestedPermission());  // the host's default: not allowed
    configure(true);
    EXPECT_TRUE(Diagnostics::needsRequestedPermission());
    behavior(R"({"isRunningStoreDemoMode": true})");
    EXPECT_FALSE(Diagnostics::needsRequestedPermission());
    behavior("{}");
    // Submission is still allowed and demo mode is off again, so the stored choice alone can
    // silence the question. A refusal does so just as consent does: what counts is that a choice
    // exists.
    for (bool choice : {false, true}) {
        VLProfileConnectionClass().sharedConnection().setHealthDataSubmissionAllowed(choice);
        EXPECT_FALSE(Diagnostics::needsRequestedPermission()) << choice;
    }
}

TEST_F(DiagnosticsTest, TheActionsStoreTheChoiceAndMoreInfoAsksAgain) {
    configure(true);
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    window = base::make<ui::Window>(screen);
    auto root = base::make<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    auto alert = Diagnostics::fitnessDiagnosticsRequestViewController();
    std::vector<std::string> titles;
    for (const auto& action : alert->actions()) {
        titles.push_back(action->title().value_or(""));
        // No action is styled as cancel or destructive, so none of the answers is singled out.
        EXPECT_EQ(action->style(), ui::AlertActionStyle::Default);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Share", "Learn More", "Don't Share"}));
    root->presentViewController(alert, false);
    settle();
    choose(alert, "Learn More");
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(navigation);
    auto page =
        std::dynamic_pointer_cast<VLTextPageViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->textView()->isEditable());
    // Closing the page must present the question again, since reading about it is no choice.
    page->dismissButtonPressed();
    settle();
    auto again = std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
    ASSERT_TRUE(again);
    // Tests whether the optional is empty, not what it holds: a stored refusal would fail here.
    EXPECT_FALSE(VLProfileConnectionClass().sharedConnection().healthDataSubmissionAllowed());
    choose(again, "Share");
    EXPECT_EQ(VLProfileConnectionClass().sharedConnection().healthDataSubmissionAllowed(), true);

    // An alert is made although a choice is already stored; whether to ask is decided by
    // needsRequestedPermission alone. Refusing now has to replace the earlier consent.
    auto last = Diagnostics::fitnessDiagnosticsRequestViewController();
    root->presentViewController(last, false);
    settle();
    choose(last, "Don't Share");
    EXPECT_EQ(VLProfileConnectionClass().sharedConnection().healthDataSubmissionAllowed(), false);
}

}  // namespace
