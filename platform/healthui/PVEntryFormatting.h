#pragma once
// Texts and dates of manual data entry: a value joined with its unit, the
// date-and-time format of entry rows, and dates cut to the whole minute that
// an entry saves.

#include <string>

#include "base/Date.h"
#include "base/DateFormatter.h"

namespace healthui {

// The value, a space and the unit ("5 ft"); either alone when the other is empty.
std::string PVFormatValueAndUnit(const std::string& value, const std::string& unit);

// The date with its seconds (and fractions) dropped.
base::Date pv_dateWithTruncatedSecond(base::Date date);

// Gives a formatter the short month, day, year and time of the current
// locale ("Mar 4, 2024 at 9:41 AM").
void PVSetNotesStyleDateTimeFormatWithYear(base::DateFormatter& formatter);

}  // namespace healthui
