// Sample queries: one answer on the worker queue, ordered by the sort
// descriptors (ties broken by later keys), cut to the limit after sorting,
// filtered by the predicate.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Four overlapping samples are saved before each test, each with a distinct value that identifies
// it in the expected lists. A query is run with a sort, a limit and sometimes a predicate, and its
// answer is reduced to those values in the order received. Start is an offset from a fixed base
// date, and length sets the end.
PVQuantitySamplePtr beat(double value, double start, double length) {
    return PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate),
        PVQuantity(PVUnit::unitFromString("count/min"), value), base::Date(700000000 + start),
        base::Date(700000000 + start + length));
}

class QuerySampleTest : public ::testing::Test {
  protected:
    // The ends are at 150, 300, 210 and 110, so order by end differs from order by start and from
    // order of saving. A failed save is fatal here, and the test body is then not run.
    void SetUp() override {
        // value: start, end, save order
        samples = {beat(1, 100, 50), beat(2, 0, 300), beat(3, 200, 10), beat(4, 100, 10)};
        std::promise<bool> done;
        store->saveObjects({samples.begin(), samples.end()},
                           [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    // Blocks until the handler has answered, and checks there that it runs on a thread other than
    // the caller's. A second answer would throw, as the promise takes one value.
    std::vector<double> run(int64_t limit,
                            std::vector<PVSortDescriptor> sort,
                            std::optional<StorePredicate> predicate = {}) {
        std::promise<std::vector<double>> done;
        auto caller = std::this_thread::get_id();
        auto query = base::make<PVSampleQuery>(
            heartRate, predicate, limit, sort,
            [&](const auto&, PVSampleArray results, std::optional<base::Error> error) {
                EXPECT_FALSE(error);
                EXPECT_NE(std::this_thread::get_id(), caller);
                std::vector<double> values;
                // The static cast relies on the query asking for a quantity type only.
                for (const auto& s : results)
                    values.push_back(std::static_pointer_cast<PVQuantitySample>(s)
                                         ->quantity()
                                         .doubleValueForUnit(PVUnit::unitFromString("count/min")));
                done.set_value(values);
            });
        executeQuery(store, query);
        return done.get_future().get();
    }

    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
    PVQuantityTypePtr heartRate =
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    std::vector<PVQuantitySamplePtr> samples;
};

TEST_F(QuerySampleTest, SortsThenLimits) {
    using V = std::vector<double>;
    auto by = [](const char* key, bool ascending) {
        return PVSortDescriptor::sortDescriptorWithKey(key, ascending);
    };
    // By end the order is 4 (110), 1 (150), 3 (210), 2 (300). Descending with a limit of 2 gives 2
    // and 3; limiting first would have kept 1 and 2. Samples 1 and 4 both start at 100, so only
    // the data ID, which follows the order of saving, decides between them.
    struct Case {
        const char* name;
        int64_t limit;
        std::vector<PVSortDescriptor> sort;
        V expected;
    } cases[] = {
        {"end ascending", 0, {by(PVSampleSortIdentifierEndDate, true)}, {4, 1, 3, 2}},
        {"end descending, limit 2", 2, {by(PVSampleSortIdentifierEndDate, false)}, {2, 3}},
        {"start descending, ties by data ID descending",
         0,
         {by(PVSampleSortIdentifierStartDate, false), by(PVObjectSortIdentifierDataID, false)},
         {3, 4, 1, 2}},
        {"start ascending, ties by data ID",
         3,
         {by(PVSampleSortIdentifierStartDate, true), by(PVObjectSortIdentifierDataID, true)},
         {2, 1, 4}},
        {"data ID descending, limit 1", 1, {by(PVObjectSortIdentifierDataID, false)}, {4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.limit, c.sort), c.expected) << c.name;
}

TEST_F(QuerySampleTest, FiltersByThePredicate) {
    StorePredicate predicate;
    // Equal to the start of samples 1 and 4, which shows that the bound is inclusive. Sample 2
    // starts at 0 and is dropped, though it ends long after the bound.
    predicate.startDateOnOrAfter = base::Date(700000100);
    auto values =
        run(0, {PVSortDescriptor::sortDescriptorWithKey(PVSampleSortIdentifierEndDate, true)},
            predicate);
    EXPECT_EQ(values, (std::vector<double>{4, 1, 3}));
}

TEST_F(QuerySampleTest, AnUnknownSortKeyIsAProgrammingError) {
    // The key is rejected when the query is constructed, before any store is involved.
    EXPECT_THROW(base::make<PVSampleQuery>(heartRate, std::nullopt, 0,
                                           std::vector<PVSortDescriptor>{{"value", true}}, nullptr),
                 base::AssertionFailure);
}

}  // namespace
