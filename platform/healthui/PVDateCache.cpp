/*
 * Keeps the midnights around today and renews them whenever the day may have changed. A time zone
 * change, a return to the foreground and a timer set for the end of today all lead to update,
 * which recomputes, sets the next timer and tells observers if the start of today moved. The
 * rolling periods keep no state and are built on startOfRollingDay. didCreate must follow
 * construction, since it starts the watching.
 */
#include "healthui/PVDateCache.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SelfReference.h"
#include "base/TimeZone.h"
#include "healthui/PVCalendarAdditions.h"
#include "ui/app/Application.h"

namespace healthui {

namespace {

// Calendar days keep the time of day across a clock change; the fallback counts 86400 seconds a
// day and does not.
base::Date addDays(const base::Calendar& calendar, base::Date date, int64_t days) {
    return calendar.dateByAddingUnit(base::CalendarUnit::Day, days, date)
        .value_or(date.addingTimeInterval(86400.0 * static_cast<double>(days)));
}

}  // namespace

// calendar_ is declared before weekendDays_, so it is ready when the weekend days are read from
// it. The midnights are valid from construction on, even before didCreate.
PVDateCache::PVDateCache(std::optional<base::Calendar> calendar)
    : calendar_(calendar ? *calendar : base::Calendar::current()),
      weekendDays_(pv_weekendDays(calendar_)) {
    recompute();
}

// The run loop was handed the timer too, so it is stopped explicitly rather than just released.
PVDateCache::~PVDateCache() {
    if (midnightTimer_)
        midnightTimer_->invalidate();
}

// Kept apart from the constructor because weak references to this object exist only once a
// shared_ptr owns it.
void PVDateCache::didCreate() {
    auto onMain = base::DispatchQueue::main();
    auto listen = [&](const char* name) {
        return base::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, onMain,
            base::weakBlock(
                this, [name = std::string(name)](const auto& self, const base::Notification&) {
                    self->update(name);
                }));
    };
    timeZoneObserver_ = listen(base::TimeZone::systemTimeZoneDidChangeNotification);
    foregroundObserver_ = listen(ui::Application::WillEnterForegroundNotification);
    scheduleMidnightTimer();
}

// Reads the clock once, so the three dates agree even if midnight passes during the call.
void PVDateCache::recompute() {
    const base::Date now = base::Date::now();
    startOfToday_ = calendar_.startOfDayForDate(now);
    endOfToday_ = addDays(calendar_, startOfToday_, 1);
    startOfYesterday_ = addDays(calendar_, startOfToday_, -1);
}

// Stops the previous timer first, so at most one is pending. It fires once, at the end of today,
// and update then sets the next one.
void PVDateCache::scheduleMidnightTimer() {
    if (midnightTimer_)
        midnightTimer_->invalidate();
    midnightTimer_ = std::make_shared<base::Timer>(
        endOfToday_, 0, false, base::weakBlock(this, [](const auto& self, base::Timer&) {
            self->update(PVDateCacheDayDidChangeNotification);
        }));
    base::RunLoop::main().addTimer(midnightTimer_, base::RunLoopMode::Common);
}

void PVDateCache::update(const std::string& notification) {
    const base::Date previousStart = startOfToday_;
    // The new zone must be in place before recompute, because the midnights depend on it.
    if (notification == base::TimeZone::systemTimeZoneDidChangeNotification)
        calendar_.setTimeZone(base::TimeZone::current());
    recompute();
    // Set again even if the day turns out to be the same, since endOfToday_ may have moved or the
    // old timer may have fired.
    scheduleMidnightTimer();
    // Returning to the foreground on the same day ends here, without a word to the observers.
    if (startOfToday_ == previousStart)
        return;
    // Holds the cache weakly, because the queued call may run after the cache is gone.
    auto tell = [weak = weak_from_this(), notification] {
        auto self = weak.lock();
        if (!self)
            return;
        for (const auto& observer : self->observers_.allObjects())
            observer->dateCacheDidUpdate(*self, notification);
    };
    if (base::DispatchQueue::isMainThread())
        tell();
    else
        base::DispatchQueue::main()->async(tell);
}

base::Date PVDateCache::oneMinuteBeforeEndOfDayMidnight() const {
    return endOfToday_.addingTimeInterval(-60.0);
}

base::Date PVDateCache::startOfRollingDay(base::Date date,
                                          PVCalendarDateTransform transform) const {
    return PVStartOfRollingDayForDate(date, calendar_, transform);
}

// Derived from the transformed start, so start and end refer to the same rolling day.
base::Date PVDateCache::endOfRollingDay(base::Date date, PVCalendarDateTransform transform) const {
    return PVEndOfRollingDayWithStart(startOfRollingDay(date, transform), calendar_);
}

// Six days back plus the day itself make seven: a day starting on the 10th gives a week starting
// on the 4th.
base::Date PVDateCache::startOfRollingWeek(base::Date date,
                                           PVCalendarDateTransform transform) const {
    return addDays(calendar_, startOfRollingDay(date, transform), -6);
}

base::Date PVDateCache::endOfRollingWeek(base::Date date, PVCalendarDateTransform transform) const {
    return endOfRollingDay(date, transform);
}

base::Date PVDateCache::startOfRollingMonth(base::Date date,
                                            PVCalendarDateTransform transform) const {
    const base::Date dayStart = startOfRollingDay(date, transform);
    const auto monthEarlier = calendar_.dateByAddingUnit(base::CalendarUnit::Month, -1, dayStart);
    // For 15 March the month earlier is 15 February, and one more day gives 16 February, so the
    // 15th is not counted twice.
    return addDays(calendar_, monthEarlier.value_or(addDays(calendar_, dayStart, -30)), 1);
}

base::Date PVDateCache::endOfRollingMonth(base::Date date,
                                          PVCalendarDateTransform transform) const {
    return endOfRollingDay(date, transform);
}

base::Date PVDateCache::startOfRollingYear(base::Date date,
                                           PVCalendarDateTransform transform) const {
    // The calendar day the transformed day stands for, then its month.
    const base::Date day =
        startOfRollingDay(date, transform)
            .addingTimeInterval(-3600.0 * static_cast<double>(transform.hourOffset));
    // Taking the hour offset out first matters at month edges: with an offset of -6, a day that
    // starts at 18:00 on 31 May becomes 1 June, and the month is June rather than May. Eleven
    // months back from June is 1 July of the year before.
    const base::Date monthStart =
        calendar_.startOfUnit(base::CalendarUnit::Month, day).value_or(day);
    const base::Date start =
        calendar_.dateByAddingUnit(base::CalendarUnit::Month, -11, monthStart).value_or(monthStart);
    // The year of a day that starts at 6 PM starts at 6 PM too.
    return calendar_.dateByAddingUnit(base::CalendarUnit::Hour, transform.hourOffset, start)
        .value_or(start);
}

// Twelve months after the start, so it is the first moment past the year rather than its last day.
base::Date PVDateCache::endOfRollingYear(base::Date date, PVCalendarDateTransform transform) const {
    const base::Date start = startOfRollingYear(date, transform);
    return calendar_.dateByAddingUnit(base::CalendarUnit::Month, 12, start)
        .value_or(start.addingTimeInterval(365.0 * 86400.0));
}

// Half-open: midnight belongs to the day it opens. Today means the day of the last update.
bool PVDateCache::isDateInToday(base::Date date) const {
    return date >= startOfToday_ && date < endOfToday_;
}

bool PVDateCache::isDateInYesterday(base::Date date) const {
    return date >= startOfYesterday_ && date < startOfToday_;
}

bool PVDateCache::isDayOfWeekNumberOnWeekend(int64_t dayOfWeek) const {
    return std::find(weekendDays_.begin(), weekendDays_.end(), dayOfWeek) != weekendDays_.end();
}

void PVDateCache::addObserver(const std::shared_ptr<PVDateCacheObserver>& observer) {
    if (observer)
        observers_.add(observer);
}

void PVDateCache::removeObserver(const std::shared_ptr<PVDateCacheObserver>& observer) {
    observers_.remove(observer);
}

}  // namespace healthui
