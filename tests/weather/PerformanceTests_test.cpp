// The hooks of the performance-test runner and the asset-loader stress test:
// the runner's tests against a launched container on the manual clock, and
// end to end through the host's --run-test with its test-results.json.

#include <gtest/gtest.h>

#include "Application.h"
#include "XEContainerViewController.h"
#include "XEPageCollectionViewController.h"
#include "XEVEMLCrasher.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/HostRun.h"
#include "support/WeatherAppFixture.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherPreferences.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"

namespace {

using weather_testing::WeatherAppFixture;

class PerformanceTests : public WeatherAppFixture {
  protected:
    // The app is released first, while the fixture's directories, server and shared objects are
    // still in place. Then the pool of backgrounds is drained, and only after that does the base
    // class take the rest away.
    void TearDown() override {
        app.reset();
        weatherui::BQXDynamicWeatherBackground::drainPool();
        WeatherAppFixture::TearDown();
    }

    // The duration stays at -1 when the entry holds no number for it, a value that none of the
    // expected durations comes near.
    struct Report {
        std::string status;
        double duration = -1;
    };

    // Runs the app through the host with --run-test on three saved cities;
    // answers the host's exit code. `app` stays for a look afterwards.
    int runTest(const std::string& name, const std::string& options = "{}") {
        // The cities are saved while the application data directory is the same folder that
        // --data-dir names below, so the launched app can find them. Page 0 is the active one.
        saveCities(manyCities(3), 0);
        host.defaults = {"--device", "390x844", "--locale", "en_US"};
        host.now = "2025-12-21T12:30:00Z";
        host.writeFile("options.json", options);
        auto result = host.run(nullptr, "",
                               {"--data-dir", (dir / "data").string(), "--run-test", name,
                                "--test-options", host.path("options.json").string()},
                               [this] {
                                   // The member keeps the app alive after host.run returns, so a
                                   // test can still look at its controllers.
                                   app = base::make<Application>();
                                   return std::static_pointer_cast<ui::Application>(app);
                               });
        return result.exitCode;
    }
    // The test's entry in <data dir>/test-results.json.
    std::optional<Report> report(const std::string& name) const {
        // A missing file, text that is not JSON and a file without the name all give nullopt, so
        // callers assert on the result before they read it.
        auto text = base::readFile(dir / "data" / "test-results.json");
        if (!text.ok())
            return std::nullopt;
        auto root = base::parseJSON(*text);
        if (!root.ok())
            return std::nullopt;
        for (const base::Value& entry : (*root)["tests"].asArray()) {
            if (entry["name"].asString() == name)
                return Report{entry["status"].asString(), entry["duration"].asDouble(-1)};
        }
        return std::nullopt;
    }
    int64_t pageShown() const {
        return app->containerViewController()->pageController()->activeCityIndex();
    }

    testing_support::HostRun host;
    std::shared_ptr<Application> app;
};

}  // namespace

TEST_F(PerformanceTests, TheStressTestAsksForTenScenesATenthOfASecond) {
    auto crasher = base::make<XEVEMLCrasher>();
    EXPECT_EQ(crasher->requestedCount(), 0u);
    clock->advance(0.1);
    EXPECT_EQ(crasher->requestedCount(), 10u);
    // The requests are counted as soon as the clock moves, but parsing ends later, so the loop
    // runs until a parse line reaches the captured log.
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return logged("Parsed: condition-"); }, 10));
    clock->advance(0.2);
    // The count adds up over the crasher's life: 10 from the first 0.1 s and 20 from the next 0.2
    // s.
    EXPECT_EQ(crasher->requestedCount(), 30u);
    // No expectation follows. The crasher goes while scenes may still be loading, and the extra
    // second lets late timers and callbacks run without it.
    crasher.reset();
    clock->advance(1);
    base::RunLoop::main().runUntilIdle();
}

TEST_F(PerformanceTests, SwitchCitiesPagesToTheEndAndBack) {
    ASSERT_EQ(runTest("switchCities", R"({"iterations": 3})"), 0);
    auto entry = report("switchCities");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, "finished");
    // Three steps make 1.05 s, so 1.00 to 1.10 passes.
    EXPECT_NEAR(entry->duration, 3 * 0.35, 0.05) << "each step lets the loop run 0.35 s";
    EXPECT_EQ(app->testName(), "switchCities");
    EXPECT_EQ(app->testIterationCount(), 0) << "the test uses its iterations up";
    EXPECT_EQ(pageShown(), 1) << "pages 1, 2 and back to 1";
}

TEST_F(PerformanceTests, FlipWidgetAlternatesCardListAndPage) {
    // The count is a string here and a number in the switchCities test; the duration below shows
    // that it is read as 3 all the same.
    ASSERT_EQ(runTest("flipWidget", R"({"iterations": "3"})"), 0);
    auto entry = report("flipWidget");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, "finished");
    EXPECT_NEAR(entry->duration, 3 * 2.0, 0.05);
    EXPECT_TRUE(app->containerViewController()->isShowingCardList())
        << "odd counts show the card list: 3, then the page at 2, then the list at 1";
}

TEST_F(PerformanceTests, AConditionTestForcesItsCodeAndStillAsksTheBaseHandler) {
    struct Row {
        const char* name;
        bool night;
    } rows[] = {{"Condition-N12", true}, {"Condition-12", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The base handler knows no such test, so the host hears it did not start.
        EXPECT_EQ(runTest(row.name), 1);
        // Exit code 1 does not mean an empty report: the condition was still shown for 3 s and is
        // entered as finished.
        auto entry = report(row.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->status, "finished");
        EXPECT_NEAR(entry->duration, 3, 0.05);
        auto background =
            app->containerViewController()->pageController()->conditionBackgroundView();
        auto scene = background->background()->condition();
        EXPECT_EQ(scene->condition(), 12);
        EXPECT_TRUE(scene->forcesCondition());
        EXPECT_EQ(scene->forcesNight(), row.night);
        EXPECT_EQ(scene->sunHeightOverride(), row.night ? -59 : 59);
        // Each row launches an app of its own, so the last one is released before the next run
        // starts.
        app.reset();
    }
}
