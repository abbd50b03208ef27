// Add-data screens in the whole app, run through the host: a script types
// and taps, the view tree and the store are read afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DataEntry/VLAddDataViewController.h"
#include "DataEntry/VLAddDataViewControllerFactory.h"
#include "VLProfile.h"
#include "VLTabBarController.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "support/HealthTestSupport.h"

namespace {

class AddDataHostRunTest : public ::testing::Test {
  protected:
    // The clock and the zone are fixed together, noon at the New York daylight offset, so the
    // dates on the screens do not depend on the machine. The zone is appended, which keeps the
    // defaults already there.
    void SetUp() override {
        app.setUpSeenApp();
        app.now = "2024-06-05T12:00:00-04:00";
        app.defaults.insert(app.defaults.end(), {"--time-zone", "America/New_York"});
    }
    // Opens the screen of a display type over the tabs when the app has launched.
    void openOnLaunch(int64_t identifier) {
        // The callback runs later, inside app.run, so it captures the identifier by value. It
        // stays set, and a second run in the same test opens the same screen again.
        app.onLaunch = [identifier](health_testing::TestAppDelegate& delegate) {
            auto type =
                delegate.profile()->displayTypeController()->displayTypeWithIdentifier(identifier);
            auto screen = vl_addDataViewControllerWithProfile(
                type, delegate.profile(), delegate.profile()->unitController(), std::nullopt);
            delegate.tabBarController()->presentViewController(
                base::make<healthui::PVNavigationController>(screen), false);
        };
    }

    health_testing::HealthAppRun app;
};

TEST_F(AddDataHostRunTest, ABodyMassTypedAndAddedIsStored) {
    openOnLaunch(22);
    // The first run serves to find the Add button, since the tap in the second needs its position.
    // Both runs use the same locale, so that the layout, and with it the position, stays the same.
    ASSERT_EQ(
        app.run("wait 600\ndump " + app.path("open.json").string() + "\n", {"--locale", "en_IE"}),
        0);
    auto open = app.readDump("open.json");
    auto add = open.byText("Add");
    ASSERT_TRUE(add) << "no Add button";
    auto field = open.byClass("TextField");
    ASSERT_TRUE(field);

    // The value row has the focus: the keys go to it.
    ASSERT_EQ(app.run("wait 600\ntype 72.5\nwait 100\ndump " + app.path("typed.json").string() +
                          "\n" + add.tapLine() + "settle 300\nwait 1000\ndump " +
                          app.path("closed.json").string() + "\n",
                      {"--locale", "en_IE"}),
              0);
    // The first dump is taken before the tap and must show the number; the second, after the
    // screen has had time to close, must not.
    EXPECT_TRUE(app.readDump("typed.json").byText("72.5"));
    EXPECT_FALSE(app.readDump("closed.json").byText("72.5"));

    // The store is opened on the app's data folder after the run has returned, so the sample is
    // read from what was saved and not from the screen.
    auto store = base::make<health::PVHealthStore>(app.data() / "Health");
    health::PVSampleArray found;
    bool done = false;
    health::executeQuery(
        store, std::make_shared<health::PVSampleQuery>(
                   health::PVObjectType::quantityTypeForIdentifier(
                       health::PVQuantityTypeIdentifierBodyMass),
                   std::nullopt, 0, std::vector<health::PVSortDescriptor>{},
                   [&](const auto&, health::PVSampleArray results, std::optional<base::Error>) {
                       found = std::move(results);
                       done = true;
                   }));
    // The handler writes to locals by reference, so the test waits here until it has run. If the
    // limit of 10 passes first, found stays empty and the size check fails.
    base::RunLoop::main().runUntil([&] { return done; }, 10);
    ASSERT_EQ(found.size(), 1u);
    auto sample = std::dynamic_pointer_cast<health::PVQuantitySample>(found[0]);
    EXPECT_NEAR(sample->quantity().doubleValueForUnit(health::PVUnit::unitFromString("kg")), 72.5,
                1e-9);
}

// Screenshots to look at: SUITE_ADD_DATA_SCREENSHOTS=<folder> writes them there.
TEST_F(AddDataHostRunTest, Screenshots) {
    const char* folder = std::getenv("SUITE_ADD_DATA_SCREENSHOTS");
    // Without the folder the test is skipped, not failed, so ordinary runs write no pictures.
    if (!folder)
        GTEST_SKIP() << "set SUITE_ADD_DATA_SCREENSHOTS to write them";
    const std::string out = folder;
    struct Shot {
        int64_t identifier;
        const char* name;
        std::string script;
    };
    // Taps use fixed points of the screen and have to follow when the layout moves. The test
    // checks that each run returns 0; the pictures are for the eye.
    const std::vector<Shot> shots = {
        {22, "generic", "wait 600\ntype 72.5\nwait 300\n"},
        {22, "generic-date-picker", "wait 600\ntap 195 121\nwait 600\n"},
        {73, "glucose", "wait 600\ntype 5.4\ntap 195 253\nwait 600\n"},
        {72, "workout", "wait 600\ntap 195 121\nwait 600\n"},
        {80, "menstruation", "wait 600\ntap 195 336\nwait 600\n"},
        {22, "out-of-range", "wait 600\ntype 700\ntap 360 42\nwait 600\n"},
    };
    for (const Shot& shot : shots) {
        for (bool dark : {false, true}) {
            openOnLaunch(shot.identifier);
            // Six shots in light and dark give twelve files, such as glucose.png and
            // glucose-dark.png.
            const std::string file = out + "/" + shot.name + (dark ? "-dark" : "") + ".png";
            std::vector<std::string> args = {"--locale", "en_IE"};
            if (dark)
                args.push_back("--dark");
            EXPECT_EQ(app.run(shot.script + "screenshot " + file + "\n", args), 0) << shot.name;
        }
    }
}

}  // namespace
