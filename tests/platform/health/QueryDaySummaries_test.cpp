// Day-level queries: heart-rate ranges per context, heart-rate-variability
// beats and deletes, the latest summaries of a day (and their updates) and
// the hourly activity records.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>

#include "base/Calendar.h"
#include "base/Make.h"
#include "health/PVActivityStatisticsQuery.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartRateQueryUtility.h"
#include "health/PVHeartRateVariabilityUtilities.h"
#include "health/PVLatestSummariesQuery.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSleepQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Samples are placed by seconds from midnight UTC of 1 May 2024, saved, and then read back through
// a query or utility. The fixture's wait blocks until a save or delete has completed, so the data
// is stored before anything asks for it. Answers arrive in callbacks and reach the test thread
// through an Inbox, where the test takes them in order of arrival.
constexpr double kHour = 3600;
// Dereferenced without a check, so the text has to parse; this happens during static
// initialization, before a test runs.
const base::Date kMay1 = *base::Date::fromISO8601("2024-05-01T00:00:00Z");

// Offsets past 86400 fall in the next day: at(25 * kHour) is 01:00 on 2 May.
base::Date at(double seconds) {
    return kMay1.addingTimeInterval(seconds);
}

// A first-in, first-out hand-over between threads: handlers put, the test thread blocks in take. T
// must be default constructible, because take needs a value to return when nothing came.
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
        // The predicate covers values put before the wait began as well as spurious wakeups. A
        // timeout marks the test failed but does not end it, since a fatal assertion cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(
            ready_.wait_for(lock, std::chrono::seconds(20), [&] { return !items_.empty(); }));
        T value{};
        // After a timeout the queue is still empty, so the default value is returned; for an
        // optional that is nullopt, which the callers' ASSERT_TRUE then stops on.
        if (!items_.empty()) {
            std::swap(value, items_.front());
            items_.pop_front();
        }
        return value;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
};

class QueryDaySummariesTest : public ::testing::Test {
  protected:
    // Takes a length, 60 seconds unless given, whereas category takes an end. Dates derived from a
    // sample's end therefore lie a minute after the start passed here.
    PVQuantitySamplePtr quantity(const char* identifier,
                                 const char* unit,
                                 double value,
                                 double start,
                                 double length = 60,
                                 std::optional<std::string> product = {}) {
        auto sample = PVQuantitySample::quantitySampleWithType(
            PVObjectType::quantityTypeForIdentifier(identifier),
            PVQuantity(PVUnit::unitFromString(unit), value), at(start), at(start + length));
        // The source is the same for all samples; only the product varies, and the breathing
        // context is decided by it.
        sample->_setSourceRevision(PVSourceRevision(PVSource("Phone", "com.example.phone"),
                                                    std::nullopt, std::move(product)));
        return sample;
    }
    PVSamplePtr category(const char* identifier,
                         int64_t value,
                         double start,
                         double end,
                         std::optional<std::string> product = {}) {
        auto sample = PVCategorySample::categorySampleWithType(
            PVObjectType::categoryTypeForIdentifier(identifier), value, at(start), at(end));
        sample->_setSourceRevision(PVSourceRevision(PVSource("Phone", "com.example.phone"),
                                                    std::nullopt, std::move(product)));
        return sample;
    }
    // Zero length makes the beat a single instant, so it lies either wholly inside or wholly
    // outside a workout or session.
    PVQuantitySamplePtr beat(double bpm, double start) {
        return quantity(PVQuantityTypeIdentifierHeartRate, "count/min", bpm, start, 0);
    }

    // Blocks until the completion reports and returns its flag without the error. The completion
    // must come exactly once, because the promise accepts one value and there is no timeout.
    template <class Call>
    bool wait(Call&& call) {
        std::promise<bool> done;
        call([&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        return done.get_future().get();
    }
    bool save(std::vector<PVObjectPtr> objects) {
        // Moving the vector out is possible because wait invokes this lambda once.
        return wait([&](auto done) { store->saveObjects(std::move(objects), done); });
    }

    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
};

TEST_F(QueryDaySummariesTest, HeartRateRangesPerContext) {
    auto workout =
        PVWorkout::workoutWithActivityType(PVWorkoutActivityTypeRunning, at(1000), at(2000));
    ASSERT_TRUE(save({beat(60, 100), beat(150, 1500), beat(140, 1900), beat(90, 3000),
                      beat(70, 5000), workout,
                      // A breathing session from a phone does not count; one from a watch does.
                      category(PVCategoryTypeIdentifierMindfulSession, 0, 2900, 3100),
                      category(PVCategoryTypeIdentifierMindfulSession, 0, 4900, 5100, "Watch-Q6"),
                      quantity(PVQuantityTypeIdentifierRestingHeartRate, "count/min", 55, 200)}));
    Inbox<std::optional<std::vector<PVHeartRateDisplayTypeContextResult>>> answers;
    auto utility = std::make_shared<PVHeartRateQueryUtility>(
        store, base::DateInterval(at(0), 86400.0), 3,
        [&](const auto&, auto results, auto) { answers.put(std::move(results)); });
    utility->execute();
    auto results = answers.take();
    ASSERT_TRUE(results);
    const PVUnit bpm = PVUnit::unitFromString("count/min");
    std::map<int64_t, std::pair<double, double>> ranges;
    // Records every context returned, including those without statistics, which the map of ranges
    // leaves out. Order and values can then be compared separately.
    std::vector<int64_t> order;
    for (const auto& result : *results) {
        order.push_back(result.context);
        if (result.statistics)
            ranges[result.context] = {
                result.statistics->minimumQuantity()->doubleValueForUnit(bpm),
                result.statistics->maximumQuantity()->doubleValueForUnit(bpm)};
    }
    EXPECT_EQ(order, PVHeartRateQueryUtility::contextOrder());
    // The workout from 1000 to 2000 covers the beats 150 at 1500 and 140 at 1900. The beat of 90
    // at 3000 lies in the phone's session and so is missing from breathing, while 70 at 5000 lies
    // in the watch's. The resting value 55 is a type of its own and does not lower the overall
    // minimum of 60.
    const std::map<int64_t, std::pair<double, double>> expected = {
        {PVHeartRateContextAll, {60, 150}},
        {PVHeartRateContextResting, {55, 55}},
        {PVHeartRateContextWorkouts, {140, 150}},
        {PVHeartRateContextBreathing, {70, 70}},
    };
    EXPECT_EQ(ranges, expected);
}

TEST_F(QueryDaySummariesTest, VariabilityBeatsAndDeletes) {
    auto sequence = PVHeartbeatSeriesSample::heartbeatSeriesWithBeats(
        at(0), at(10), {{0, false}, {1, false}, {1.5, false}, {4, true}, {5, false}});
    // Each value is 60 divided by the seconds since the previous beat: 0 to 1 gives 60, 1 to 1.5
    // gives 120, 4 to 5 gives 60. The beat at 4 carries the true flag, so the 2.5 seconds before
    // it give no value, and five beats yield three values instead of four.
    EXPECT_EQ(PVHeartRateVariabilityUtilities::instantaneousBPMsForHeartbeatSequence(*sequence),
              (std::vector<double>{60, 120, 60}));

    auto hrv = [&](double start) {
        return quantity(PVQuantityTypeIdentifierHeartRateVariabilitySDNN, "ms", 40, start);
    };
    // The first two lie inside the range from 0 to 86400 deleted below; 90000 is 01:00 of the next
    // day.
    auto inDay = hrv(100), alsoInDay = hrv(200), nextDay = hrv(90000);
    ASSERT_TRUE(save({inDay, alsoInDay, nextDay}));
    // Without a series the reading goes alone.
    Inbox<std::shared_ptr<PVHeartbeatSeriesSample>> parents;
    PVHeartRateVariabilityUtilities::queryForParentSequenceOfHRV(inDay, store,
                                                                 [&](auto parent, auto error) {
                                                                     EXPECT_FALSE(error);
                                                                     parents.put(parent);
                                                                 });
    // Null is the handler's answer here, not a missing one: if nothing arrived, take would also
    // return null but would fail its own expectation.
    EXPECT_EQ(parents.take(), nullptr);
    EXPECT_TRUE(wait([&](auto done) {
        PVHeartRateVariabilityUtilities::deleteHRVSamplesFromStartDate(
            at(0), at(86400), std::nullopt, 2, store, done);
    }));
    // Reads the store directly, so the check does not depend on the utility's own report of
    // success.
    auto left = store->_samplesOfType(*inDay->sampleType());
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front()->UUID(), nextDay->UUID());
    // Deletes the one reading left, this time by sample and not by range.
    EXPECT_TRUE(wait([&](auto done) {
        PVHeartRateVariabilityUtilities::deleteHRVSample(nextDay, store, std::nullopt, 0, done);
    }));
    // An empty range has nothing to delete, which is no failure.
    EXPECT_TRUE(wait([&](auto done) {
        PVHeartRateVariabilityUtilities::deleteHRVSamplesFromStartDate(
            at(0), at(86400), std::nullopt, 2, store, done);
    }));
}

TEST_F(QueryDaySummariesTest, LatestSummariesOfADayAndTheirUpdates) {
    // Steps add up over the day, 100 + 50 = 150, while heart rate takes the latest reading, 80 at
    // 21:00. The 60 at 09:00 therefore has no part in the expected values.
    ASSERT_TRUE(save({quantity(PVQuantityTypeIdentifierStepCount, "count", 100, 8 * kHour),
                      quantity(PVQuantityTypeIdentifierStepCount, "count", 50, 20 * kHour),
                      quantity(PVQuantityTypeIdentifierHeartRate, "count/min", 60, 9 * kHour),
                      quantity(PVQuantityTypeIdentifierHeartRate, "count/min", 80, 21 * kHour),
                      // The next day's reading does not count.
                      quantity(PVQuantityTypeIdentifierHeartRate, "count/min", 99, 25 * kHour),
                      category(PVCategoryTypeIdentifierSleepAnalysis, 1, 1 * kHour, 6 * kHour)}));
    // The expected summary date is midnight UTC, so the test relies on the current calendar's days
    // starting there.
    base::Calendar calendar = base::Calendar::current();
    using Summaries = std::optional<std::vector<PVSummaryPtr>>;
    // The first answer and the updates come through different handlers, and separate inboxes keep
    // one from being taken for the other.
    Inbox<Summaries> answers, updates;
    auto query = base::make<PVLatestSummariesQuery>(
        at(12 * kHour), calendar,
        [&](const auto&, Summaries s, auto) { answers.put(std::move(s)); });
    query->setUpdateHandler([&](const auto&, Summaries s, auto) { updates.put(std::move(s)); });
    executeQuery(store, query);
    auto summaries = answers.take();
    ASSERT_TRUE(summaries);
    // Keyed by type code, so the checks do not depend on the order of the summaries.
    std::map<int64_t, PVSummaryPtr> byCode;
    for (const auto& summary : *summaries)
        byCode[summary->typeCode()] = summary;
    auto steps = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
    auto heart = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    auto sleep = PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis);
    // Has to stop the test on a mismatch: the lookups below use operator[], which yields a null
    // pointer for a type that is missing.
    ASSERT_EQ(byCode.size(), 3u);
    // The value is a std::any whose content depends on the type: a quantity for steps and heart
    // rate, a sleep result for sleep. A cast to the wrong one throws.
    EXPECT_EQ(std::any_cast<PVQuantity>(byCode[steps->code()]->value())
                  .doubleValueForUnit(PVUnit::unitFromString("count")),
              150);
    // The end of the last step sample, 20:00 plus its 60 seconds, not its start.
    EXPECT_EQ(byCode[steps->code()]->latestSampleDate(), at(20 * kHour + 60));
    EXPECT_EQ(std::any_cast<PVQuantity>(byCode[heart->code()]->value())
                  .doubleValueForUnit(PVUnit::unitFromString("count/min")),
              80);
    auto night = std::any_cast<PVSleepQueryResult>(byCode[sleep->code()]->value());
    EXPECT_EQ(night.preferredDateIntervals,
              std::vector<base::DateInterval>{base::DateInterval(at(kHour), at(6 * kHour))});
    EXPECT_EQ(byCode[steps->code()]->summaryDate(), kMay1);

    // Still inside the queried day, so the running query reports it: 100 + 50 + 1 = 151.
    ASSERT_TRUE(save({quantity(PVQuantityTypeIdentifierStepCount, "count", 1, 22 * kHour)}));
    auto updated = updates.take();
    ASSERT_TRUE(updated);
    // Only the step summary is compared; others in the same update are passed over.
    for (const auto& summary : *updated) {
        if (summary->typeCode() == steps->code()) {
            EXPECT_EQ(std::any_cast<PVQuantity>(summary->value())
                          .doubleValueForUnit(PVUnit::unitFromString("count")),
                      151);
        }
    }
    // The handlers refer to inboxes on this stack frame, so the query must be stopped before the
    // test returns.
    stopQuery(store, query);
}

TEST_F(QueryDaySummariesTest, HourlyActivityRecords) {
    // The first move sample fills 08:00 to 08:30; the second runs from 08:45 to 09:15 and so
    // crosses the hour with 15 minutes on each side.
    ASSERT_TRUE(save({
        quantity(PVQuantityTypeIdentifierActiveEnergyBurned, "kcal", 30, 8 * kHour, 30 * 60),
        quantity(PVQuantityTypeIdentifierActiveEnergyBurned, "kcal", 20, 8 * kHour + 45 * 60,
                 30 * 60),
        quantity(PVQuantityTypeIdentifierQuenvarExerciseTime, "min", 12, 9 * kHour, 12 * 60),
        category(PVCategoryTypeIdentifierQuenvarStandHour, 0, 8 * kHour, 9 * kHour),
        category(PVCategoryTypeIdentifierQuenvarStandHour, 1, 9 * kHour, 10 * kHour),
    }));
    // Serves as both interval arguments of the query, so its records come by the hour.
    base::DateComponents hour;
    hour.setHour(1);
    struct Answer {
        std::vector<PVActivityQuantityRecord> move, exercise;
        std::vector<PVActivityStandRecord> stand;
        // Tells a missing list from an empty one: the handler replaces a missing list with an
        // empty one, and only this flag keeps the difference.
        bool complete = false;
    };
    Inbox<Answer> answers;
    executeQuery(store,
                 base::make<PVActivityStatisticsQuery>(
                     at(0), at(86400), hour, hour,
                     [&](const auto&, auto move, auto exercise, auto stand, auto, auto error) {
                         EXPECT_FALSE(error);
                         answers.put({move.value_or(std::vector<PVActivityQuantityRecord>()),
                                      exercise.value_or(std::vector<PVActivityQuantityRecord>()),
                                      stand.value_or(std::vector<PVActivityStandRecord>()),
                                      move && exercise && stand});
                     }));
    Answer answer = answers.take();
    ASSERT_TRUE(answer.complete);
    // The second move sample is split between the hours by time: 10 and 10.
    ASSERT_EQ(answer.move.size(), 2u);
    EXPECT_EQ(answer.move[0].startDate, at(8 * kHour));
    // All 30 of the first sample plus 10 of the second's 20.
    EXPECT_DOUBLE_EQ(answer.move[0].quantityValue, 40);
    EXPECT_DOUBLE_EQ(answer.move[1].quantityValue, 10);
    // Hours without a sample get no record: of the day's 24 hours, exercise has one record and
    // move two.
    ASSERT_EQ(answer.exercise.size(), 1u);
    EXPECT_DOUBLE_EQ(answer.exercise[0].quantityValue, 12);
    ASSERT_EQ(answer.stand.size(), 2u);
    // Stand records carry the hour's start as seconds since the reference date, not as a Date, and
    // the saved category value as their state.
    EXPECT_EQ(answer.stand[1].timeStamp, at(9 * kHour).timeIntervalSinceReferenceDate());
    EXPECT_EQ(answer.stand[1].state, 1);
}

}  // namespace
