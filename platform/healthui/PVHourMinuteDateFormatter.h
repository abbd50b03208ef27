#pragma once
// Clock times ("3:04 PM") in a given time zone, in the current locale's hour
// cycle: for times recorded elsewhere, which read as they were lived.

#include <memory>
#include <string>

#include "base/DateFormatter.h"
#include "base/TimeZone.h"

namespace healthui {

// A new formatter each call (callers keep it for as long as they need it).
std::shared_ptr<base::DateFormatter> PVHourMinuteDateFormatterWithTimeZone(
    const base::TimeZone& timeZone);

}  // namespace healthui
