#pragma once
// Texts and dates of manual data entry: a value joined with its unit, the
// date-and-time format of entry rows, and dates cut to the whole minute that
// an entry saves.

#include <cstdint>
#include <string>

#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/NumberFormatter.h"

namespace healthui {

// The value with its unit ("5 ft") in the table's order; either alone when
// the other is empty.
std::string PVFormatValueAndUnit(const std::string& value, const std::string& unit);

// The name of a workout activity; "Other" for one the catalogue does not know.
std::string PVUILocalizedWorkoutTypeName(int64_t activityType);

// The name of an insulin delivery reason (1 basal, 2 bolus).
std::string PVUIStringForInsulinDeliveryReason(int64_t reason);

// Reads and writes typed entries: decimal, no grouping, rounding in the
// display type's mode (0 half up, 1 down) to at most `fractionDigits`.
base::NumberFormatter PVDecimalFormatter(int64_t roundingMode, int fractionDigits);

// The date with its seconds (and fractions) dropped.
base::Date pv_dateWithTruncatedSecond(base::Date date);

// Gives a formatter the short month, day, year and time of the current
// locale ("Mar 4, 2024 at 9:41 AM").
void PVSetNotesStyleDateTimeFormatWithYear(base::DateFormatter& formatter);

}  // namespace healthui
