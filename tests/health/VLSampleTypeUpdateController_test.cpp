// The change feed and the date ranges through a real store: added and
// removed samples reach the type's observers on the main queue; a second
// observer hears an empty update; queries that lose their last observer are
// stopped at the store; date ranges arrive for every stored type.

#include <gtest/gtest.h>

#include "VLSampleTypeDateRangeController.h"
#include "VLSampleTypeUpdateController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "support/HealthTestSupport.h"

namespace {

// Drives a change feed and a date range controller over a real store in a temporary folder. Each
// test registers recording observers, writes or deletes samples through the store, and pumps the
// main run loop until the recorded updates or ranges meet a condition. Deliveries come through
// that loop, so an expected one must be waited for, and the absence of one means something only
// once the loop has drained. Recorded updates are cleared between steps, so that indices and
// counts refer to the step just made.
struct Update {
    int64_t typeCode;
    size_t added;
    size_t removed;
    bool onMain;
};

struct FeedObserver : VLSampleTypeUpdateControllerObserver {
    std::vector<Update> updates;
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController&,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& added,
        const std::vector<health::PVDeletedObjectRecord>& removed) override {
        // The thread is sampled here, inside the callback, because the test body runs on the main
        // thread and could not tell afterwards where the delivery happened. Of the samples only
        // the counts are kept.
        updates.push_back(
            {type->code(), added.size(), removed.size(), base::DispatchQueue::isMainThread()});
    }
};

class ChangeFeedTest : public ::testing::Test {
  protected:
    // Declared before the store and the feed: members are destroyed in reverse order, so the
    // folder outlives both.
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store =
        std::make_shared<health::PVHealthStore>(dir / "store");
    std::shared_ptr<VLSampleTypeUpdateController> feed =
        std::make_shared<VLSampleTypeUpdateController>(store);
    health::PVObjectTypePtr steps =
        health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierStepCount");
    health::PVObjectTypePtr heartRate =
        health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierHeartRate");

    // The limit of 10 makes a delivery that does not come fail the test instead of hanging it, so
    // the result has to be checked.
    bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 10);
    }
    bool answered(const health::PVObjectTypePtr& type) {
        return waitFor([&] {
            return feed->queryStateForType(type) == VLSampleTypeUpdateController::Answered;
        });
    }
};

TEST_F(ChangeFeedTest, AddedAndRemovedSamplesReachTheTypesObserversOnTheMainQueue) {
    auto stepObserver = std::make_shared<FeedObserver>();
    auto heartObserver = std::make_shared<FeedObserver>();
    feed->addObserver(stepObserver, steps);
    feed->addObserver(heartObserver, heartRate);
    // The first answer (nothing since now) reaches both.
    ASSERT_TRUE(
        waitFor([&] { return !stepObserver->updates.empty() && !heartObserver->updates.empty(); }));
    // Dropping the first answers makes index 0 the update for the save below.
    stepObserver->updates.clear();
    heartObserver->updates.clear();

    auto first = health_testing::quantity("PVQuantityTypeIdentifierStepCount", "count", 100, 1000);
    auto second = health_testing::quantity("PVQuantityTypeIdentifierStepCount", "count", 50, 2000);
    // Both samples go in with one call and arrive as one update, hence added is 2 rather than two
    // updates of 1.
    health_testing::save(store, {first, second});
    ASSERT_TRUE(waitFor([&] { return !stepObserver->updates.empty(); }));
    EXPECT_EQ(stepObserver->updates[0].typeCode, steps->code());
    EXPECT_EQ(stepObserver->updates[0].added, 2u);
    EXPECT_EQ(stepObserver->updates[0].removed, 0u);
    EXPECT_TRUE(stepObserver->updates[0].onMain);

    health_testing::remove(store, first);
    // The list was not cleared after the save, so the deletion is its second entry.
    ASSERT_TRUE(waitFor([&] { return stepObserver->updates.size() == 2; }));
    EXPECT_EQ(stepObserver->updates[1].added, 0u);
    EXPECT_EQ(stepObserver->updates[1].removed, 1u);
    // The heart-rate observer heard nothing of the steps.
    base::RunLoop::main().runUntilIdle();
    // Checked only after the loop has drained; an update sent to the wrong type could otherwise
    // still be queued and go unnoticed.
    EXPECT_TRUE(heartObserver->updates.empty());
}

TEST_F(ChangeFeedTest, ASecondObserverAloneHearsAnEmptyUpdateAtOnce) {
    auto first = std::make_shared<FeedObserver>();
    feed->addObserver(first, steps);
    auto query = feed->outstandingQueryForType(steps);
    ASSERT_TRUE(waitFor([&] { return !first->updates.empty(); }));
    first->updates.clear();

    auto second = std::make_shared<FeedObserver>();
    feed->addObserver(second, steps);
    EXPECT_TRUE(second->updates.empty());  // asynchronously
    ASSERT_TRUE(waitFor([&] { return !second->updates.empty(); }));
    EXPECT_EQ(second->updates[0].added, 0u);
    // The first observer's list was cleared before the second one joined, so it staying empty
    // shows that the empty update went to the newcomer alone.
    EXPECT_TRUE(first->updates.empty());
    EXPECT_EQ(feed->outstandingQueryForType(steps), query);  // no new query
}

TEST_F(ChangeFeedTest, AQueryWithoutObserversIsStoppedAtTheStore) {
    auto observer = std::make_shared<FeedObserver>();
    feed->addObserver(observer, steps);
    // The same observer under two types gets one first answer for each, which is why two updates
    // are awaited below.
    feed->addObserver(observer, heartRate);
    // Both queries are fetched before the removal, since the feed hands out none for a type
    // without observers. Holding them lets the test ask whether they still run.
    auto stepsQuery = feed->outstandingQueryForType(steps);
    auto heartQuery = feed->outstandingQueryForType(heartRate);
    ASSERT_TRUE(stepsQuery && heartQuery);
    ASSERT_TRUE(waitFor([&] { return observer->updates.size() == 2; }));

    // A null type: every type.
    feed->removeObserver(observer, nullptr);
    // No loop runs between the removal and these checks: the queries are stopped by the time the
    // call returns.
    EXPECT_FALSE(stepsQuery->isActive());
    EXPECT_FALSE(heartQuery->isActive());
    EXPECT_EQ(feed->queryStateForType(steps), VLSampleTypeUpdateController::None);
    EXPECT_FALSE(feed->outstandingQueryForType(steps));

    // Coming back starts afresh; a stopped query's late answers are not delivered.
    observer->updates.clear();
    feed->addObserver(observer, steps);
    // The old query is still held here, so the new one cannot sit at its address and the
    // comparison is sound.
    EXPECT_NE(feed->outstandingQueryForType(steps), stepsQuery);
    ASSERT_TRUE(waitFor([&] { return !observer->updates.empty(); }));
    observer->updates.clear();
    health_testing::save(
        store, {health_testing::quantity("PVQuantityTypeIdentifierStepCount", "count", 10, 3000)});
    ASSERT_TRUE(waitFor([&] { return !observer->updates.empty(); }));
    // One save must give one update. Draining the loop after the first arrival lets a surplus
    // delivery show up as a second entry.
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(observer->updates.size(), 1u);
    EXPECT_EQ(observer->updates[0].added, 1u);
}

struct RangeObserver : VLSampleTypeDateRangeControllerObserver {
    int calls = 0;
    VLSampleTypeDateRangeController::DateRanges last;
    void sampleTypeDateRangeControllerDidUpdateDateRanges(
        VLSampleTypeDateRangeController&,
        const VLSampleTypeDateRangeController::DateRanges& ranges) override {
        ++calls;
        // Copied, because the reference is only good for the length of the callback.
        last = ranges;
    }
};

TEST_F(ChangeFeedTest, DateRangesArriveForEveryStoredTypeAndTheQueryStopsWithItsController) {
    // Saved before the controller exists, so its first answer covers both. Their dates become the
    // ends of one range: 1000 the minimum, 5000 the maximum.
    health_testing::save(
        store, {health_testing::quantity("PVQuantityTypeIdentifierStepCount", "count", 1, 1000),
                health_testing::quantity("PVQuantityTypeIdentifierStepCount", "count", 1, 5000)});
    auto ranges = base::make<VLSampleTypeDateRangeController>(store);
    // Before the first answer: an empty range, not nothing.
    EXPECT_FALSE(ranges->dateRangeForSampleType(steps).minValue());
    // The optional tells "no answer yet" from an answer, which the empty range of a single type
    // cannot do.
    ASSERT_TRUE(waitFor([&] { return ranges->dateRangesBySampleType().has_value(); }));
    auto range = ranges->dateRangeForSampleType(steps);
    EXPECT_EQ(range.minValue(), base::Date(1000));
    EXPECT_EQ(range.maxValue(), base::Date(5000));
    // A type without samples still gives an empty range after the answer.
    EXPECT_FALSE(ranges->dateRangeForSampleType(heartRate).minValue());

    // A late observer is told once, asynchronously.
    auto observer = std::make_shared<RangeObserver>();
    ranges->addObserver(observer);
    EXPECT_EQ(observer->calls, 0);
    ASSERT_TRUE(waitFor([&] { return observer->calls == 1; }));
    EXPECT_TRUE(observer->last.contains(steps->code()));

    // The test's own reference keeps the query object alive past its controller, so it can be
    // asked whether it was stopped.
    auto query = ranges->dateRangeQuery();
    ranges.reset();
    EXPECT_FALSE(query->isActive());
}

}  // namespace
