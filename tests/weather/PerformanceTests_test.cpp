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
    void TearDown() override {
        weatherui::BQXDynamicWeatherBackground::drainPool();
        WeatherAppFixture::TearDown();
    }
};

}  // namespace

TEST_F(PerformanceTests, TheStressTestAsksForTenScenesATenthOfASecond) {
    auto crasher = base::make<XEVEMLCrasher>();
    EXPECT_EQ(crasher->requestedCount(), 0u);
    clock->advance(0.1);
    EXPECT_EQ(crasher->requestedCount(), 10u);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return logged("Parsed: condition-"); }, 10));
    clock->advance(0.2);
    EXPECT_EQ(crasher->requestedCount(), 30u);
    crasher.reset();
    clock->advance(1);
    base::RunLoop::main().runUntilIdle();
}
