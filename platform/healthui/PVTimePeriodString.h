#pragma once
// A duration as text in one of the library's numbered styles, in the current
// locale's numbers:
//    0 "7 hr 30 min", "45 min", "8 hr"   (also any style not listed)
//    4 "7h 30m", "45m", "8h"
//    6 "7 hr 30 min", "0 hr 45 min", "8 hr 0 min"   (both parts always)
//    8 "7.5 hr", "8 hr"                  (hours only, to a tenth)
// Minutes are rounded to the nearest whole; a negative duration reads as its
// length. The attributed form writes the numbers in the value font and the
// unit words in the unit font; without seconds it is empty.

#include <cstdint>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "gfx/Font.h"

namespace healthui {

std::string PVTimePeriodString(double seconds, int64_t style);
base::AttributedString PVTimePeriodStringWithFonts(const gfx::Font& valueFont,
                                                   const gfx::Font& unitFont,
                                                   std::optional<double> seconds,
                                                   int64_t style);

}  // namespace healthui
