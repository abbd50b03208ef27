#pragma once
// A closed span of time: a start date and a duration in seconds (never negative).
// A value; calendars hand it out for "the day/month containing a date".

#include "base/Assert.h"
#include "base/Date.h"

namespace base {

struct DateInterval {
    Date start;
    double duration = 0;

    DateInterval() = default;
    DateInterval(Date startDate, double seconds) : start(startDate), duration(seconds) {
        BASE_ASSERT(seconds >= 0);
    }
    DateInterval(Date startDate, Date endDate)
        : start(startDate), duration(endDate.timeIntervalSince(startDate)) {
        BASE_ASSERT(endDate >= startDate);
    }

    Date end() const { return start.addingTimeInterval(duration); }
    // Both ends belong to the interval.
    bool contains(Date date) const { return date >= start && date <= end(); }
    bool intersects(const DateInterval& other) const {
        return start <= other.end() && other.start <= end();
    }

    bool operator==(const DateInterval&) const = default;
};

}  // namespace base
