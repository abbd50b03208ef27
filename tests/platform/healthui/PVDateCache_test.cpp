/*
 * Checks a cache of day boundaries and the calendar arithmetic beside it. The first two tests set
 * a manual clock before making the cache, move it across midnight, then drain the main run loop,
 * because the change is looked for only after that loop has run. A recording observer reads the
 * cache back from inside its callback. The last two tests need no passing time: one runs a table
 * of rolling periods under two day starts, the other calls the transforms directly. The expected
 * boundaries are UTC midnights, so the current time zone has to agree with UTC.
 */
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/TimeZone.h"
#include "healthui/PVDateCache.h"

namespace healthui {
namespace {

// The parse result is dereferenced unchecked, so the string has to be a complete, valid ISO 8601
// time.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

class Recorder : public PVDateCacheObserver {
  public:
    void dateCacheDidUpdate(PVDateCache& cache, const std::string& notification) override {
        // Reading the cache here, not after the loop, shows that it already holds the new day when
        // it calls its observers.
        days.push_back(cache.startOfDayMidnight());
        notifications.push_back(notification);
        // The flag is sticky: one call off the main thread leaves it false whatever follows.
        onMainThread = onMainThread && base::DispatchQueue::isMainThread();
    }
    std::vector<base::Date> days;
    std::vector<std::string> notifications;
    bool onMainThread = true;
};

TEST(PVDateCache, TellsObserversWhenTheClockCrossesMidnight) {
    base::ScopedManualClock clock(at("2020-03-15T23:00:00Z"));
    auto cache = base::make<PVDateCache>();
    auto recorder = std::make_shared<Recorder>();
    cache->addObserver(recorder);
    EXPECT_EQ(cache->startOfDayMidnight(), at("2020-03-15T00:00:00Z"));
    EXPECT_EQ(cache->endOfDayMidnight(), at("2020-03-16T00:00:00Z"));
    EXPECT_EQ(cache->oneMinuteBeforeEndOfDayMidnight(), at("2020-03-15T23:59:00Z"));

    // 23:30, still the 15th, so the observer must hear nothing.
    clock->advance(30 * 60);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(recorder->days.empty());

    clock->advance(60 * 60);  // 00:30 on the 16th
    base::RunLoop::main().runUntilIdle();
    // ASSERT rather than EXPECT, since the next lines index the first element.
    ASSERT_EQ(recorder->days.size(), 1u);
    EXPECT_EQ(recorder->days[0], at("2020-03-16T00:00:00Z"));
    EXPECT_EQ(recorder->notifications[0], PVDateCacheDayDidChangeNotification);
    EXPECT_TRUE(recorder->onMainThread);
    EXPECT_TRUE(cache->isDateInToday(at("2020-03-16T08:00:00Z")));
    EXPECT_TRUE(cache->isDateInYesterday(at("2020-03-15T08:00:00Z")));

    // And again the next night: the timer is set anew each day.
    clock->advance(24 * 3600);
    // Now 00:30 on the 17th: one more midnight crossed, so one more entry.
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->days.size(), 2u);
    EXPECT_EQ(recorder->days[1], at("2020-03-17T00:00:00Z"));
}

TEST(PVDateCache, ObserversAreHeldWeakly) {
    base::ScopedManualClock clock(at("2020-03-15T23:59:00Z"));
    auto cache = base::make<PVDateCache>();
    auto recorder = std::make_shared<Recorder>();
    cache->addObserver(recorder);
    std::weak_ptr<Recorder> weak = recorder;
    // This drops the test's only strong reference; the weak pointer expires only if the cache kept
    // none of its own.
    recorder.reset();
    EXPECT_TRUE(weak.expired());
    // From 23:59 to 00:01, so midnight passes with the observer gone.
    clock->advance(120);
    base::RunLoop::main().runUntilIdle();  // no observer left to tell; nothing breaks
    EXPECT_EQ(cache->startOfDayMidnight(), at("2020-03-16T00:00:00Z"));
}

TEST(PVDateCache, RollingPeriodsUnderBothDayStarts) {
    base::ScopedManualClock clock(at("2020-03-15T12:00:00Z"));
    auto cache = base::make<PVDateCache>();
    struct Row {
        const char* name;
        // Member pointers let one loop run the day, week, month and year methods alike.
        base::Date (PVDateCache::*start)(base::Date, PVCalendarDateTransform) const;
        base::Date (PVDateCache::*end)(base::Date, PVCalendarDateTransform) const;
        PVCalendarDateTransform transform;
        const char* date;
        const char* expectedStart;
        const char* expectedEnd;
    };
    const auto none = PVCalendarDateTransformNone;
    const auto sixPM = PVCalendarDateTransformPreceding6PM;
    // Periods end with the day or month that holds the date and reach back from there: the week
    // ends at midnight on 16 March and starts seven days earlier, on the 9th. Under the 6 PM
    // start, 31 March 20:00 already counts as 1 April, so that year ends with April, at 18:00 on
    // the 30th.
    const Row rows[] = {
        {"day", &PVDateCache::startOfRollingDay, &PVDateCache::endOfRollingDay, none,
         "2020-03-15T10:00:00Z", "2020-03-15T00:00:00Z", "2020-03-16T00:00:00Z"},
        {"sleep day, morning", &PVDateCache::startOfRollingDay, &PVDateCache::endOfRollingDay,
         sixPM, "2020-03-15T10:00:00Z", "2020-03-14T18:00:00Z", "2020-03-15T18:00:00Z"},
        {"sleep day, evening", &PVDateCache::startOfRollingDay, &PVDateCache::endOfRollingDay,
         sixPM, "2020-03-15T20:00:00Z", "2020-03-15T18:00:00Z", "2020-03-16T18:00:00Z"},
        {"sleep day at 6 PM", &PVDateCache::startOfRollingDay, &PVDateCache::endOfRollingDay, sixPM,
         "2020-03-15T18:00:00Z", "2020-03-15T18:00:00Z", "2020-03-16T18:00:00Z"},
        {"week", &PVDateCache::startOfRollingWeek, &PVDateCache::endOfRollingWeek, none,
         "2020-03-15T10:00:00Z", "2020-03-09T00:00:00Z", "2020-03-16T00:00:00Z"},
        {"month", &PVDateCache::startOfRollingMonth, &PVDateCache::endOfRollingMonth, none,
         "2020-03-15T10:00:00Z", "2020-02-16T00:00:00Z", "2020-03-16T00:00:00Z"},
        {"year", &PVDateCache::startOfRollingYear, &PVDateCache::endOfRollingYear, none,
         "2020-03-15T10:00:00Z", "2019-04-01T00:00:00Z", "2020-04-01T00:00:00Z"},
        {"sleep year", &PVDateCache::startOfRollingYear, &PVDateCache::endOfRollingYear, sixPM,
         "2020-03-31T20:00:00Z", "2019-04-30T18:00:00Z", "2020-04-30T18:00:00Z"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The inner parentheses are required, as a call binds tighter than the member access
        // through a pointer.
        EXPECT_EQ(((*cache).*row.start)(at(row.date), row.transform), at(row.expectedStart));
        EXPECT_EQ(((*cache).*row.end)(at(row.date), row.transform), at(row.expectedEnd));
    }
}

TEST(PVDateCache, TransformsApplyToACalendarAndADate) {
    const base::Calendar calendar = base::Calendar::current();
    EXPECT_EQ(PVCalendarDateTransformNone(calendar, base::Date(0)), base::Date(0));
    // Midnight moves back six hours, to -21600; a day started there ends 86400 seconds later, at
    // 64800, which is 18:00.
    EXPECT_EQ(PVCalendarDateTransformPreceding6PM(calendar, base::Date(0)), base::Date(-6 * 3600));
    EXPECT_EQ(PVEndOfRollingDayWithStart(base::Date(-6 * 3600), calendar), base::Date(18 * 3600));
}

}  // namespace
}  // namespace healthui
