/*
 * Does calendar arithmetic on top of ICU: turns dates into components and back, measures and steps
 * units, finds where units begin and end, searches for matching dates and lists locale names. A
 * Calendar points to a State shared with its copies; setters build a new State through mutate()
 * instead of changing the shared one. Calculations borrow a mutable ICU calendar through Lease,
 * which needs a time or cleared fields before it is read. ICU keeps whole milliseconds and int32
 * fields, so fractions are carried beside it and larger values are refused.
 */
#include "base/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "base/Assert.h"
#include "base/IcuSupport.h"

namespace base {

namespace {

// Starts at 1, so the 0 of a State that has not been rebuilt never equals a number given out.
// Atomic because calendars may be built on several threads at once.
std::atomic<uint64_t> nextGeneration{1};

bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Quarter and Nanosecond have no ICU field here, and Calendar and TimeZone are not numbers; they
// give nullopt, and callers deal with them separately.
std::optional<UCalendarDateFields> fieldFor(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::Era:
            return UCAL_ERA;
        case CalendarUnit::Year:
            return UCAL_YEAR;
        case CalendarUnit::Month:
            return UCAL_MONTH;
        case CalendarUnit::Day:
            return UCAL_DATE;
        case CalendarUnit::Hour:
            return UCAL_HOUR_OF_DAY;
        case CalendarUnit::Minute:
            return UCAL_MINUTE;
        case CalendarUnit::Second:
            return UCAL_SECOND;
        case CalendarUnit::Weekday:
            return UCAL_DAY_OF_WEEK;
        case CalendarUnit::WeekdayOrdinal:
            return UCAL_DAY_OF_WEEK_IN_MONTH;
        case CalendarUnit::WeekOfMonth:
            return UCAL_WEEK_OF_MONTH;
        case CalendarUnit::WeekOfYear:
            return UCAL_WEEK_OF_YEAR;
        case CalendarUnit::YearForWeekOfYear:
            return UCAL_YEAR_WOY;
        default:
            return std::nullopt;
    }
}

// Size order of units, for "smaller than" tests; equal for units that measure alike.
int magnitude(CalendarUnit unit) {
    // Only the order matters, not the distances. Equal ranks, as for Day and Weekday, make neither
    // unit smaller than the other, and 0 marks what cannot be measured.
    switch (unit) {
        case CalendarUnit::Era:
            return 10;
        case CalendarUnit::Year:
        case CalendarUnit::YearForWeekOfYear:
            return 9;
        case CalendarUnit::Quarter:
            return 8;
        case CalendarUnit::Month:
            return 7;
        case CalendarUnit::WeekOfMonth:
        case CalendarUnit::WeekOfYear:
            return 6;
        case CalendarUnit::Day:
        case CalendarUnit::Weekday:
        case CalendarUnit::WeekdayOrdinal:
            return 5;
        case CalendarUnit::Hour:
            return 4;
        case CalendarUnit::Minute:
            return 3;
        case CalendarUnit::Second:
            return 2;
        case CalendarUnit::Nanosecond:
            return 1;
        default:
            return 0;
    }
}

// The units that hold a number, which loops test one by one against a mask. Calendar and TimeZone
// are left out and copied separately.
constexpr CalendarUnit kNumericUnits[] = {
    CalendarUnit::Era,
    CalendarUnit::Year,
    CalendarUnit::Quarter,
    CalendarUnit::Month,
    CalendarUnit::WeekOfYear,
    CalendarUnit::WeekOfMonth,
    CalendarUnit::YearForWeekOfYear,
    CalendarUnit::Day,
    CalendarUnit::Weekday,
    CalendarUnit::WeekdayOrdinal,
    CalendarUnit::Hour,
    CalendarUnit::Minute,
    CalendarUnit::Second,
    CalendarUnit::Nanosecond,
};

// ICU's get() first works out fields still pending from earlier set() calls, so a read can change
// the calendar's inner state. A failure is not reported to the caller.
int32_t get(const icu::Calendar& cal, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    return cal.get(field, status);
}

// The sub-millisecond part that ICU's integral milliseconds would drop.
double subMillisecond(UDate udate) {
    // floor() rather than truncation keeps the remainder at or above zero before 1970: for -0.25
    // ms it is 0.75, beside a whole part of -1.
    return udate - std::floor(udate);
}

}  // namespace

// What a Calendar shares with its copies. The two optionals hold only explicit choices; when
// empty, the locale's own week rules apply. The prototype is set up once and then cloned or asked
// for its settings and limits, never moved to a date.
struct Calendar::State {
    std::string identifier;
    Locale locale;
    TimeZone zone;
    std::optional<int> firstWeekday;
    std::optional<int> minimumDays;
    std::unique_ptr<icu::Calendar> prototype;
    uint64_t generation = 0;

    State() = default;
    // Copies the settings but neither the prototype nor the generation, so rebuild() must follow
    // before the copy is used.
    State(const State& other)
        : identifier(other.identifier),
          locale(other.locale),
          zone(other.zone),
          firstWeekday(other.firstWeekday),
          minimumDays(other.minimumDays) {}

    void rebuild() {
        icu::Locale icuLocale = icuLocaleWithCalendar(locale, identifier);
        UErrorCode status = U_ZERO_ERROR;
        prototype.reset(icu::Calendar::createInstance(zone.createICUTimeZone(), icuLocale, status));
        // An unusable locale falls back to the root one. A new zone object is made because
        // createInstance() takes ownership of the first even when it fails.
        if (U_FAILURE(status) || !prototype) {
            status = U_ZERO_ERROR;
            prototype.reset(icu::Calendar::createInstance(zone.createICUTimeZone(),
                                                          icu::Locale::getRoot(), status));
        }
        BASE_ASSERT(prototype != nullptr);
        // Records the type ICU really made, which may differ from the one asked for; later
        // comparisons with kGregorian or kChinese rely on this.
        identifier = prototype->getType();
        if (firstWeekday)
            prototype->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
        if (minimumDays)
            prototype->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*minimumDays));
        // Lenient calendars carry excess over, so day 32 of January becomes 1 February.
        // datesMatchingComponents() reads such results back to reject them.
        prototype->setLenient(true);
        // A new number for each build keeps pooled calendars with older settings from being picked
        // up for this state.
        generation = nextGeneration++;
    }
};

// A working ICU calendar for one operation, taken from a small per-thread pool
// (ICU calendars hold mutable state; cloning one per call costs more than the call).
class Calendar::Lease {
  public:
    // Takes the newest pooled calendar of the same generation, or clones the prototype. The
    // calendar still holds the fields its last user left, so a caller must call setTime() or
    // clear() before reading it. A second lease taken meanwhile gets another calendar, because
    // this one has left the pool.
    explicit Lease(const State& state) : generation_(state.generation) {
        auto& items = pool();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->first == generation_) {
                calendar_ = std::move(it->second);
                items.erase(std::next(it).base());
                break;
            }
        }
        if (!calendar_)
            calendar_.reset(state.prototype->clone());
        // Set on each lease, as a pooled calendar may come back with other choices: the first of
        // two repeated times, and for a skipped time the offset before the change.
        calendar_->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        calendar_->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    }
    ~Lease() {
        auto& items = pool();
        items.emplace_back(generation_, std::move(calendar_));
        // Beyond eight, the entry returned longest ago goes, which is also how calendars of
        // replaced states leave the pool.
        if (items.size() > 8)
            items.erase(items.begin());
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    icu::Calendar& operator*() { return *calendar_; }
    icu::Calendar* operator->() { return calendar_.get(); }

    // Sets the time, dropping what ICU cannot keep; returns that remainder in ms.
    double setTime(Date date) {
        UDate udate = toUDate(date);
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(std::floor(udate), status);
        return subMillisecond(udate);
    }
    std::optional<Date> time(double extraMs = 0) {
        UErrorCode status = U_ZERO_ERROR;
        UDate udate = calendar_->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        return dateFromUDate(udate + extraMs);
    }

  private:
    static std::vector<std::pair<uint64_t, std::unique_ptr<icu::Calendar>>>& pool() {
        thread_local std::vector<std::pair<uint64_t, std::unique_ptr<icu::Calendar>>> items;
        return items;
    }

    uint64_t generation_;
    std::unique_ptr<icu::Calendar> calendar_;
};

namespace {

// Midnight of the calendar's current day; with a gap at midnight, the gap's end.
void truncateToDay(icu::Calendar& cal) {
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    // Setting fields only marks them; the time is worked out at getTime() below, so the wall-time
    // options must be in place before it and can be put back after it.
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    UErrorCode status = U_ZERO_ERROR;
    cal.getTime(status);  // resolve now, under these options
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
}

// Back to the first day of the week (by the calendar's first weekday), at its start.
void truncateToWeek(icu::Calendar& cal) {
    truncateToDay(cal);
    // Days since the week began. With Sunday as 1 and Monday, 2, as first weekday, a Sunday gives
    // (1 - 2 + 7) % 7 = 6.
    int back = (get(cal, UCAL_DAY_OF_WEEK) - static_cast<int>(cal.getFirstDayOfWeek()) + 7) % 7;
    if (back) {
        UErrorCode status = U_ZERO_ERROR;
        cal.add(UCAL_DATE, -back, status);
        // add() keeps the clock time, so if midnight was skipped and the day began at 01:00, the
        // earlier day must be cut back to its own start.
        truncateToDay(cal);
    }
}

}  // namespace

Calendar::Calendar(const std::string& identifier) {
    auto state = std::make_shared<State>();
    state->identifier = identifier;
    state->locale = Locale(Locale::current().identifier());
    state->zone = TimeZone::current();
    state->rebuild();
    state_ = std::move(state);
}

Calendar Calendar::current() {
    return Calendar(Locale::current().calendarIdentifier());
}

// Builds a new state and swaps it in, so copies of this Calendar that share the old one are
// unaffected. Each call creates an ICU calendar, so setters are not cheap.
void Calendar::mutate(const std::function<void(State&)>& change) {
    auto state = std::make_shared<State>(*state_);
    change(*state);
    state->rebuild();
    state_ = std::move(state);
}

std::string Calendar::identifier() const {
    return state_->identifier;
}
Locale Calendar::locale() const {
    return state_->locale;
}
TimeZone Calendar::timeZone() const {
    return state_->zone;
}
int Calendar::firstWeekday() const {
    return static_cast<int>(state_->prototype->getFirstDayOfWeek());
}
int Calendar::minimumDaysInFirstWeek() const {
    return state_->prototype->getMinimalDaysInFirstWeek();
}

void Calendar::setLocale(const Locale& locale) {
    mutate([&](State& s) { s.locale = Locale(locale.identifier()); });
}

void Calendar::setTimeZone(const TimeZone& zone) {
    if (zone == state_->zone)
        return;
    mutate([&](State& s) { s.zone = zone; });
}

void Calendar::setFirstWeekday(int weekday) {
    BASE_ASSERT(weekday >= 1 && weekday <= 7);
    mutate([&](State& s) { s.firstWeekday = weekday; });
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
    BASE_ASSERT(days >= 1 && days <= 7);
    mutate([&](State& s) { s.minimumDays = days; });
}

int64_t Calendar::component(CalendarUnit unit, Date date) const {
    return components(unit, date).value(unit).value_or(0);
}

DateComponents Calendar::components(CalendarUnit units, Date date) const {
    DateComponents result;
    Lease cal(*state_);
    cal.setTime(date);
    for (CalendarUnit unit : kNumericUnits) {
        if (!hasUnits(units, unit))
            continue;
        if (unit == CalendarUnit::Month) {
            result.setMonth(get(*cal, UCAL_MONTH) + 1);
            // Only lunisolar calendars have leap months worth a flag.
            if (state_->identifier == kChinese || state_->identifier == "dangi")
                result.setLeapMonth(get(*cal, UCAL_IS_LEAP_MONTH) != 0);
        } else if (unit == CalendarUnit::Quarter) {
            // ICU months count from 0: August is 7, and 7 / 3 + 1 is quarter 3.
            result.setQuarter(get(*cal, UCAL_MONTH) / 3 + 1);
        } else if (unit == CalendarUnit::Nanosecond) {
            // Taken from the date itself, since the leased calendar holds whole milliseconds.
            // Rounding can give a full 1,000,000,000 just below the next second; the cap keeps the
            // value within its range.
            double unix = date.timeIntervalSince1970();
            auto nanos = static_cast<int64_t>(std::llround((unix - std::floor(unix)) * 1e9));
            result.setNanosecond(std::min<int64_t>(nanos, 999'999'999));
        } else if (auto field = fieldFor(unit)) {
            result.setValue(get(*cal, *field), unit);
        }
    }
    if (hasUnits(units, CalendarUnit::Calendar))
        result.setCalendar(*this);
    if (hasUnits(units, CalendarUnit::TimeZone))
        result.setTimeZone(state_->zone);
    return result;
}

DateComponents Calendar::componentsInTimeZone(const TimeZone& zone, Date date) const {
    Calendar inZone = *this;
    inZone.setTimeZone(zone);
    CalendarUnit all = CalendarUnit::None;
    for (CalendarUnit unit : kNumericUnits)
        all |= unit;
    return inZone.components(all | CalendarUnit::Calendar | CalendarUnit::TimeZone, date);
}

// Measures from the largest unit down. Each fieldDifference() moves the calendar towards the
// target by what it counted, so the next unit sees only the rest, and the order of these tests
// matters. From 1 January to 15 March, Month and Day give 2 and 14; Day alone gives 73 in a common
// year. The values are negative when the second date is the earlier one.
DateComponents Calendar::components(CalendarUnit units, Date from, Date to, uint32_t) const {
    DateComponents result;
    Lease cal(*state_);
    double extra = cal.setTime(from);
    // The target loses the same fraction that setTime() dropped from the start, so whole units
    // come out right. From 0.7 ms to 1000.2 ms the span is 999.5 ms, which is no full second;
    // unshifted, it would count as one.
    UDate target = toUDate(to) - extra;
    UErrorCode status = U_ZERO_ERROR;
    auto difference = [&](UCalendarDateFields field) {
        status = U_ZERO_ERROR;
        int32_t d = cal->fieldDifference(target, field, status);
        return U_SUCCESS(status) ? d : 0;
    };
    if (hasUnits(units, CalendarUnit::Era))
        result.setEra(difference(UCAL_ERA));
    if (hasUnits(units, CalendarUnit::Year))
        result.setYear(difference(UCAL_YEAR));
    if (hasUnits(units, CalendarUnit::YearForWeekOfYear))
        result.setYearForWeekOfYear(difference(UCAL_YEAR_WOY));
    if (hasUnits(units, CalendarUnit::Quarter)) {
        // Counting on a clone leaves the real calendar in place, which then moves by whole
        // quarters only. A span of 8 months gives 2 quarters and a move of 6 months, leaving 2 for
        // Month.
        std::unique_ptr<icu::Calendar> probe(cal->clone());
        status = U_ZERO_ERROR;
        int32_t quarters = probe->fieldDifference(target, UCAL_MONTH, status) / 3;
        status = U_ZERO_ERROR;
        cal->add(UCAL_MONTH, quarters * 3, status);
        result.setQuarter(quarters);
    }
    if (hasUnits(units, CalendarUnit::Month))
        result.setMonth(difference(UCAL_MONTH));
    if (hasUnits(units, CalendarUnit::WeekOfYear))
        result.setWeekOfYear(difference(UCAL_WEEK_OF_YEAR));
    if (hasUnits(units, CalendarUnit::WeekOfMonth))
        result.setWeekOfMonth(difference(UCAL_WEEK_OF_MONTH));
    if (hasUnits(units, CalendarUnit::Day))
        result.setDay(difference(UCAL_DATE));
    if (hasUnits(units, CalendarUnit::Hour))
        result.setHour(difference(UCAL_HOUR_OF_DAY));
    if (hasUnits(units, CalendarUnit::Minute))
        result.setMinute(difference(UCAL_MINUTE));
    if (hasUnits(units, CalendarUnit::Second))
        result.setSecond(difference(UCAL_SECOND));
    if (hasUnits(units, CalendarUnit::Nanosecond)) {
        status = U_ZERO_ERROR;
        double rest = (target - cal->getTime(status) + extra) / 1000.0;
        result.setNanosecond(static_cast<int64_t>(std::llround(rest * 1e9)));
    }
    if (hasUnits(units, CalendarUnit::Calendar))
        result.setCalendar(*this);
    if (hasUnits(units, CalendarUnit::TimeZone))
        result.setTimeZone(state_->zone);
    return result;
}

namespace {

enum class WallTime { First, Last, NextValid };

// Sets the calendar from components, as the platform orders them so that ICU's
// "most recently set field wins" resolves the same way. False when a value cannot
// be held.
bool applyComponents(icu::Calendar& cal, const DateComponents& c) {
    // Removes the fields left by the lease's last user; what is not set below then takes ICU's
    // default.
    cal.clear();
    auto set = [&](UCalendarDateFields field, std::optional<int64_t> v, int64_t offset = 0) {
        if (!v)
            return true;
        if (!fitsInt32(*v + offset))
            return false;
        cal.set(field, static_cast<int32_t>(*v + offset));
        return true;
    };
    bool ok = true;
    ok &= set(UCAL_ERA, c.era());
    // Without either kind of year, the year is 1. With only a week-based year, UCAL_YEAR stays
    // unset so that the two do not compete.
    if (!c.year() && !c.yearForWeekOfYear()) {
        cal.set(UCAL_YEAR, 1);
    } else {
        ok &= set(UCAL_YEAR, c.year());
    }
    // A quarter counts only when no month is given: quarter 3 sets (3 - 1) * 3 = 6, July in ICU's
    // numbering.
    if (c.quarter() && !c.month())
        ok &= set(UCAL_MONTH, (*c.quarter() - 1) * 3);
    ok &= set(UCAL_MONTH, c.month(), -1);
    if (c.isLeapMonth())
        cal.set(UCAL_IS_LEAP_MONTH, *c.isLeapMonth() ? 1 : 0);
    ok &= set(UCAL_DATE, c.day());
    ok &= set(UCAL_HOUR_OF_DAY, c.hour());
    ok &= set(UCAL_MINUTE, c.minute());
    ok &= set(UCAL_SECOND, c.second());
    ok &= set(UCAL_WEEK_OF_YEAR, c.weekOfYear());
    ok &= set(UCAL_WEEK_OF_MONTH, c.weekOfMonth());
    ok &= set(UCAL_YEAR_WOY, c.yearForWeekOfYear());
    ok &= set(UCAL_DAY_OF_WEEK, c.weekday());
    ok &= set(UCAL_DAY_OF_WEEK_IN_MONTH, c.weekdayOrdinal());
    return ok;
}

std::optional<Date> resolveFields(icu::Calendar& cal,
                                  const DateComponents& c,
                                  WallTime repeated,
                                  WallTime skipped) {
    if (!applyComponents(cal, c))
        return std::nullopt;
    // The options take effect when getTime() resolves the fields, and are reset before the status
    // is checked, so a failure also leaves the calendar as Lease set it up.
    cal.setRepeatedWallTimeOption(repeated == WallTime::Last ? UCAL_WALLTIME_LAST
                                                             : UCAL_WALLTIME_FIRST);
    cal.setSkippedWallTimeOption(skipped == WallTime::NextValid ? UCAL_WALLTIME_NEXT_VALID
                                 : skipped == WallTime::First   ? UCAL_WALLTIME_FIRST
                                                                : UCAL_WALLTIME_LAST);
    UErrorCode status = U_ZERO_ERROR;
    UDate udate = cal.getTime(status);
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    if (U_FAILURE(status))
        return std::nullopt;
    // Added afterwards because ICU's smallest field is the millisecond.
    double nanos = c.nanosecond() ? static_cast<double>(*c.nanosecond()) / 1e9 : 0.0;
    return dateFromUDate(udate).addingTimeInterval(nanos);
}

// ICU reads "week 1 of year Y" as the week 1 that ends year Y even when the month says
// January; when a week of the year comes with a year but no week-based year, the week-based
// year that agrees with the year and month given is chosen instead.
std::optional<Date> resolve(icu::Calendar& cal,
                            const DateComponents& c,
                            WallTime repeated,
                            WallTime skipped = WallTime::Last) {
    if (c.weekOfYear() && c.year() && !c.yearForWeekOfYear() && !c.day() && fitsInt32(*c.year())) {
        // With weeks from Monday and four minimum days, take year 2025, week 1, weekday 2: delta 0
        // gives 30 December 2024, the wrong year; delta 1 gives 29 December 2025, which is
        // returned. If no delta fits, the components are resolved as they stand below.
        for (int64_t delta : {0, 1, -1}) {
            DateComponents weekBased = c;
            weekBased.setYearForWeekOfYear(*c.year() + delta);
            auto date = resolveFields(cal, weekBased, repeated, skipped);
            if (!date)
                continue;
            bool sameYear = get(cal, UCAL_YEAR) == *c.year();
            bool sameMonth = !c.month() || get(cal, UCAL_MONTH) + 1 == *c.month();
            if (sameYear && sameMonth)
                return date;
        }
    }
    return resolveFields(cal, c, repeated, skipped);
}

}  // namespace

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const {
    // Another zone is handled by a copy of the calendar set to it; the components then go in
    // without a zone, so the call recurses once.
    if (components.timeZone() && !(*components.timeZone() == state_->zone)) {
        Calendar inZone = *this;
        inZone.setTimeZone(*components.timeZone());
        DateComponents plain = components;
        plain.setTimeZone(std::nullopt);
        return inZone.dateFromComponents(plain);
    }
    Lease cal(*state_);
    return resolve(*cal, components, WallTime::First);
}

// Returns none, one or two dates, earliest first. Resolving with both policies finds the two
// instants of a time the clocks repeat; other times give the same date twice, and the second is
// not added.
std::vector<Date> Calendar::datesMatchingComponents(const DateComponents& components) const {
    if (components.timeZone() && !(*components.timeZone() == state_->zone)) {
        Calendar inZone = *this;
        inZone.setTimeZone(*components.timeZone());
        DateComponents plain = components;
        plain.setTimeZone(std::nullopt);
        return inZone.datesMatchingComponents(plain);
    }
    std::vector<Date> dates;
    {
        Lease cal(*state_);
        for (WallTime policy : {WallTime::First, WallTime::Last}) {
            auto date = resolve(*cal, components, policy);
            if (date && std::find(dates.begin(), dates.end(), *date) == dates.end())
                dates.push_back(*date);
        }
    }
    // Reads each date back, which drops those that ICU moved: 30 February comes back as 1 or 2
    // March, and 02:30 in a skipped hour as 03:30. The inner scope has already returned its
    // calendar to the pool for these calls.
    std::erase_if(dates, [&](Date date) { return !dateMatchesComponents(date, components); });
    std::sort(dates.begin(), dates.end());
    return dates;
}

bool Calendar::dateMatchesComponents(Date date, const DateComponents& wanted) const {
    if (wanted.timeZone() && !(*wanted.timeZone() == state_->zone)) {
        Calendar inZone = *this;
        inZone.setTimeZone(*wanted.timeZone());
        return inZone.dateMatchesComponents(date, wanted);
    }
    CalendarUnit units = wanted.setUnits();
    DateComponents actual = components(units, date);
    for (CalendarUnit unit : kNumericUnits) {
        if (!hasUnits(units, unit))
            continue;
        auto want = wanted.value(unit);
        auto have = actual.value(unit);
        if (!want || !have)
            return false;
        if (unit == CalendarUnit::Nanosecond) {
            // Times are floating-point seconds, so the fraction read back may be slightly off; a
            // difference of up to 1000 ns still matches.
            if (std::llabs(*want - *have) > 1000)
                return false;
        } else if (*want != *have) {
            return false;
        }
    }
    // Compared apart from the numbers, because a leap month repeats the number of the month before
    // it. A calendar that reports no flag counts as not leap.
    if (wanted.isLeapMonth() && actual.isLeapMonth().value_or(false) != *wanted.isLeapMonth())
        return false;
    return true;
}

// Adds from the largest unit to the smallest, each step starting from the last one's result. 30
// January plus 1 month and 1 day goes by 28 February to 1 March in a common year; days first would
// end on 28 February.
std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& c,
                                                     Date date,
                                                     uint32_t options) const {
    Lease cal(*state_);
    double extra = cal.setTime(date);
    bool wrap = options & WrapComponents;
    bool ok = true;
    auto apply = [&](UCalendarDateFields field, std::optional<int64_t> v, int64_t factor = 1) {
        if (!v || *v == 0)
            return;
        int64_t amount = *v * factor;
        if (!fitsInt32(amount)) {
            ok = false;
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        // roll() changes one field without carrying into larger ones: 31 December rolled by one
        // month is 31 January of the same year, while add() gives the next year.
        if (wrap) {
            cal->roll(field, static_cast<int32_t>(amount), status);
        } else {
            cal->add(field, static_cast<int32_t>(amount), status);
        }
        if (U_FAILURE(status))
            ok = false;
    };
    apply(UCAL_ERA, c.era());
    apply(UCAL_YEAR, c.year());
    apply(UCAL_YEAR_WOY, c.yearForWeekOfYear());
    apply(UCAL_MONTH, c.quarter(), 3);
    apply(UCAL_MONTH, c.month());
    apply(UCAL_WEEK_OF_YEAR, c.weekOfYear());
    apply(UCAL_WEEK_OF_MONTH, c.weekOfMonth());
    apply(UCAL_DAY_OF_WEEK_IN_MONTH, c.weekdayOrdinal());
    apply(UCAL_DATE, c.day());
    apply(UCAL_DAY_OF_WEEK, c.weekday());
    apply(UCAL_HOUR_OF_DAY, c.hour());
    apply(UCAL_MINUTE, c.minute());
    apply(UCAL_SECOND, c.second());
    if (!ok)
        return std::nullopt;
    // Puts back the fraction of a millisecond that setTime() took off, so that it is not lost.
    auto result = cal.time(extra);
    if (result && c.nanosecond()) {
        result = result->addingTimeInterval(static_cast<double>(*c.nanosecond()) / 1e9);
    }
    return result;
}

std::optional<Date> Calendar::dateByAddingUnit(CalendarUnit unit,
                                               int64_t value,
                                               Date date,
                                               uint32_t options) const {
    DateComponents c;
    c.setValue(value, unit);
    return dateByAddingComponents(c, date, options);
}

std::optional<Date> Calendar::dateBySettingHour(int hour,
                                                int minute,
                                                int second,
                                                Date date,
                                                uint32_t options) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Keeps the date's day and drops its fraction of a second. In a lunisolar calendar the Month
    // unit brings the leap flag along, so the day stays in the right month.
    DateComponents c = components(
        CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, date);
    c.setHour(hour);
    c.setMinute(minute);
    c.setSecond(second);
    // A strict match refuses a skipped time, for which the list is empty. Otherwise 02:30, where
    // 02:00 to 03:00 is skipped, becomes 03:30.
    if (options & MatchStrictly) {
        auto dates = datesMatchingComponents(c);
        if (dates.empty())
            return std::nullopt;
        return (options & MatchLast) ? dates.back() : dates.front();
    }
    return dateFromComponents(c);
}

Date Calendar::startOfDayForDate(Date date) const {
    Lease cal(*state_);
    cal.setTime(date);
    truncateToDay(*cal);
    return cal.time().value_or(date);
}

std::optional<DateInterval> Calendar::rangeOfUnit(CalendarUnit unit, Date date) const {
    Lease cal(*state_);
    double extra = cal.setTime(date);
    UErrorCode status = U_ZERO_ERROR;
    // Cuts back to the unit's start, steps one unit on and cuts again, because the step keeps the
    // clock time and may land after the next start. The end is where the next unit begins, so a
    // day can last 23 or 25 hours.
    auto startAndNext = [&](auto truncate, UCalendarDateFields step,
                            int32_t amount) -> std::optional<DateInterval> {
        truncate(*cal);
        auto start = cal.time();
        status = U_ZERO_ERROR;
        cal->add(step, amount, status);
        truncate(*cal);
        auto end = cal.time();
        if (!start || !end || U_FAILURE(status) || *end < *start)
            return std::nullopt;
        return DateInterval(*start, *end);
    };
    // Hours, minutes and seconds are given a fixed length, so the start is found by subtraction:
    // 10:20:30 lies 1230 s into its hour. Setting the minute to 0 instead would move a time in the
    // second of two repeated hours into the first.
    auto fixed = [&](double seconds, double intoUnit) -> std::optional<DateInterval> {
        Date start = date.addingTimeInterval(-intoUnit);
        return DateInterval(start, seconds);
    };
    switch (unit) {
        case CalendarUnit::Day:
        case CalendarUnit::Weekday:
        case CalendarUnit::WeekdayOrdinal:
            return startAndNext(truncateToDay, UCAL_DATE, 1);
        case CalendarUnit::WeekOfMonth:
        case CalendarUnit::WeekOfYear:
            return startAndNext(truncateToWeek, UCAL_DATE, 7);
        case CalendarUnit::Month:
            return startAndNext(
                [](icu::Calendar& c) {
                    c.set(UCAL_DATE, 1);
                    truncateToDay(c);
                },
                UCAL_MONTH, 1);
        case CalendarUnit::Quarter:
            return startAndNext(
                [](icu::Calendar& c) {
                    // Month and day are both set before anything resolves them. Resolved in
                    // between, 31 May would become 31 April, which ICU reads as 1 May.
                    c.set(UCAL_MONTH, get(c, UCAL_MONTH) / 3 * 3);
                    c.set(UCAL_DATE, 1);
                    truncateToDay(c);
                },
                UCAL_MONTH, 3);
        case CalendarUnit::Year:
            return startAndNext(
                [](icu::Calendar& c) {
                    c.set(UCAL_DAY_OF_YEAR, 1);
                    truncateToDay(c);
                },
                UCAL_YEAR, 1);
        case CalendarUnit::YearForWeekOfYear:
            return startAndNext(
                [](icu::Calendar& c) {
                    // The week-based year is read before clear() wipes it. The result is the first
                    // day of week 1, which may fall in the calendar year before: 30 December 2024
                    // for 2025, with weeks from Monday and four minimum days.
                    int32_t year = get(c, UCAL_YEAR_WOY);
                    c.clear();
                    c.set(UCAL_YEAR_WOY, year);
                    c.set(UCAL_WEEK_OF_YEAR, 1);
                    c.set(UCAL_DAY_OF_WEEK, c.getFirstDayOfWeek());
                    truncateToDay(c);
                },
                UCAL_YEAR_WOY, 1);
        case CalendarUnit::Hour:
            return fixed(3600, get(*cal, UCAL_MINUTE) * 60.0 + get(*cal, UCAL_SECOND) +
                                   (get(*cal, UCAL_MILLISECOND) + extra) / 1000.0);
        case CalendarUnit::Minute:
            return fixed(60,
                         get(*cal, UCAL_SECOND) + (get(*cal, UCAL_MILLISECOND) + extra) / 1000.0);
        case CalendarUnit::Second:
            return fixed(1, (get(*cal, UCAL_MILLISECOND) + extra) / 1000.0);
        default:
            return std::nullopt;
    }
}

std::optional<Date> Calendar::startOfUnit(CalendarUnit unit, Date date) const {
    auto interval = rangeOfUnit(unit, date);
    if (!interval)
        return std::nullopt;
    return interval->start;
}

// Gives the first value and the count of the smaller unit within the larger one that holds the
// date, or nullopt for pairs not handled below. Clock units get their nominal range, so a 23-hour
// day still has 24 hours.
std::optional<Calendar::Range> Calendar::rangeOfUnit(CalendarUnit smaller,
                                                     CalendarUnit larger,
                                                     Date date) const {
    if (magnitude(smaller) == 0 || magnitude(larger) == 0 ||
        magnitude(smaller) >= magnitude(larger))
        return std::nullopt;
    Lease cal(*state_);
    cal.setTime(date);
    UErrorCode status = U_ZERO_ERROR;
    // Turns ICU's lowest and highest value for this date into a start and a length: 1 and 29 for
    // days in February 2024 become {1, 29}. The offset shifts months, which ICU counts from 0.
    auto actual = [&](UCalendarDateFields field, int64_t offset = 0) -> Range {
        status = U_ZERO_ERROR;
        int64_t lo = cal->getActualMinimum(field, status);
        int64_t hi = cal->getActualMaximum(field, status);
        return {lo + offset, hi - lo + 1};
    };
    bool inWeek = larger == CalendarUnit::WeekOfMonth || larger == CalendarUnit::WeekOfYear;
    switch (smaller) {
        case CalendarUnit::Hour:
            return Range{0, 24};
        case CalendarUnit::Minute:
        case CalendarUnit::Second:
            return Range{0, 60};
        case CalendarUnit::Nanosecond:
            return Range{0, 1'000'000'000};
        case CalendarUnit::Weekday:
            return Range{1, 7};
        case CalendarUnit::Day:
            if (larger == CalendarUnit::Month)
                return actual(UCAL_DATE);
            if (larger == CalendarUnit::Year)
                return actual(UCAL_DAY_OF_YEAR);
            if (larger == CalendarUnit::Quarter) {
                auto quarter = rangeOfUnit(CalendarUnit::Quarter, date);
                if (!quarter)
                    return std::nullopt;
                // The interval's end is the next quarter's start, so the day difference is the day
                // count: 91 for April to June.
                auto days = components(CalendarUnit::Day, quarter->start, quarter->end()).day();
                return Range{1, days.value_or(0)};
            }
            if (inWeek) {
                // The days of the week that fall in the date's month.
                auto week = rangeOfUnit(larger, date);
                auto month = rangeOfUnit(CalendarUnit::Month, date);
                if (!week || !month)
                    return std::nullopt;
                Date first = std::max(week->start, month->start);
                // Both ends are exclusive, so one second less lands on the last day inside. For 1
                // May 2024 with weeks from Monday, the week starts on 29 April; clipped to May it
                // runs from day 1 to day 5, giving {1, 5}.
                Date last = std::min(week->end(), month->end()).addingTimeInterval(-1);
                int64_t from = component(CalendarUnit::Day, first);
                int64_t to = component(CalendarUnit::Day, last);
                return Range{from, to - from + 1};
            }
            return std::nullopt;
        case CalendarUnit::WeekdayOrdinal:
            if (larger == CalendarUnit::Month)
                return Range{1, actual(UCAL_DAY_OF_WEEK_IN_MONTH).length};
            return std::nullopt;
        case CalendarUnit::WeekOfMonth:
            if (larger == CalendarUnit::Month)
                return actual(UCAL_WEEK_OF_MONTH);
            return std::nullopt;
        case CalendarUnit::WeekOfYear:
            if (larger == CalendarUnit::Year || larger == CalendarUnit::YearForWeekOfYear)
                return Range{1, actual(UCAL_WEEK_OF_YEAR).length};
            return std::nullopt;
        case CalendarUnit::Month:
            if (larger == CalendarUnit::Year || larger == CalendarUnit::Era)
                return actual(UCAL_MONTH, 1);
            if (larger == CalendarUnit::Quarter)
                return Range{get(*cal, UCAL_MONTH) / 3 * 3 + 1, 3};
            return std::nullopt;
        case CalendarUnit::Quarter:
            if (larger == CalendarUnit::Year)
                return Range{1, 4};
            return std::nullopt;
        case CalendarUnit::Year:
            if (larger == CalendarUnit::Era)
                return actual(UCAL_YEAR);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Counts from 1: the place of the date's smaller unit within the larger one. Era has no interval
// in rangeOfUnit(), so `outer` is empty for it and only Year has an answer there.
std::optional<int64_t> Calendar::ordinalityOfUnit(CalendarUnit smaller,
                                                  CalendarUnit larger,
                                                  Date date) const {
    if (magnitude(smaller) == 0 || magnitude(larger) == 0 ||
        magnitude(smaller) >= magnitude(larger))
        return std::nullopt;
    auto outer = rangeOfUnit(larger, date);
    bool inWeek = larger == CalendarUnit::WeekOfMonth || larger == CalendarUnit::WeekOfYear;
    DateComponents c = components(CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Weekday |
                                      CalendarUnit::WeekdayOrdinal | CalendarUnit::Year,
                                  date);
    int64_t dayInWeek = (*c.weekday() - firstWeekday() + 7) % 7 + 1;
    switch (smaller) {
        case CalendarUnit::Hour:
        case CalendarUnit::Minute:
        case CalendarUnit::Second: {
            if (!outer)
                return std::nullopt;
            double size = smaller == CalendarUnit::Hour     ? 3600
                          : smaller == CalendarUnit::Minute ? 60
                                                            : 1;
            // Counts elapsed time, not clock readings: if 02:00 to 03:00 was skipped, 03:30 is 2.5
            // hours into the day and gives hour 3.
            return static_cast<int64_t>(std::floor(date.timeIntervalSince(outer->start) / size)) +
                   1;
        }
        case CalendarUnit::Nanosecond: {
            if (!outer)
                return std::nullopt;
            return static_cast<int64_t>(std::floor(date.timeIntervalSince(outer->start) * 1e9)) + 1;
        }
        case CalendarUnit::Day:
        case CalendarUnit::Weekday:
            if (inWeek)
                return dayInWeek;
            if (smaller == CalendarUnit::Weekday) {
                if (larger == CalendarUnit::Month)
                    return c.weekdayOrdinal();
            } else if (larger == CalendarUnit::Month) {
                return c.day();
            }
            if (!outer)
                return std::nullopt;
            {
                // Measured to the start of the date's day, so the time of day plays no part. With
                // 14 days passed, Day gives 15 and Weekday 14 / 7 + 1 = 3, the third time this
                // weekday occurs.
                int64_t days = components(CalendarUnit::Day, outer->start, startOfDayForDate(date))
                                   .day()
                                   .value_or(0);
                return smaller == CalendarUnit::Day ? days + 1 : days / 7 + 1;
            }
        case CalendarUnit::WeekdayOrdinal:
            if (larger == CalendarUnit::Month)
                return c.weekdayOrdinal();
            return std::nullopt;
        case CalendarUnit::WeekOfMonth:
        case CalendarUnit::WeekOfYear: {
            if (!outer)
                return std::nullopt;
            // Weeks are counted by their starts, and the week holding the outer unit's first day
            // is number 1 even if partial. In May 2024 with weeks from Monday, 6 May lies 7 days
            // after 29 April and gives 2.
            auto firstWeek = rangeOfUnit(CalendarUnit::WeekOfYear, outer->start);
            auto thisWeek = rangeOfUnit(CalendarUnit::WeekOfYear, date);
            if (!firstWeek || !thisWeek)
                return std::nullopt;
            int64_t days =
                components(CalendarUnit::Day, firstWeek->start, thisWeek->start).day().value_or(0);
            return days / 7 + 1;
        }
        case CalendarUnit::Month:
            if (larger == CalendarUnit::Year)
                return c.month();
            if (larger == CalendarUnit::Quarter)
                return (*c.month() - 1) % 3 + 1;
            return std::nullopt;
        case CalendarUnit::Quarter:
            if (larger == CalendarUnit::Year)
                return (*c.month() - 1) / 3 + 1;
            return std::nullopt;
        case CalendarUnit::Year:
            if (larger == CalendarUnit::Era)
                return c.year();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<Calendar::Range> Calendar::minimumRangeOfUnit(CalendarUnit unit) const {
    switch (unit) {
        case CalendarUnit::Hour:
            return Range{0, 24};
        case CalendarUnit::Minute:
        case CalendarUnit::Second:
            return Range{0, 60};
        case CalendarUnit::Nanosecond:
            return Range{0, 1'000'000'000};
        case CalendarUnit::Quarter:
            return Range{1, 4};
        default:
            break;
    }
    auto field = fieldFor(unit);
    if (!field)
        return std::nullopt;
    // These limits do not depend on a date, so the shared prototype is asked directly without a
    // lease. The least maximum is the highest value that even the shortest period reaches: 28 for
    // days of the month in the Gregorian calendar.
    const icu::Calendar& cal = *state_->prototype;
    int64_t lo = cal.getMinimum(*field), hi = cal.getLeastMaximum(*field);
    int64_t offset = unit == CalendarUnit::Month ? 1 : 0;
    return Range{lo + offset, hi - lo + 1};
}

std::optional<Calendar::Range> Calendar::maximumRangeOfUnit(CalendarUnit unit) const {
    switch (unit) {
        case CalendarUnit::Hour:
        case CalendarUnit::Minute:
        case CalendarUnit::Second:
        case CalendarUnit::Nanosecond:
        case CalendarUnit::Quarter:
            return minimumRangeOfUnit(unit);
        default:
            break;
    }
    auto field = fieldFor(unit);
    if (!field)
        return std::nullopt;
    const icu::Calendar& cal = *state_->prototype;
    int64_t lo = cal.getMinimum(*field), hi = cal.getMaximum(*field);
    int64_t offset = unit == CalendarUnit::Month ? 1 : 0;
    return Range{lo + offset, hi - lo + 1};
}

bool Calendar::isDateInSameDayAsDate(Date date, Date other) const {
    constexpr CalendarUnit day =
        CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day;
    // Era and leap flag are needed too, since year, month and day numbers alone can repeat.
    DateComponents a = components(day, date), b = components(day, other);
    return a.era() == b.era() && a.year() == b.year() && a.month() == b.month() &&
           a.day() == b.day() && a.isLeapMonth() == b.isLeapMonth();
}

bool Calendar::isDateInToday(Date date) const {
    return isDateInSameDayAsDate(date, Date::now());
}

bool Calendar::isDateInYesterday(Date date) const {
    // A calendar day back rather than 24 hours, so a 23- or 25-hour day does not shift the result.
    auto yesterday = dateByAddingUnit(CalendarUnit::Day, -1, Date::now());
    return yesterday && isDateInSameDayAsDate(date, *yesterday);
}

bool Calendar::isDateInTomorrow(Date date) const {
    auto tomorrow = dateByAddingUnit(CalendarUnit::Day, 1, Date::now());
    return tomorrow && isDateInSameDayAsDate(date, *tomorrow);
}

bool Calendar::isDateInWeekend(Date date) const {
    Lease cal(*state_);
    UErrorCode status = U_ZERO_ERROR;
    bool weekend = cal->isWeekend(toUDate(date), status);
    return U_SUCCESS(status) && weekend;
}

// Compares the starts of the units that hold the dates, so 09:00 and 17:00 of one day are equal by
// Day. The granularity must be one that rangeOfUnit() has a start for, which excludes Era.
std::strong_ordering Calendar::compareDate(Date date, Date other, CalendarUnit granularity) const {
    auto order = [](double a, double b) {
        return a < b   ? std::strong_ordering::less
               : a > b ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
    };
    if (granularity == CalendarUnit::Nanosecond)
        return order(date.timeIntervalSinceReferenceDate(), other.timeIntervalSinceReferenceDate());
    auto a = startOfUnit(granularity, date), b = startOfUnit(granularity, other);
    BASE_ASSERT(a && b);
    return order(a->timeIntervalSinceReferenceDate(), b->timeIntervalSinceReferenceDate());
}

// --- Matching ---------------------------------------------------------------------------------

std::optional<Date> Calendar::dateInGap(const DateComponents& wall, uint32_t options) const {
    // For 02:30 where 02:00 to 03:00 is skipped, the default gives 03:00, the previous-time option
    // 01:30 and the next-time option 03:30. With both options set, the previous one wins.
    Lease cal(*state_);
    WallTime policy = WallTime::NextValid;
    if (options & MatchPreviousTimePreservingSmallerUnits) {
        policy = WallTime::First;  // read with the offset after the change: the hour before
    } else if (options & MatchNextTimePreservingSmallerUnits) {
        policy = WallTime::Last;  // read with the offset before the change: the hour after
    }
    return resolve(*cal, wall, WallTime::First, policy);
}

// Looks for the nearest date beyond `after` that shows the wanted components; the bool is false
// when a skipped time was moved. It tests one day at a time, at noon, against the day-level
// components, then tries the possible clock times in search order. It gives up after 100,000
// steps, about 273 years of single days, or when a step takes the cursor more than 400 years away.
std::optional<std::pair<Date, bool>> Calendar::nextMatch(Date after,
                                                         const DateComponents& wanted,
                                                         uint32_t options) const {
    const bool backwards = options & SearchBackwards;
    const bool strict = options & MatchStrictly;
    const bool last = options & MatchLast;

    auto out = [](std::optional<int64_t> v, int64_t lo, int64_t hi) {
        return v && (*v < lo || *v > hi);
    };
    // Values outside these limits end the call at once instead of after a search of centuries.
    // Month goes to 13 because some calendars have a thirteenth month.
    if (out(wanted.hour(), 0, 23) || out(wanted.minute(), 0, 59) || out(wanted.second(), 0, 59) ||
        out(wanted.nanosecond(), 0, 999'999'999) || out(wanted.month(), 1, 13) ||
        out(wanted.day(), 1, 31) || out(wanted.weekday(), 1, 7) ||
        out(wanted.weekdayOrdinal(), -6, 6) || out(wanted.quarter(), 1, 4) ||
        out(wanted.weekOfMonth(), 0, 6) || out(wanted.weekOfYear(), 0, 54))
        return std::nullopt;
    if (wanted.timeZone() && !(*wanted.timeZone() == state_->zone)) {
        Calendar inZone = *this;
        inZone.setTimeZone(*wanted.timeZone());
        DateComponents plain = wanted;
        plain.setTimeZone(std::nullopt);
        return inZone.nextMatch(after, plain, options);
    }

    // What a day must show; units below the largest one set count as their least value.
    DateComponents day;
    day.setEra(wanted.era());
    day.setYear(wanted.year());
    day.setMonth(wanted.month());
    day.setDay(wanted.day());
    day.setWeekday(wanted.weekday());
    day.setWeekdayOrdinal(wanted.weekdayOrdinal());
    day.setQuarter(wanted.quarter());
    day.setWeekOfMonth(wanted.weekOfMonth());
    day.setWeekOfYear(wanted.weekOfYear());
    day.setYearForWeekOfYear(wanted.yearForWeekOfYear());
    day.setLeapMonth(wanted.isLeapMonth());
    // Weekday and week components narrow the day themselves, so no first of the month is assumed
    // when one of them is present.
    const bool weekly =
        wanted.weekday() || wanted.weekdayOrdinal() || wanted.weekOfMonth() || wanted.weekOfYear();
    // The order of these three defaults matters: year 2030 alone becomes month 1 here, and only
    // then does the last test add day 1. Quarter 3 alone becomes 1 July.
    if ((wanted.year() || wanted.era()) && !wanted.month() && !wanted.quarter() && !weekly)
        day.setMonth(1);
    if (wanted.quarter() && !wanted.month() && !wanted.day() && !weekly)
        day.setMonth((*wanted.quarter() - 1) * 3 + 1);
    if (day.month() && !wanted.day() && !weekly)
        day.setDay(1);

    // Time of day: free above the largest time unit set, least below it.
    const int largestTime = wanted.hour() ? 3 : wanted.minute() ? 2 : wanted.second() ? 1 : 0;
    // Lists the values to try for one clock unit. With only minute 30 wanted, hours are 0 to 23,
    // minutes {30} and seconds {0}; with no clock unit wanted each list is {0}, which means
    // midnight. Backwards, the lists are reversed so that later times are tried first.
    auto values = [&](std::optional<int64_t> v, int rank, int count) {
        std::vector<int> list;
        if (v) {
            list.push_back(static_cast<int>(*v));
        } else if (rank > largestTime && largestTime > 0) {
            for (int i = 0; i < count; ++i)
                list.push_back(i);
        } else {
            list.push_back(0);
        }
        if (backwards)
            std::reverse(list.begin(), list.end());
        return list;
    };
    const std::vector<int> hours = values(wanted.hour(), 3, 24);
    const std::vector<int> minutes = values(wanted.minute(), 2, 60);
    const std::vector<int> seconds = values(wanted.second(), 1, 60);
    const int64_t nanos = wanted.nanosecond().value_or(0);
    const bool plainYears = state_->identifier == kGregorian || state_->identifier == kISO8601;

    // Strict, so the starting date is never returned. enumerateDatesStartingAfterDate() depends on
    // this to move on.
    auto beyond = [&](Date d) { return backwards ? d < after : d > after; };
    // Noon lies inside the day even when a clock change makes it 23 or 25 hours long, so stepping
    // from it does not miss or repeat a day.
    auto middayOf = [&](Date d) { return startOfDayForDate(d).addingTimeInterval(12 * 3600); };

    Date cursor = middayOf(after);
    for (int step = 0; step < 100'000; ++step) {
        DateComponents today = components(
            CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
            cursor);
        if (dateMatchesComponents(cursor, day)) {
            for (int h : hours) {
                for (int m : minutes) {
                    for (int s : seconds) {
                        DateComponents wall = today;
                        wall.setHour(h);
                        wall.setMinute(m);
                        wall.setSecond(s);
                        wall.setNanosecond(nanos);
                        auto dates = datesMatchingComponents(wall);
                        if (!dates.empty()) {
                            // Of a time the clocks show twice, only the one the options name
                            // counts.
                            Date chosen = last ? dates.back() : dates.front();
                            if (beyond(chosen))
                                return std::pair{chosen, true};
                        } else if (!strict) {
                            // The clocks skip this time on this day; unless a strict match is
                            // wanted, the replacement counts, marked as not exact.
                            auto moved = dateInGap(wall, options);
                            if (moved && beyond(*moved))
                                return std::pair{*moved, false};
                        }
                    }
                }
            }
        }
        // On to the next (or previous) day, leaping over months and years that cannot match.
        if (plainYears && wanted.year() && !wanted.era() && *today.year() != *wanted.year()) {
            // Once the wanted year is behind, no later step can reach it and the search ends.
            // Otherwise the cursor goes to noon of that year's first day, or of its last when
            // searching backwards, and the loop tests that day next.
            bool passed =
                backwards ? *today.year() < *wanted.year() : *today.year() > *wanted.year();
            if (passed || *wanted.year() < 1)
                return std::nullopt;
            DateComponents target;
            target.setYear(*wanted.year());
            target.setMonth(backwards ? 12 : 1);
            target.setDay(backwards ? 31 : 1);
            target.setHour(12);
            auto leap = dateFromComponents(target);
            if (!leap)
                return std::nullopt;
            cursor = *leap;
            continue;
        }
        int64_t months = 0, days = backwards ? -1 : 1;
        if (day.month() && *today.month() != *day.month()) {
            auto first = startOfUnit(CalendarUnit::Month, cursor);
            if (!first)
                return std::nullopt;
            // Goes through the first of the month, because 31 January plus one month is 28
            // February and would pass over 1 to 27 February. Backwards, one day before the first
            // is the last day of the previous month.
            cursor = first->addingTimeInterval(12 * 3600);
            months = backwards ? 0 : 1;
            days = backwards ? -1 : 0;
        } else if (day.day() && !weekly && *today.day() != *day.day()) {
            auto daysInMonth = rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, cursor);
            // Leaps straight to the day within this month: from the 10th to a wanted 25th is 15
            // days. If the month is too short for the wanted day, or the day is past, the search
            // goes on at the next month.
            if (!backwards && *today.day() < *day.day() && daysInMonth &&
                *day.day() <= daysInMonth->length) {
                days = *day.day() - *today.day();
            } else if (backwards && *today.day() > *day.day()) {
                days = *day.day() - *today.day();
            } else {
                auto first = startOfUnit(CalendarUnit::Month, cursor);
                if (!first)
                    return std::nullopt;
                cursor = first->addingTimeInterval(12 * 3600);
                months = backwards ? 0 : 1;
                days = backwards ? -1 : 0;
            }
        }
        DateComponents move;
        move.setMonth(months);
        move.setDay(days);
        auto next = dateByAddingComponents(move, cursor);
        if (!next)
            return std::nullopt;
        cursor = middayOf(*next);
        if (std::abs(cursor.timeIntervalSince(after)) > 400.0 * 366 * 86400)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Date> Calendar::nextDateAfterDate(Date date,
                                                const DateComponents& components,
                                                uint32_t options) const {
    auto match = nextMatch(date, components, options);
    if (!match)
        return std::nullopt;
    return match->first;
}

void Calendar::enumerateDatesStartingAfterDate(
    Date start,
    const DateComponents& components,
    uint32_t options,
    const std::function<void(Date, bool, bool&)>& block) const {
    Date after = start;
    bool stop = false;
    while (!stop) {
        auto match = nextMatch(after, components, options);
        if (!match)
            return;
        // Each match becomes the next starting point. A pattern that keeps recurring, such as a
        // daily hour, goes on until the block sets stop.
        block(match->first, match->second, stop);
        after = match->first;
    }
}

// --- Symbols ----------------------------------------------------------------------------------

namespace {

// Copies the names into UTF-8 strings; ICU's arrays belong to the symbols object, so it must
// outlive this call.
std::vector<std::string> collect(const icu::UnicodeString* items, int32_t count, int32_t from = 0) {
    std::vector<std::string> out;
    for (int32_t i = from; i < count; ++i)
        out.push_back(icuToUtf8(items[i]));
    return out;
}

}  // namespace

// Null means ICU could not load the symbols; name lists are then empty, and the AM and PM texts
// use a fallback.
static std::unique_ptr<icu::DateFormatSymbols> symbolsFor(const Calendar& calendar) {
    icu::Locale locale = icuLocaleWithCalendar(calendar.locale(), calendar.identifier());
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DateFormatSymbols>(locale, status);
    if (U_FAILURE(status))
        return nullptr;
    return symbols;
}

using SymbolContext = icu::DateFormatSymbols::DtContextType;
using SymbolWidth = icu::DateFormatSymbols::DtWidthType;

static std::vector<std::string> monthNames(const Calendar& calendar,
                                           SymbolContext context,
                                           SymbolWidth width) {
    auto symbols = symbolsFor(calendar);
    if (!symbols)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* items = symbols->getMonths(count, context, width);
    return collect(items, count);
}

static std::vector<std::string> weekdayNames(const Calendar& calendar,
                                             SymbolContext context,
                                             SymbolWidth width) {
    auto symbols = symbolsFor(calendar);
    if (!symbols)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* items = symbols->getWeekdays(count, context, width);
    // ICU's list starts with an unused entry before Sunday.
    return collect(items, count, 1);
}

std::vector<std::string> Calendar::eraSymbols() const {
    auto symbols = symbolsFor(*this);
    if (!symbols)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* items = symbols->getEras(count);
    return collect(items, count);
}

std::vector<std::string> Calendar::monthSymbols() const {
    return monthNames(*this, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> Calendar::shortMonthSymbols() const {
    return monthNames(*this, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
}

std::vector<std::string> Calendar::veryShortMonthSymbols() const {
    return monthNames(*this, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
}

// Standalone names are for a month shown without a day. In some languages, such as Russian, their
// form differs from the one used inside a date.
std::vector<std::string> Calendar::standaloneMonthSymbols() const {
    return monthNames(*this, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> Calendar::weekdaySymbols() const {
    return weekdayNames(*this, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> Calendar::shortWeekdaySymbols() const {
    return weekdayNames(*this, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
}

std::vector<std::string> Calendar::veryShortWeekdaySymbols() const {
    return weekdayNames(*this, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
}

std::vector<std::string> Calendar::veryShortStandaloneWeekdaySymbols() const {
    return weekdayNames(*this, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
}

std::vector<std::string> Calendar::standaloneWeekdaySymbols() const {
    return weekdayNames(*this, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> Calendar::shortStandaloneWeekdaySymbols() const {
    return weekdayNames(*this, icu::DateFormatSymbols::STANDALONE,
                        icu::DateFormatSymbols::ABBREVIATED);
}

// The calendar's AM (index 0) or PM (index 1) text, or `fallback` without locale data.
static std::string amPmSymbol(const Calendar& calendar, int32_t index, const char* fallback) {
    auto symbols = symbolsFor(calendar);
    int32_t count = 0;
    const icu::UnicodeString* items = symbols ? symbols->getAmPmStrings(count) : nullptr;
    // The count stays 0 without symbols, so the null list is never read.
    return count > index ? icuToUtf8(items[index]) : fallback;
}

std::string Calendar::AMSymbol() const {
    return amPmSymbol(*this, 0, "AM");
}

std::string Calendar::PMSymbol() const {
    return amPmSymbol(*this, 1, "PM");
}

icu::Calendar* Calendar::createICUCalendar() const {
    // clone() allocates a new calendar, which the caller owns; changes to it do not reach the
    // shared state.
    return state_->prototype->clone();
}

bool Calendar::operator==(const Calendar& other) const {
    if (state_ == other.state_)
        return true;
    // The week settings are compared by their effect, so an explicit first weekday that equals the
    // locale's own makes no difference.
    return state_->identifier == other.state_->identifier &&
           state_->locale == other.state_->locale && state_->zone == other.state_->zone &&
           firstWeekday() == other.firstWeekday() &&
           minimumDaysInFirstWeek() == other.minimumDaysInFirstWeek();
}

}  // namespace base
