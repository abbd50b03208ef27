/*
 * Keeps a day's three rings as optional amount and goal pairs, and works out goal checks,
 * completion fractions and a one-line text from them on request, so nothing derived is stored.
 * Setters pass an amount through check() first, because the readers later convert it to the ring's
 * unit. The questions asked of each ring go to the shared helpers met(), hasGoal() and fraction(),
 * which agree that a goal of zero or less is no goal. The day is held in Gregorian parts and
 * converted when another calendar is asked for.
 */
#include "health/PVActivitySummary.h"

#include <cstdio>

#include "base/Assert.h"

namespace health {

namespace {

constexpr base::CalendarUnit kDayUnits = base::CalendarUnit::Era | base::CalendarUnit::Year |
                                         base::CalendarUnit::Month | base::CalendarUnit::Day;

void check(const std::optional<PVQuantity>& quantity, const PVUnit& unit) {
    if (quantity)
        BASE_ASSERT(quantity->isCompatibleWithUnit(unit));
}

// Reaching the goal exactly counts: 30 of 30 minutes compares equal and gives true. The goal's own
// test comes first, since a goal of 0 would otherwise be met by a value of 0.
bool met(const std::optional<PVQuantity>& value, const std::optional<PVQuantity>& goal) {
    if (!value || !goal || goal->_value() <= 0)
        return false;
    return value->compare(*goal) >= 0;
}

bool hasGoal(const std::optional<PVQuantity>& goal) {
    return goal && goal->_value() > 0;
}

// Both sides are converted to one unit before dividing, so 410 of 500 kcal gives 0.82 and 32 of 30
// minutes about 1.07. hasGoal() keeps a zero out of the divisor.
double fraction(const std::optional<PVQuantity>& value,
                const std::optional<PVQuantity>& goal,
                const PVUnit& unit) {
    if (!value || !hasGoal(goal))
        return 0;
    return value->doubleValueForUnit(unit) / goal->doubleValueForUnit(unit);
}

std::string text(const std::optional<PVQuantity>& quantity, const PVUnit& unit) {
    if (!quantity)
        return "-";
    char number[64];
    // %g keeps six significant digits and drops trailing zeros: 410.0 prints as 410, 1234567 as
    // 1.23457e+06.
    std::snprintf(number, sizeof number, "%g", quantity->doubleValueForUnit(unit));
    return number;
}

}  // namespace

// Converts through a moment in time: the Gregorian parts become noon of that day in the target's
// time zone, and the target calendar splits that moment into its own parts. Using one time zone on
// both sides keeps the day from shifting.
std::optional<base::DateComponents> PVActivitySummary::dateComponentsForCalendar(
    const base::Calendar& calendar) const {
    if (!gregorianDateComponents_)
        return std::nullopt;
    base::Calendar gregorian(base::Calendar::kGregorian);
    gregorian.setTimeZone(calendar.timeZone());
    std::optional<base::Date> noon;
    {
        base::DateComponents components = *gregorianDateComponents_;
        // Cleared so that `gregorian`, which has the caller's time zone, reads the parts and not
        // the calendar stored with them.
        components.setCalendar(std::nullopt);
        // Noon is far from midnight, where a daylight-saving change can skip an hour in some
        // zones.
        components.setHour(12);
        noon = gregorian.dateFromComponents(components);
    }
    if (!noon)
        return std::nullopt;
    base::DateComponents result = calendar.components(kDayUnits, *noon);
    result.setCalendar(calendar);
    return result;
}

// Relabels the parts and does not convert them, so the caller must pass Gregorian values. A
// missing era becomes 1, the common era; a missing year, month or day stays missing.
void PVActivitySummary::_setGregorianDateComponents(const base::DateComponents& components) {
    base::DateComponents day;
    day.setEra(components.era().value_or(1));
    day.setYear(components.year());
    day.setMonth(components.month());
    day.setDay(components.day());
    day.setCalendar(base::Calendar(base::Calendar::kGregorian));
    gregorianDateComponents_ = day;
}

void PVActivitySummary::setActiveEnergyBurned(std::optional<PVQuantity> quantity) {
    check(quantity, PVUnit::kilocalorieUnit());
    activeEnergyBurned_ = std::move(quantity);
}

void PVActivitySummary::setActiveEnergyBurnedGoal(std::optional<PVQuantity> quantity) {
    check(quantity, PVUnit::kilocalorieUnit());
    activeEnergyBurnedGoal_ = std::move(quantity);
}

void PVActivitySummary::setQuenvarExerciseTime(std::optional<PVQuantity> quantity) {
    check(quantity, PVUnit::minuteUnit());
    exerciseTime_ = std::move(quantity);
}

void PVActivitySummary::setQuenvarExerciseTimeGoal(std::optional<PVQuantity> quantity) {
    check(quantity, PVUnit::minuteUnit());
    exerciseTimeGoal_ = std::move(quantity);
}

void PVActivitySummary::setQuenvarStandHours(std::optional<PVQuantity> quantity) {
    check(quantity, PVUnit::countUnit());
    standHours_ = std::move(quantity);
}

void PVActivitySummary::setQuenvarStandHoursGoal(std::optional<PVQuantity> quantity) {
    check(quantity, PVUnit::countUnit());
    standHoursGoal_ = std::move(quantity);
}

bool PVActivitySummary::isMoveGoalMet() const {
    return met(activeEnergyBurned_, activeEnergyBurnedGoal_);
}

bool PVActivitySummary::isExerciseGoalMet() const {
    return met(exerciseTime_, exerciseTimeGoal_);
}

bool PVActivitySummary::isStandGoalMet() const {
    return met(standHours_, standHoursGoal_);
}

bool PVActivitySummary::_hasMoveGoal() const {
    return hasGoal(activeEnergyBurnedGoal_);
}

bool PVActivitySummary::_hasExerciseGoal() const {
    return hasGoal(exerciseTimeGoal_);
}

bool PVActivitySummary::_hasStandHoursGoal() const {
    return hasGoal(standHoursGoal_);
}

double PVActivitySummary::_activeEnergyCompletionPercentage() const {
    return fraction(activeEnergyBurned_, activeEnergyBurnedGoal_, PVUnit::kilocalorieUnit());
}

double PVActivitySummary::_exerciseTimeCompletionPercentage() const {
    return fraction(exerciseTime_, exerciseTimeGoal_, PVUnit::minuteUnit());
}

double PVActivitySummary::_standHoursCompletionPercentage() const {
    return fraction(standHours_, standHoursGoal_, PVUnit::countUnit());
}

std::string PVActivitySummary::description() const {
    std::string day = "?";
    if (gregorianDateComponents_) {
        char buffer[32];
        // Absent parts print as 0, so a day with just a year gives 2024-00-00.
        std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld",
                      static_cast<long long>(gregorianDateComponents_->year().value_or(0)),
                      static_cast<long long>(gregorianDateComponents_->month().value_or(0)),
                      static_cast<long long>(gregorianDateComponents_->day().value_or(0)));
        day = buffer;
    }
    PVUnit kcal = PVUnit::kilocalorieUnit();
    PVUnit minutes = PVUnit::minuteUnit();
    PVUnit count = PVUnit::countUnit();
    return "<PVActivitySummary " + day + ": move " + text(activeEnergyBurned_, kcal) + "/" +
           text(activeEnergyBurnedGoal_, kcal) + " kcal, exercise " + text(exerciseTime_, minutes) +
           "/" + text(exerciseTimeGoal_, minutes) + " min, stand " + text(standHours_, count) +
           "/" + text(standHoursGoal_, count) + ">";
}

// Asks for the same units as dateComponentsForCalendar(), so the results of both carry the same
// fields.
base::DateComponents PVActivitySummaryDateComponentsFromDate(base::Date date,
                                                             const base::Calendar& calendar) {
    base::DateComponents components = calendar.components(kDayUnits, date);
    components.setCalendar(calendar);
    return components;
}

}  // namespace health
