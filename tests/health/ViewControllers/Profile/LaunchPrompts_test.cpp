// The launch-time prompts through the whole app: after the splash screen
// (seen here) the consolidation offer comes first, then the diagnostics
// question; each is asked once.

#include <gtest/gtest.h>

#include "VLRuntimeClasses.h"
#include "VLTabBarController.h"
#include "ViewControllers/Profile/VLContactConsolidationController.h"
#include "ViewControllers/Profile/VLProfileTableViewController.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "healthui/PVNavigationController.h"
#include "sos/SOSInterfaces.h"
#include "support/HealthTestSupport.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/lists/TableView.h"

namespace {

// Gives the alert that the tab bar controller presents at this moment. The cast turns both an
// empty slot and some other kind of controller into null, so the test can poll with it and also
// use it to show that no alert is up.
std::shared_ptr<ui::AlertController> shownAlert(health_testing::HealthAppRun& app) {
    return std::dynamic_pointer_cast<ui::AlertController>(
        app.delegate->tabBarController()->presentedViewController());
}

using health_testing::chooseAlertAction;

// The first run ends with the consolidation alert up, and the rest of that session is driven by
// hand on the main run loop. A second run of the same app then checks that neither question comes
// back.
TEST(LaunchPrompts, ConsolidationThenDiagnosticsEachOnce) {
    health_testing::HealthAppRun app;
    app.setUpSeenApp();
    // What the emergency-call feature and the device configuration hold,
    // written as their own processes would.
    base::make<base::UserDefaults>(sos::kSOSDefaultsSuiteName)
        ->setObject(base::Value::array({base::Value::dictionary(
                        {{"name", "Bo"}, {"phoneNumber", "+1 555 0100"}})}),
                    sos::kSOSLegacyContactsKey);
    // The second question depends on this permission: submission counts as not allowed until the
    // configuration says otherwise.
    app.writeFile(std::string("data/") + deviceconfig::kRestrictionsFileName,
                  R"({"diagnosticSubmissionAllowed": true})");

    std::string first, second;
    app.onLaunch = [&](health_testing::TestAppDelegate&) {};
    ASSERT_EQ(app.run("settle 500\nwait 1000\nsettle 300\nscreenshot " +
                          app.path("consolidation.png").string() + "\n",
                      {}),
              0);
    auto alert = shownAlert(app);
    ASSERT_TRUE(alert);
    first = alert->title().value_or("");
    EXPECT_EQ(first, "Emergency Contacts Moved");
    chooseAlertAction(alert, "OK");
    // Lets go of the answered alert, so the test does not keep it alive while waiting for the next
    // one.
    alert.reset();
    // The merge saves on the store's queue; then the diagnostics question
    // follows, reading the device configuration of the app's data folder.
    base::setApplicationDataDirectory(app.data());
    base::RunLoop::main().runUntil(
        [&] {
            // The answered alert may still be presented for a while, so finding an alert is not
            // enough: its title must differ from the first.
            auto shown = shownAlert(app);
            return shown && shown->title() != first;
        },
        10);
    auto diagnostics = shownAlert(app);
    ASSERT_TRUE(diagnostics);
    EXPECT_EQ(diagnostics->title(), "Help Make Health Better");
    chooseAlertAction(diagnostics, "Don't Share");
    diagnostics.reset();
    base::RunLoop::main().runUntil(
        [] {
            // Waits for an answer to exist, whatever it is. The setting is empty until the user
            // has chosen, and a refusal is stored as false.
            return VLProfileConnectionClass()
                .sharedConnection()
                .healthDataSubmissionAllowed()
                .has_value();
        },
        10);
    EXPECT_EQ(VLProfileConnectionClass().sharedConnection().healthDataSubmissionAllowed(), false);
    base::setApplicationDataDirectory({});
    ASSERT_EQ(app.run("settle 300\nwait 1000\n"), 0);
    EXPECT_FALSE(shownAlert(app));
}

}  // namespace

namespace {

TEST(ProfileInTheApp, TheExportRowAsksWhileEditingToo) {
    health_testing::HealthAppRun app;
    app.setUpSeenApp();
    const std::string openAndEdit =
        "settle 500\nwait 500\ntap 359 42\nwait 800\nsettle 500\nwait 300\ntap 360 42\nwait 800\n";
    ASSERT_EQ(app.run(openAndEdit + "dump " + app.path("editing.json").string() + "\n"), 0);
    auto exportRow = app.readDump("editing.json").byText("Export Health Data");
    ASSERT_TRUE(exportRow);
    EXPECT_TRUE(app.readDump("editing.json").byText("First Name"));
    // The row's position comes from the first run's dump, so this tap follows the layout instead
    // of fixed coordinates.
    ASSERT_EQ(app.run(openAndEdit + exportRow.tapLine() + "\nwait 800\n"), 0);
    // This alert hangs on the profile's own navigation controller; shownAlert looks just at what
    // the tab bar controller presents.
    auto navigation = app.delegate->profileNavigationController();
    auto alert =
        std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Export Health Data");
}

}  // namespace
