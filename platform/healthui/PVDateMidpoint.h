#pragma once
// The moment halfway between two dates, where a chart places a value that
// stands for a whole interval (a day, an hour, a statistics bucket).

#include "base/Date.h"

namespace healthui {

// Halfway between start and end, in either order.
base::Date PVDateMidpoint(base::Date start, base::Date end);

}  // namespace healthui
