#pragma once
// A recording's date as the edit screen and the rows show it: the medium date
// style of the current locale ("Dec 27, 2026"); with the time of day when asked.

#include <cstdint>
#include <string>

#include "base/Date.h"

std::string MQLocalizedRecordingDate(base::Date date, bool withTime = false);

// Options of a recording's date text, as a mask: 1 adds the time of day;
// 2 is the rows' form, the medium date.
inline constexpr int64_t MQRecordingDateOptionWithTime = 1;
inline constexpr int64_t MQRecordingDateOptionMediumDate = 2;
std::string MQLocalizedRecordingDateWithOptions(base::Date date, int64_t options);
