#pragma once
// The user's sleep schedule, kept in the store's key-value defaults under
// kPVSleepScheduleDefaultsKey as a dictionary of bedtime and wake time (seconds
// after midnight, local time) and the asleep goal (seconds). A value.

#include <optional>

#include "base/Calendar.h"
#include "base/DateInterval.h"
#include "base/Value.h"

namespace health {

inline constexpr const char* kPVSleepScheduleDefaultsKey = "PVSleepSchedule";
inline constexpr const char* kPVSleepScheduleBedtimeKey = "bedtime";
inline constexpr const char* kPVSleepScheduleWakeTimeKey = "wakeTime";
inline constexpr const char* kPVSleepScheduleGoalKey = "goal";

struct PVSleepSchedule {
    double bedtime = 0;   // seconds after midnight
    double wakeTime = 0;  // seconds after midnight
    double asleepGoal = 0;

    // None unless the value holds both times within a day and a goal of 0 or more.
    static std::optional<PVSleepSchedule> fromValue(const base::Value& value);
    base::Value value() const;

    // The intended night of the sleep day that starts at dayStart (18:00):
    // the first bedtime at or after it, to the wake time that follows.
    base::DateInterval intendedBedtimeForSleepDayStart(base::Date dayStart,
                                                       const base::Calendar& calendar) const;

    bool operator==(const PVSleepSchedule&) const = default;
};

}  // namespace health
