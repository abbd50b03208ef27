// The view demo's sleep chart over a store of one night: it opens at the day
// scope, frozen, with the summary panel of that night under the graph.

#include <gtest/gtest.h>

#include <future>

#include "VLApplicationEntry.h"
#include "base/Make.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVTypeIdentifiers.h"
#include "support/HealthTestSupport.h"

namespace {

// Saves one night to the demo app's data folder, then runs the app twice: first to find the
// chart's row in the list, then to tap it and read the summary panel from the final dump. The save
// must have finished before the first run. The helper dereferences the parsed dates, so it needs
// well-formed ISO 8601 text.
health::PVObjectPtr sleepSample(int64_t value, const char* start, const char* end) {
    return health::PVCategorySample::categorySampleWithType(
        health::PVObjectType::categoryTypeForIdentifier(
            health::PVCategoryTypeIdentifierSleepAnalysis),
        value, *base::Date::fromISO8601(start), *base::Date::fromISO8601(end));
}

TEST(SleepChartDemo, OpensAtTheDayWithThePanelOfTheNight) {
    health_testing::HealthAppRun app;
    app.now = "2024-03-20T15:00:00Z";
    app.dumpAtEnd = true;
    {
        // The inner scope lets go of this store before the app runs over the same folder.
        auto store = base::make<health::PVHealthStore>(app.data() / "Health");
        std::promise<bool> saved;
        store->saveObjects({sleepSample(0, "2024-03-19T22:30:00Z", "2024-03-20T06:45:00Z"),
                            sleepSample(1, "2024-03-19T23:00:00Z", "2024-03-20T06:30:00Z")},
                           [&](bool ok, std::optional<base::Error>) { saved.set_value(ok); });
        // The callback writes to the local promise, so this wait also keeps the promise alive
        // until the save has answered.
        ASSERT_TRUE(saved.get_future().get());
    }
    const auto factory = VLApplicationDelegateFactory({"-VLViewDemo"});
    auto list = app.HostRun::run(factory, "wait 300\n", {"-VLViewDemo"});
    // The tap is built from the row's place in the first dump, so the script holds no fixed
    // coordinates.
    const auto row = list.dump.byText("VLSleepChartViewController");
    ASSERT_TRUE(row);
    auto result = app.HostRun::run(
        factory, row.tapLine() + "wait 800\nsettle 1000\nwait 300\nsettle 500\nwait 300\n",
        {"-VLViewDemo"});
    ASSERT_EQ(result.exitCode, 0);
    const auto panel = result.dump.byClass("VLSleepDetailView");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel.byText("Time Asleep"));
    // This is the sample of value 1, 23:00 to 06:30. The one of value 0, 22:30 to 06:45, would
    // give 8 hr 15 min; it supplies the two times below.
    EXPECT_TRUE(panel.byText("7 hr 30 min"));
    EXPECT_TRUE(panel.byText("From"));
    // The character before PM is a narrow no-break space; an ordinary space would not match.
    EXPECT_TRUE(panel.byText("10:30\u202fPM"));
    EXPECT_TRUE(panel.byText("6:45\u202fAM"));
    EXPECT_GT(panel.frame().height(), 100);
    EXPECT_NEAR(panel.frame().width(), 390, 1);
}

}  // namespace
