// Statistics queries: each option computes its value in the type's unit, only
// samples matching the predicate count, and an empty span gives no values.

#include <gtest/gtest.h>

#include <future>

#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Runs single statistics queries over three heart rate samples and checks the values that each set
// of options yields. SetUp stores the samples before each test, and a helper executes one query
// and blocks on a promise until its handler has answered. Each test has its own store in a
// temporary directory, so the expected counts depend on these three samples alone.
class QueryStatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<PVObjectPtr> beats;
        double values[] = {60, 90, 75};
        // The samples start 100 seconds apart and last 60 each, so they do not overlap. Their
        // equal length makes the average 75 whether it is weighted by count or by time.
        for (int i = 0; i < 3; ++i)
            beats.push_back(PVQuantitySample::quantitySampleWithType(
                heartRate, PVQuantity(PVUnit::unitFromString("count/min"), values[i]),
                base::Date(700000000 + 100 * i), base::Date(700000060 + 100 * i)));
        std::promise<bool> done;
        store->saveObjects(beats, [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        // A fatal failure in SetUp makes the framework skip the test body, so no query runs
        // against a store without its samples.
        ASSERT_TRUE(done.get_future().get());
    }

    // Takes the options as raw bits so that the tests can combine them freely. An empty predicate
    // lets in all samples of the type.
    std::optional<PVStatistics> run(uint32_t options, std::optional<StorePredicate> predicate) {
        std::promise<std::optional<PVStatistics>> done;
        auto query = base::make<PVStatisticsQuery>(
            heartRate, predicate, options,
            [&](const auto&, std::optional<PVStatistics> result, std::optional<base::Error> e) {
                EXPECT_FALSE(e);
                // A promise can be set only once, which fits a query without an update handler: a
                // second answer would throw here.
                done.set_value(result);
            });
        executeQuery(store, query);
        return done.get_future().get();
    }

    // Keeps a missing quantity apart from zero, so a value that was not requested can be compared
    // directly with an empty expectation.
    static std::optional<double> bpm(const std::optional<PVQuantity>& q) {
        if (!q)
            return std::nullopt;
        return q->doubleValueForUnit(PVUnit::unitFromString("count/min"));
    }

    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
    PVQuantityTypePtr heartRate =
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
};

TEST_F(QueryStatisticsTest, OptionsComputeTheirValues) {
    using O = std::optional<double>;
    // The options add up as bits: 12 is 4 for the minimum plus 8 for the maximum, and 14 adds 2
    // for the average. An empty expectation means that the value must be absent when its bit is
    // not set.
    struct Case {
        const char* name;
        uint32_t options;
        O average, minimum, maximum;
    } cases[] = {
        {"average", 2, 75.0, {}, {}},
        {"minimum", 4, {}, 60.0, {}},
        {"minimum and maximum", 12, {}, 60.0, 90.0},
        {"all three", 14, 75.0, 60.0, 90.0},
    };
    for (const auto& c : cases) {
        auto statistics = run(c.options, std::nullopt);
        ASSERT_TRUE(statistics) << c.name;
        EXPECT_EQ(bpm(statistics->averageQuantity()), c.average) << c.name;
        EXPECT_EQ(bpm(statistics->minimumQuantity()), c.minimum) << c.name;
        EXPECT_EQ(bpm(statistics->maximumQuantity()), c.maximum) << c.name;
        // The number of samples is reported whichever values were asked for.
        EXPECT_EQ(statistics->dataCount(), 3) << c.name;
    }
}

TEST_F(QueryStatisticsTest, OnlyMatchingSamplesCount) {
    StorePredicate predicate;
    // The bound is inclusive: the second sample starts exactly here and counts. The 60 drops out,
    // leaving 90 and 75, so the minimum is 75.
    predicate.startDateOnOrAfter = base::Date(700000100);
    auto statistics = run(12, predicate);
    ASSERT_TRUE(statistics);
    EXPECT_EQ(bpm(statistics->minimumQuantity()), 75.0);
    // The start is that of the first matching sample, not of the first one stored.
    EXPECT_EQ(statistics->startDate(), base::Date(700000100));

    predicate.startDateOnOrAfter = base::Date(800000000);
    auto empty = run(14, predicate);
    // A span without samples still gives a statistics object, with a count of 0 and no values,
    // rather than no result.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->dataCount(), 0);
    EXPECT_FALSE(empty->averageQuantity());
}

}  // namespace
