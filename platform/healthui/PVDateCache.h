#pragma once
// The calendar periods every chart and current value is computed in: today's
// midnights, and the rolling day, week, month and year around a date under a
// day-start transform. It watches the clock: when the day changes (midnight
// passes, the time zone changes, the app returns to the foreground on another
// day) it tells its observers, always on the main thread. Made and used on the
// main thread.
//
// Rolling periods end with the date's day: the week is the seven days up to
// it, the month the days since the same day of the previous month, the year
// the twelve calendar months up to the end of the date's month.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/ObserverToken.h"
#include "base/Timer.h"
#include "base/WeakSet.h"
#include "healthui/PVCalendarDateTransform.h"

namespace healthui {

class PVDateCache;

inline constexpr const char* PVDateCacheDayDidChangeNotification = "PVDateCacheDayDidChange";

class PVDateCacheObserver {
  public:
    virtual ~PVDateCacheObserver() = default;
    // notification: the name of what made the cache look again.
    virtual void dateCacheDidUpdate(PVDateCache& dateCache, const std::string& notification) = 0;
};

class PVDateCache : public std::enable_shared_from_this<PVDateCache> {
  public:
    // The current calendar unless one is given.
    explicit PVDateCache(std::optional<base::Calendar> calendar = std::nullopt);
    void didCreate();
    ~PVDateCache();
    PVDateCache(const PVDateCache&) = delete;
    PVDateCache& operator=(const PVDateCache&) = delete;

    const base::Calendar& calendar() const { return calendar_; }

    // Today, as of the last update.
    base::Date startOfDayMidnight() const { return startOfToday_; }
    base::Date endOfDayMidnight() const { return endOfToday_; }
    base::Date oneMinuteBeforeEndOfDayMidnight() const;
    base::Date startOfYesterdayMidnight() const { return startOfYesterday_; }

    base::Date startOfRollingDay(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date endOfRollingDay(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date startOfRollingWeek(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date endOfRollingWeek(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date startOfRollingMonth(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date endOfRollingMonth(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date startOfRollingYear(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;
    base::Date endOfRollingYear(
        base::Date date,
        PVCalendarDateTransform transform = PVCalendarDateTransformNone) const;

    bool isDateInToday(base::Date date) const;
    bool isDateInYesterday(base::Date date) const;
    // Whether the weekday number (1 = Sunday) is a weekend day of the calendar.
    bool isDayOfWeekNumberOnWeekend(int64_t dayOfWeek) const;

    // Observers are held weakly and told on the main thread.
    void addObserver(const std::shared_ptr<PVDateCacheObserver>& observer);
    void removeObserver(const std::shared_ptr<PVDateCacheObserver>& observer);

    // Looks at the clock again; observers hear of it when the day changed.
    void update(const std::string& notification);

  private:
    void recompute();
    void scheduleMidnightTimer();

    base::Calendar calendar_;
    base::Date startOfToday_;
    base::Date endOfToday_;
    base::Date startOfYesterday_;
    std::vector<int> weekendDays_;
    std::shared_ptr<base::Timer> midnightTimer_;
    std::shared_ptr<base::ObserverToken> timeZoneObserver_;
    std::shared_ptr<base::ObserverToken> foregroundObserver_;
    base::WeakSet<PVDateCacheObserver> observers_;
};

}  // namespace healthui
