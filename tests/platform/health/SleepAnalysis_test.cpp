// Nights from a real store's sleep samples: grouping by the 18:00 day, totals
// with awake time taken out, the primary period and its interruptions, the
// recorded zone, the schedule in the store's defaults, and the analysis of
// several nights.
#include <gtest/gtest.h>

#include <future>

#include "base/Calendar.h"
#include "base/Make.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVMetadata.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "health/PVTypeIdentifiers.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

namespace health {
namespace {

// Builds sleep days from stored samples and checks the durations, primary period and schedule
// offsets derived from them. A test saves samples, stores a schedule if it needs one, and then
// fetches the days, each step blocking until the store's callback has come. The fixture fixes the
// local zone for its whole life, because the boundaries between sleep days and the schedule's
// clock times depend on it. The several-night analysis works on the fetched days alone.
constexpr double kHour = 3600;

// Dereferences the parsed date without checking it, so callers must pass valid ISO text. The times
// are in UTC, four hours ahead of the local times named in the tests.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

class SleepAnalysisTest : public ::testing::Test {
  protected:
    PVObjectPtr sleepSample(int64_t value,
                            const char* start,
                            const char* end,
                            PVMetadata metadata = {}) {
        return PVCategorySample::categorySampleWithType(
            PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), value,
            at(start), at(end), std::move(metadata));
    }
    void save(std::vector<PVObjectPtr> objects) {
        std::promise<bool> done;
        store->saveObjects(std::move(objects),
                           [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }
    // The schedule is kept as a default value in the same store that the fetch reads. It has to be
    // saved before the fetch, or the periods would have no goal and no intended bedtime.
    void setSchedule(const PVSleepSchedule& schedule) {
        std::promise<bool> done;
        store->setDefaultValue(schedule.value(), kPVSleepScheduleDefaultsKey,
                               [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }
    // The range selects whole sleep days rather than cutting samples at its ends. Times around
    // noon UTC are 08:00 local, well inside a day that runs from 18:00 to 18:00.
    std::vector<PVSleepDay> fetch(const char* from, const char* to) {
        std::promise<std::vector<PVSleepDay>> result;
        PVSleepAnalysisUtilities::fetchSleepDays(
            store, base::DateInterval(at(from), at(to)), base::Calendar::current(),
            [&](std::vector<PVSleepDay> days, std::optional<base::Error> error) {
                EXPECT_FALSE(error);
                result.set_value(std::move(days));
            });
        return result.get_future().get();
    }

    // Declared first, so the zone is set before the store is created and stays set until the store
    // and directory members are gone.
    testing_support::ScopedTimeZone zone{"America/New_York"};
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
};

TEST_F(SleepAnalysisTest, NightsSplitAt18HoursAndAwakeTimeIsNotAsleep) {
    // New York is UTC-4 in late March: 18:00 local is 22:00Z.
    save({// The night of the 20th: in bed 22:00-06:30, asleep 22:30-02:00 and
          // 02:45-06:00, awake 02:00-02:45.
          sleepSample(0, "2024-03-20T02:00:00Z", "2024-03-20T10:30:00Z"),
          sleepSample(1, "2024-03-20T02:30:00Z", "2024-03-20T06:00:00Z"),
          sleepSample(2, "2024-03-20T06:00:00Z", "2024-03-20T06:45:00Z"),
          sleepSample(1, "2024-03-20T06:45:00Z", "2024-03-20T10:00:00Z"),
          // A nap from 12:00 to 12:30 belongs to the same day; 19:00 the
          // next evening starts the night of the 21st.
          sleepSample(1, "2024-03-20T16:00:00Z", "2024-03-20T16:30:00Z"),
          sleepSample(0, "2024-03-20T23:00:00Z", "2024-03-21T07:00:00Z")});

    const auto days = fetch("2024-03-20T12:00:00Z", "2024-03-21T12:00:00Z");
    ASSERT_EQ(days.size(), 2u);
    const PVSleepDay& night = days[0];
    EXPECT_EQ(night.startDate, at("2024-03-19T22:00:00Z"));
    EXPECT_EQ(night.endDate, at("2024-03-20T22:00:00Z"));
    // Awake in bed is still in bed, but not asleep.
    EXPECT_DOUBLE_EQ(night.inBedDuration, 8.5 * kHour);
    // The nap counts towards the day's total: 3.5 + 3.25 + 0.5 = 7.25 hours. The 45 minutes awake
    // are in none of the three parts.
    EXPECT_DOUBLE_EQ(night.asleepDuration, 3.5 * kHour + 3.25 * kHour + 0.5 * kHour);
    ASSERT_TRUE(night.primarySleepPeriod);
    const PVSleepPeriod& period = *night.primarySleepPeriod;
    // The night in bed, not the nap; the awake gap is an interruption of it.
    EXPECT_EQ(period.startDate, at("2024-03-20T02:00:00Z"));
    EXPECT_EQ(period.endDate, at("2024-03-20T10:30:00Z"));
    // The period covers the night alone, so the half hour of the nap is missing here although the
    // day's total includes it.
    EXPECT_DOUBLE_EQ(period.asleepDuration, 6.75 * kHour);
    EXPECT_DOUBLE_EQ(period.inBedDuration, 8.5 * kHour);
    EXPECT_DOUBLE_EQ(period.efficiency, 6.75 / 8.5);
    // Measured from getting into bed at 02:00Z to the first time asleep at 02:30Z.
    EXPECT_DOUBLE_EQ(period.timeToFallAsleep, 0.5 * kHour);
    EXPECT_EQ(period.numberOfInterruptions, 1);
    // Only the time awake between two times asleep counts, 06:00Z to 06:45Z. The half hour before
    // falling asleep and the half hour in bed after 10:00Z are left out.
    EXPECT_DOUBLE_EQ(period.timeAwakeDuringIntendedSleepPeriod, 0.75 * kHour);
    EXPECT_EQ(period.intendedBedtimeType, PVSleepIntendedBedtimeTypeNone);
    EXPECT_FALSE(period.isConsistent());
    EXPECT_EQ(period.asleepDurationGoal, 0);

    EXPECT_EQ(days[1].startDate, at("2024-03-20T22:00:00Z"));
    EXPECT_DOUBLE_EQ(days[1].inBedDuration, 8 * kHour);
    // Time in bed alone does not imply sleep, so this night has 8 hours in bed and none asleep.
    EXPECT_EQ(days[1].asleepDuration, 0);
}

TEST_F(SleepAnalysisTest, GapsBetweenTimesAsleepAreInterruptionsOfOnePeriod) {
    // Only the in-bed sample carries the zone. The samples of time asleep have no metadata, and
    // the period still reports Tokyo rather than the local New York.
    PVMetadata tokyo = base::Value::dictionary({{PVMetadataKeyTimeZone, "Asia/Tokyo"}});
    save({sleepSample(0, "2024-03-20T02:00:00Z", "2024-03-20T10:00:00Z", tokyo),
          sleepSample(1, "2024-03-20T02:20:00Z", "2024-03-20T05:00:00Z"),
          sleepSample(1, "2024-03-20T05:10:00Z", "2024-03-20T07:00:00Z"),
          sleepSample(1, "2024-03-20T07:30:00Z", "2024-03-20T09:30:00Z")});
    // Both ends are the same instant. A range of zero length still gives the one day that contains
    // it.
    const auto days = fetch("2024-03-20T12:00:00Z", "2024-03-20T12:00:00Z");
    ASSERT_EQ(days.size(), 1u);
    const auto& period = *days[0].primarySleepPeriod;
    EXPECT_EQ(period.startDate, at("2024-03-20T02:00:00Z"));
    EXPECT_EQ(period.numberOfInterruptions, 2);
    // No awake samples are stored here, so the gaps themselves count: 05:00Z to 05:10Z and 07:00Z
    // to 07:30Z, 10 + 30 = 40 minutes.
    EXPECT_DOUBLE_EQ(period.timeAwakeDuringIntendedSleepPeriod, 40 * 60);
    EXPECT_DOUBLE_EQ(period.timeToFallAsleep, 20 * 60);
    EXPECT_EQ(period.timeZoneName, "Asia/Tokyo");
}

TEST_F(SleepAnalysisTest, TheScheduleGivesGoalAndIntendedBedtime) {
    // Bed at 22:30, up at 6:30, 8 hours asleep wanted.
    setSchedule({22.5 * kHour, 6.5 * kHour, 8 * kHour});
    save({// 22:40 to 06:20: both ends within the tolerance.
          sleepSample(1, "2024-03-20T02:40:00Z", "2024-03-20T10:20:00Z"),
          // 23:30 to 06:30: an hour late to bed.
          sleepSample(1, "2024-03-21T03:30:00Z", "2024-03-21T10:30:00Z")});
    const auto days = fetch("2024-03-20T12:00:00Z", "2024-03-21T12:00:00Z");
    ASSERT_EQ(days.size(), 2u);
    const auto& onTime = *days[0].primarySleepPeriod;
    EXPECT_EQ(onTime.intendedBedtimeType, PVSleepIntendedBedtimeTypeSchedule);
    EXPECT_EQ(onTime.asleepDurationGoal, 8 * kHour);
    ASSERT_TRUE(onTime.intendedBedtime);
    // The bedtime of 22:30 is on the evening before the wake-up, so it falls on 19 March local
    // time, which is 02:30Z on the 20th.
    EXPECT_EQ(onTime.intendedBedtime->start, at("2024-03-20T02:30:00Z"));
    EXPECT_EQ(onTime.intendedBedtime->end(), at("2024-03-20T10:30:00Z"));
    // The offset is the intended time minus the actual one, so going to bed late is negative and
    // getting up early is positive: 22:30 - 22:40 is -10 minutes and 06:30 - 06:20 is +10.
    EXPECT_DOUBLE_EQ(onTime.startDateOffsetFromIntendedBedtime, -10 * 60);
    EXPECT_DOUBLE_EQ(onTime.endDateOffsetFromIntendedBedtime, 10 * 60);
    EXPECT_TRUE(onTime.isConsistent());

    const auto& late = *days[1].primarySleepPeriod;
    EXPECT_DOUBLE_EQ(late.startDateOffsetFromIntendedBedtime, -kHour);
    EXPECT_FALSE(late.startDateConformsToIntendedBedtime);
    EXPECT_TRUE(late.endDateConformsToIntendedBedtime);
    // Both ends have to conform. Waking at exactly 06:30 does not make up for going to bed an hour
    // late.
    EXPECT_FALSE(late.isConsistent());

    const auto analysis = PVSleepAnalysisUtilities::sleepAnalysisForSleepDays(days);
    EXPECT_EQ(analysis.consistencyCount(), 1);
    EXPECT_TRUE(analysis.containsAsleepSamples());
    // The nights last 7 h 40 min and 7 h, which makes an average of 7 h 20 min.
    EXPECT_DOUBLE_EQ(analysis.averageTimeAsleep(), (7 * kHour + 40 * 60 + 7 * kHour) / 2);
    // No time in bed was recorded, so the whole of each period is time asleep and the efficiency
    // is 1.
    EXPECT_DOUBLE_EQ(analysis.averageEfficiency(), 1);
}

TEST_F(SleepAnalysisTest, WithoutNightsEveryAverageIsZero) {
    const auto empty = PVSleepAnalysis::emptyAnalysis();
    EXPECT_TRUE(empty.sleepDays().empty());
    EXPECT_EQ(empty.averageTimeAsleep(), 0);
    EXPECT_EQ(empty.averageTimeInBed(), 0);
    EXPECT_EQ(empty.averageEfficiency(), 0);
    EXPECT_EQ(empty.consistencyCount(), 0);
    EXPECT_FALSE(empty.containsAsleepSamples());
    // Days without samples are left out of the result rather than returned with zero durations.
    EXPECT_TRUE(fetch("2024-03-20T12:00:00Z", "2024-03-22T12:00:00Z").empty());
}

TEST_F(SleepAnalysisTest, AScheduleOutOfRangeIsNone) {
    // Times are seconds from midnight: 79200 is 22:00 and 23400 is 06:30, while 90000 lies beyond
    // the 86400 of a day. The goal may be missing but not negative, both times are required, and a
    // value that is not a dictionary is rejected.
    const struct {
        base::Value value;
        bool valid;
    } rows[] = {
        {PVSleepSchedule{79200, 23400, 28800}.value(), true},
        {base::Value::dictionary({{"bedtime", 79200}, {"wakeTime", 23400}}), true},
        {base::Value::dictionary({{"bedtime", 90000}, {"wakeTime", 23400}}), false},
        {base::Value::dictionary({{"bedtime", 79200}}), false},
        {base::Value::dictionary({{"bedtime", 79200}, {"wakeTime", 23400}, {"goal", -1}}), false},
        {base::Value("22:00"), false},
    };
    for (const auto& row : rows) {
        // Adds the row's value to a failure message, since the rows have no names of their own.
        SCOPED_TRACE(row.value.description());
        EXPECT_EQ(PVSleepSchedule::fromValue(row.value).has_value(), row.valid);
    }
}

}  // namespace
}  // namespace health
