#pragma once
// Texts and defaults of the user's characteristics as health screens show
// them: the name of a wheelchair-use code, and the birthday a birth-date
// picker starts on when the user has none.

#include <cstdint>
#include <string>

#include "base/DateComponents.h"

namespace healthui {

// Codes 0 (not set), 1 (no) and 2 (yes); any other code reads as not set.
std::string PVWheelchairUseDisplayName(int64_t wheelchairUse);

// 1 January, thirty years before the current Gregorian year.
base::DateComponents PVUIDefaultGregorianBirthday();

}  // namespace healthui
