// Statistics-collection queries: one statistics per calendar interval from the
// anchor (23- and 25-hour days across daylight-saving changes), sums split by
// time across interval boundaries, and update handlers that keep answering
// commits until the query is stopped.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

#include "base/Calendar.h"
#include "base/Make.h"
#include "base/TimeZone.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "health/PVStatisticsQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Sums step samples per interval through queries on a store in a temporary directory. A test saves
// samples and waits for the store's completion, sets the handlers, executes the query and then
// blocks on an inbox that the handlers fill from the query's thread. Tests with an update handler
// take the first answer before they save more, so that the later answers can be matched to the
// later saves. To show that a stopped query stays silent, they save once more, drain the query's
// worker queue and expect an empty inbox.
base::Date iso(const char* text) {
    auto date = base::Date::fromISO8601(text);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. Text that does not parse is reported here and the test goes on with a
    // default date.
    EXPECT_TRUE(date.has_value()) << text;
    return date.value_or(base::Date());
}

// Answers handed over from the query's thread, taken in order by the test.
template <class T>
class Inbox {
  public:
    void put(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
        ready_.notify_all();
    }
    T take() {
        std::unique_lock lock(mutex_);
        // The condition is checked under the lock before waiting, so an answer put before this
        // call is not missed and a spurious wake-up does no harm. A query that does not answer
        // fails the test after 20 seconds instead of hanging it.
        EXPECT_TRUE(
            ready_.wait_for(lock, std::chrono::seconds(20), [&] { return !items_.empty(); }));
        // After a timeout the caller gets a default value. For the optionals used here that is an
        // empty one, which the caller's own assertion then rejects.
        if (items_.empty())
            return T();
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }
    // The size is a snapshot. It proves that nothing more arrived only after the query's worker
    // queue has been drained, which is why the tests call sync first.
    size_t size() {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
};

using testing_support::ScopedTimeZone;

// Per interval: its start in ISO form and its sum of steps.
using Sums = std::vector<std::pair<std::string, double>>;

// Keeps the collection's own order, so comparing with an expected list checks order, interval
// starts and sums at once. An interval without a sum becomes -1, which cannot be mistaken for a
// real count of zero.
Sums sumsOf(const PVStatisticsCollection& collection) {
    Sums sums;
    for (const auto& statistics : collection.statistics())
        sums.emplace_back(statistics.startDate().iso8601(),
                          statistics.sumQuantity() ? statistics.sumQuantity()->doubleValueForUnit(
                                                         PVUnit::unitFromString("count"))
                                                   : -1);
    return sums;
}

class QueryStatisticsCollectionTest : public ::testing::Test {
  protected:
    // The end is the start plus elapsed seconds. A length of 0 gives a sample at a single instant,
    // which has no time to split between intervals.
    PVQuantitySamplePtr steps(double count, base::Date start, double seconds) {
        return PVQuantitySample::quantitySampleWithType(
            stepType, PVQuantity(PVUnit::unitFromString("count"), count), start,
            start.addingTimeInterval(seconds));
    }

    // Blocks until the store reports completion, which also keeps the promise alive while the
    // callback holds a reference to it. A failed save ends only this helper, not the test that
    // called it.
    void save(std::vector<PVObjectPtr> objects) {
        std::promise<bool> done;
        store->saveObjects(std::move(objects),
                           [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    // One step an hour over [from, to).
    void saveHourly(base::Date from, base::Date to) {
        std::vector<PVObjectPtr> objects;
        // Advances by 3600 elapsed seconds, not by local clock hours, so the number of samples in
        // a local day equals its real length in hours, 23 or 25 on the days when the clocks
        // change.
        for (base::Date hour = from; hour < to; hour = hour.addingTimeInterval(3600))
            objects.push_back(steps(1, hour, 3600));
        save(std::move(objects));
    }

    // One calendar day, not 86400 seconds. With a fixed length the interval starts would drift off
    // local midnight after the first clock change.
    static base::DateComponents oneDay() {
        base::DateComponents components;
        components.setDay(1);
        return components;
    }

    // Declared before the store because members are initialised in order and the store's
    // initializer needs the path. Destruction runs in reverse, so the fixture lets go of the store
    // before the directory goes.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
    PVQuantityTypePtr stepType =
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
};

// The spring span holds 71 hourly samples (24 + 23 + 24) and the autumn span 73 (24 + 25 + 24), so
// each expected sum is also the length of its day in hours.
TEST_F(QueryStatisticsCollectionTest, OneSumPerCalendarDayAcrossDaylightSavingChanges) {
    // Has to be in force before the query runs, since the day boundaries depend on the current
    // zone. In UTC the same samples would fall into days of 24 hours.
    ScopedTimeZone berlin("Europe/Berlin");
    // Local midnights of 2024-03-30 … 2024-04-02 and 2024-10-26 … 2024-10-29.
    saveHourly(iso("2024-03-29T23:00:00Z"), iso("2024-04-01T22:00:00Z"));
    saveHourly(iso("2024-10-25T22:00:00Z"), iso("2024-10-28T23:00:00Z"));

    // Declared before the query because the handler refers to it, and locals are destroyed in
    // reverse order.
    Inbox<std::optional<PVStatisticsCollection>> answers;
    // The anchor is local midnight in winter time, 23:00Z. The autumn intervals are counted from
    // the same anchor and still start at 22:00Z while summer time lasts, so the local hour is kept
    // rather than the UTC one.
    auto query = base::make<PVStatisticsCollectionQuery>(stepType, std::nullopt,
                                                         PVStatisticsOptionCumulativeSum,
                                                         iso("2024-03-29T23:00:00Z"), oneDay());
    query->setInitialResultsHandler([&](const auto&,
                                        std::optional<PVStatisticsCollection> collection,
                                        std::optional<base::Error> error) {
        EXPECT_FALSE(error);
        answers.put(std::move(collection));
    });
    executeQuery(store, query);
    auto collection = answers.take();
    ASSERT_TRUE(collection);
    // Only days with samples are listed: nothing stands between 1 April and 26 October. The day
    // that starts at 2024-03-30T23:00Z is 31 March in Berlin and ends 23 hours later.
    const Sums expected = {
        {"2024-03-29T23:00:00Z", 24}, {"2024-03-30T23:00:00Z", 23}, {"2024-03-31T22:00:00Z", 24},
        {"2024-10-25T22:00:00Z", 24}, {"2024-10-26T22:00:00Z", 25}, {"2024-10-27T23:00:00Z", 24},
    };
    EXPECT_EQ(sumsOf(*collection), expected);
    // Each interval ends where the next day starts.
    auto spring = collection->statisticsForDate(iso("2024-03-31T12:00:00Z"));
    ASSERT_TRUE(spring);
    // Noon UTC on 31 March lies in the interval that began at 2024-03-30T23:00Z. Adding 86400
    // seconds to that start would give 23:00Z, an hour too late.
    EXPECT_EQ(spring->endDate(), iso("2024-03-31T22:00:00Z"));
    // The handler hands over its answer from inside the run, so take can return while the query is
    // still finishing. Without this wait the activity check would race with the query's thread.
    query->workerQueue()->sync([] {});  // the answer's run has ended
    EXPECT_FALSE(query->isActive());    // no update handler: one answer
}

// Sets no zone of its own, so the expected midnights hold only where the current zone is UTC.
TEST_F(QueryStatisticsCollectionTest, SumsSplitByTimeAcrossIntervalBoundaries) {
    // 10 steps over two hours across midnight UTC: 5 and 5.
    save({steps(10, iso("2024-05-01T23:00:00Z"), 7200), steps(3, iso("2024-05-02T10:00:00Z"), 0)});
    Inbox<std::optional<PVStatisticsCollection>> answers;
    auto query = base::make<PVStatisticsCollectionQuery>(stepType, std::nullopt,
                                                         PVStatisticsOptionCumulativeSum,
                                                         iso("2024-01-01T00:00:00Z"), oneDay());
    query->setInitialResultsHandler(
        [&](const auto&, auto collection, auto) { answers.put(std::move(collection)); });
    executeQuery(store, query);
    auto collection = answers.take();
    ASSERT_TRUE(collection);
    // The long sample has 3600 of its 7200 seconds on each side of midnight, so each day gets 10 *
    // 3600 / 7200 = 5. The instantaneous sample counts whole on 2 May, giving 5 + 3 = 8. The empty
    // days since the January anchor are left out.
    const Sums expected = {{"2024-05-01T00:00:00Z", 5}, {"2024-05-02T00:00:00Z", 8}};
    EXPECT_EQ(sumsOf(*collection), expected);
}

TEST_F(QueryStatisticsCollectionTest, UpdatesKeepComingUntilStopped) {
    save({steps(100, iso("2024-05-01T08:00:00Z"), 60)});
    Inbox<std::optional<PVStatisticsCollection>> initial;
    // The update handler passes both the statistics of the changed interval and the whole
    // collection. They travel as a pair so that the test compares values from the same call.
    Inbox<std::pair<std::optional<PVStatistics>, std::optional<PVStatisticsCollection>>> updates;
    auto query = base::make<PVStatisticsCollectionQuery>(stepType, std::nullopt,
                                                         PVStatisticsOptionCumulativeSum,
                                                         iso("2024-01-01T00:00:00Z"), oneDay());
    query->setInitialResultsHandler(
        [&](const auto&, auto collection, auto) { initial.put(std::move(collection)); });
    // Setting this handler is what keeps the query running after its first answer. It has to be in
    // place before the query is executed.
    query->setStatisticsUpdateHandler([&](const auto&, std::optional<PVStatistics> statistics,
                                          std::optional<PVStatisticsCollection> collection,
                                          std::optional<base::Error> error) {
        EXPECT_FALSE(error);
        updates.put({std::move(statistics), std::move(collection)});
    });
    executeQuery(store, query);
    // Waiting for the first answer puts the saves below after it. Otherwise a new sample could
    // already be part of that answer, and the matching update would not come.
    ASSERT_TRUE(initial.take());

    // Each round saves once and takes once, so updates cannot pile up and be matched to the wrong
    // save. The second round shows that the query goes on after its first update.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The samples run from 08:00 to 08:01 and from 08:01 to 08:02. They touch but do not
        // overlap, so both count in full.
        save({steps(1, iso("2024-05-03T08:00:00Z").addingTimeInterval(round * 60), 60)});
        auto [statistics, collection] = updates.take();
        ASSERT_TRUE(statistics && collection);
        EXPECT_EQ(statistics->startDate(), iso("2024-05-03T00:00:00Z"));
        // An update carries the interval's whole sum, not the change: 1 after the first save and 2
        // after the second.
        EXPECT_EQ(statistics->sumQuantity()->doubleValueForUnit(PVUnit::unitFromString("count")),
                  round + 1);
        // The two intervals are 1 May, from before the query started, and 3 May. The second round
        // adds to 3 May and creates no third interval, and the empty 2 May has no entry.
        EXPECT_EQ(collection->statistics().size(), 2u);
    }

    stopQuery(store, query);
    save({steps(1, iso("2024-05-04T08:00:00Z"), 60)});
    // The order matters: the save has completed, so work it put on this queue comes before the
    // empty block. Checking the size without the wait could pass simply because the update was
    // late.
    query->workerQueue()->sync([] {});  // whatever the commit queued has run
    EXPECT_EQ(updates.size(), 0u);
}

TEST_F(QueryStatisticsCollectionTest, StatisticsQueryUpdatesAfterASaveInItsRange) {
    save({steps(100, iso("2024-05-01T08:00:00Z"), 60)});
    using Answer = std::optional<double>;
    // The first answer and the updates share one inbox, so the expectations below follow the order
    // in which the query's thread produced them.
    Inbox<Answer> answers;
    // Missing statistics and a missing sum both become an empty answer. A timeout in take gives
    // the same value, so each of these cases fails the comparison with a number.
    auto sumOf = [](const std::optional<PVStatistics>& statistics) -> Answer {
        if (!statistics || !statistics->sumQuantity())
            return std::nullopt;
        return statistics->sumQuantity()->doubleValueForUnit(PVUnit::unitFromString("count"));
    };
    auto query =
        base::make<PVStatisticsQuery>(stepType, std::nullopt, PVStatisticsOptionCumulativeSum,
                                      [&](const auto&, std::optional<PVStatistics> statistics,
                                          auto) { answers.put(sumOf(statistics)); });
    // The day of May 1st; the sample across its end counts by half.
    query->_setDateInterval(base::DateInterval(iso("2024-05-01T00:00:00Z"), 86400.0));
    query->setStatisticsUpdateHandler([&](const auto&, std::optional<PVStatistics> statistics,
                                          auto) { answers.put(sumOf(statistics)); });
    executeQuery(store, query);
    EXPECT_EQ(answers.take(), Answer(100));

    save({steps(20, iso("2024-05-01T23:30:00Z"), 3600)});
    // The new sample runs from 23:30 to 00:30, and 1800 of its 3600 seconds lie in the day: 100 +
    // 20 / 2 = 110.
    EXPECT_EQ(answers.take(), Answer(110));
    save({steps(5, iso("2024-05-01T12:00:00Z"), 60)});
    EXPECT_EQ(answers.take(), Answer(115));

    stopQuery(store, query);
    // Lies inside the query's day, so a query that was still running would answer 120.
    save({steps(5, iso("2024-05-01T13:00:00Z"), 60)});
    query->workerQueue()->sync([] {});
    EXPECT_EQ(answers.size(), 0u);
}

// By default the watch ranks above the phone. Where their samples overlap in time, the merged sum
// takes the higher ranked source and only the uncovered share of the other.
TEST_F(QueryStatisticsCollectionTest, SumsLeaveOutWhatALowerRankedSourceRecordedMeanwhile) {
    const PVSource watch("Watch", "com.example.watch", PVSource::Kind::PairedWatch);
    const PVSource phone("Phone", "com.example.phone", PVSource::Kind::LocalDevice);
    // The source is set on the sample before it is saved, so one store can hold samples that seem
    // to come from two devices.
    auto from = [&](const PVSource& source, double count, const char* start, double seconds) {
        auto sample = steps(count, iso(start), seconds);
        sample->_setSourceRevision(PVSourceRevision(source));
        return sample;
    };
    // The phone's first walk is half under the watch's hour.
    save({from(watch, 100, "2024-05-01T08:00:00Z", 3600),
          from(phone, 60, "2024-05-01T08:30:00Z", 3600),
          from(phone, 5, "2024-05-01T10:00:00Z", 600)});

    // Runs a new query each time, so a change in the order of sources between calls takes effect.
    // Anything but exactly one interval, including a timeout, gives an empty result that the
    // callers assert on.
    auto daySum = [&](PVStatisticsMergeStrategy strategy) -> std::optional<PVStatistics> {
        Inbox<std::optional<PVStatisticsCollection>> answers;
        auto query = base::make<PVStatisticsCollectionQuery>(
            stepType, std::nullopt,
            PVStatisticsOptionCumulativeSum | PVStatisticsOptionSeparateBySource,
            iso("2024-05-01T00:00:00Z"), oneDay());
        query->setMergeStrategy(strategy);
        query->setInitialResultsHandler(
            [&](const auto&, auto collection, auto) { answers.put(std::move(collection)); });
        executeQuery(store, query);
        auto collection = answers.take();
        if (!collection || collection->statistics().size() != 1)
            return std::nullopt;
        return collection->statistics().front();
    };
    const PVUnit count = PVUnit::unitFromString("count");
    auto merged = daySum(PVStatisticsMergeStrategy::Deduplicate);
    ASSERT_TRUE(merged);
    // The watch counts in full with 100. The phone's first walk overlaps it from 08:30 to 09:00,
    // so 30 of its 60 steps remain, and its 5 steps at 10:00 overlap nothing: 100 + 30 + 5 = 135.
    EXPECT_DOUBLE_EQ(merged->sumQuantity()->doubleValueForUnit(count), 135);
    // Each source's own sum counts all it recorded.
    EXPECT_DOUBLE_EQ(merged->sumQuantityForSource(phone)->doubleValueForUnit(count), 65);
    EXPECT_DOUBLE_EQ(merged->sumQuantityForSource(watch)->doubleValueForUnit(count), 100);
    auto everything = daySum(PVStatisticsMergeStrategy::KeepAll);
    ASSERT_TRUE(everything);
    // Without deduplication the overlap counts twice: 100 + 60 + 5 = 165.
    EXPECT_DOUBLE_EQ(everything->sumQuantity()->doubleValueForUnit(count), 165);

    // The user's order of sources outranks the kinds: now the watch's hour loses its second half.
    std::promise<bool> ordered;
    store->updateOrderedSources({phone, watch}, stepType, [&](bool ok, std::optional<base::Error>) {
        ordered.set_value(ok);
    });
    // The new order has to be stored before the next query starts, or that query could still rank
    // the watch first.
    ASSERT_TRUE(ordered.get_future().get());
    auto phoneFirst = daySum(PVStatisticsMergeStrategy::Deduplicate);
    ASSERT_TRUE(phoneFirst);
    // Now the phone keeps all its 65 steps. The watch loses 08:30 to 09:00, half of its hour, and
    // adds 50.
    EXPECT_DOUBLE_EQ(phoneFirst->sumQuantity()->doubleValueForUnit(count), 115);
}

}  // namespace
