#pragma once
// The two lines of date above a chart selection, by the scope of the chart:
// the coarse part above ("2026", "Dec 27, 2026"), the point's own below
// ("Dec", "Dec 27", "2:00 PM").

#include <cstdint>
#include <string>

#include "base/DateComponents.h"

namespace healthui {

std::string PVUpperStringForAnnotationDateWithTimeScope(const base::DateComponents& components,
                                                        int64_t timeScope);
std::string PVLowerStringForAnnotationDateWithTimeScope(const base::DateComponents& components,
                                                        int64_t timeScope);

}  // namespace healthui
