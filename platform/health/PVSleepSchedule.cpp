/*
 * Reads a sleep schedule from its stored dictionary, writes it back, and places it on the calendar
 * for one sleep day. Placing it first works in seconds around a 24-hour clock to find the right
 * dates, then asks the calendar for the wall-clock times on them.
 */
#include "health/PVSleepSchedule.h"

#include <cmath>

namespace health {

namespace {

constexpr double kDay = 86400;

std::optional<double> timeOfDay(const base::Value& value, const char* key) {
    const base::Value* entry = value.find(key);
    if (!entry || !entry->isNumber())
        return std::nullopt;
    const double seconds = entry->asDouble();
    // The upper bound is excluded, as midnight is 0 and not 86400.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= kDay)
        return std::nullopt;
    return seconds;
}

// Seconds from a to b going forward around the clock.
double forward(double a, double b) {
    // fmod keeps the sign of the difference. From 23:00 (82800) to 07:00 (25200) it gives -57600,
    // and adding a day makes 28800, or eight hours.
    const double d = std::fmod(b - a, kDay);
    return d < 0 ? d + kDay : d;
}

}  // namespace

std::optional<PVSleepSchedule> PVSleepSchedule::fromValue(const base::Value& value) {
    if (!value.isDictionary())
        return std::nullopt;
    const auto bedtime = timeOfDay(value, kPVSleepScheduleBedtimeKey);
    const auto wakeTime = timeOfDay(value, kPVSleepScheduleWakeTimeKey);
    if (!bedtime || !wakeTime)
        return std::nullopt;
    // A missing goal reads as 0, but a goal that is present and invalid rejects the whole
    // schedule.
    double goal = 0;
    if (const base::Value* entry = value.find(kPVSleepScheduleGoalKey)) {
        if (!entry->isNumber() || !std::isfinite(entry->asDouble()) || entry->asDouble() < 0)
            return std::nullopt;
        goal = entry->asDouble();
    }
    return PVSleepSchedule{*bedtime, *wakeTime, goal};
}

base::Value PVSleepSchedule::value() const {
    return base::Value::dictionary({{kPVSleepScheduleBedtimeKey, base::Value(bedtime)},
                                    {kPVSleepScheduleWakeTimeKey, base::Value(wakeTime)},
                                    {kPVSleepScheduleGoalKey, base::Value(asleepGoal)}});
}

base::DateInterval PVSleepSchedule::intendedBedtimeForSleepDayStart(
    base::Date dayStart,
    const base::Calendar& calendar) const {
    // Wall-clock times, so a daylight-saving night still reads as set.
    const auto clockTime = [&](base::Date day, double secondsAfterMidnight) {
        const base::Date midnight = calendar.startOfDayForDate(day);
        const int hour = static_cast<int>(secondsAfterMidnight / 3600);
        const int minute = static_cast<int>(std::fmod(secondsAfterMidnight, 3600) / 60);
        return calendar.dateBySettingHour(hour, minute, 0, midnight)
            .value_or(midnight.addingTimeInterval(secondsAfterMidnight));
    };
    // From 18:00 (64800), a bedtime of 22:30 is 16200 seconds ahead and stays on the same date,
    // while 00:30 is 23400 ahead and falls on the next.
    const double dayStartTime = dayStart.timeIntervalSince(calendar.startOfDayForDate(dayStart));
    const double toBedtime = forward(dayStartTime, bedtime);
    const base::Date bedDay = dayStart.addingTimeInterval(toBedtime);
    const base::Date start = clockTime(bedDay, bedtime);
    const base::Date wakeDay = start.addingTimeInterval(forward(bedtime, wakeTime));
    base::Date end = clockTime(wakeDay, wakeTime);
    // Keeps the interval from having a negative length. Equal bedtime and wake time give an empty
    // one, since forward() returns 0.
    if (end < start)
        end = start;
    return base::DateInterval(start, end);
}

}  // namespace health
