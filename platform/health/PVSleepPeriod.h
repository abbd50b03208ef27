#pragma once
// One stretch of a night spent in bed or asleep, as the sleep panels read it:
// its times and totals, the awake gaps inside it, how long it took to fall
// asleep and, against the user's sleep schedule (when one is set), whether
// it kept the intended bedtime. A value; PVSleepAnalysisUtilities fills it.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Date.h"
#include "base/DateInterval.h"

namespace health {

// How the intended bedtime of a period was found.
enum PVSleepIntendedBedtimeType : int64_t {
    PVSleepIntendedBedtimeTypeNone = 0,
    PVSleepIntendedBedtimeTypeSchedule = 1,
};

struct PVSleepPeriod {
    base::Date startDate;
    base::Date endDate;
    double asleepDuration = 0;  // seconds
    double inBedDuration = 0;
    // The schedule's goal; 0 without a schedule.
    double asleepDurationGoal = 0;
    // The zone the samples were recorded in (their PVTimeZone metadata).
    std::optional<std::string> timeZoneName;

    int64_t intendedBedtimeType = PVSleepIntendedBedtimeTypeNone;
    std::optional<base::DateInterval> intendedBedtime;
    bool startDateConformsToIntendedBedtime = false;
    bool endDateConformsToIntendedBedtime = false;
    // Intended minus actual: below 0 late, 0 or above early.
    double startDateOffsetFromIntendedBedtime = 0;
    double endDateOffsetFromIntendedBedtime = 0;

    // Asleep over in bed (asleep over the period without in-bed time); 0 when empty.
    double efficiency = 0;
    int64_t numberOfInterruptions = 0;
    double timeAwakeDuringIntendedSleepPeriod = 0;
    double timeToFallAsleep = 0;

    // Both ends within the tolerance of the intended bedtime; false without one.
    bool isConsistent() const {
        return intendedBedtime.has_value() && startDateConformsToIntendedBedtime &&
               endDateConformsToIntendedBedtime;
    }
    double duration() const { return endDate.timeIntervalSince(startDate); }

    bool operator==(const PVSleepPeriod&) const = default;
};

}  // namespace health
