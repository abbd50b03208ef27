#pragma once
// What the data providers, formatters and dashboard items ask of a display
// type before anything is charted: where its day starts, and for category
// values drawn as stacked rows, the order of the rows (top first) and how
// many sections the stack has.

#include <cstdint>
#include <vector>

#include "healthui/PVCalendarDateTransform.h"
#include "healthui/PVDisplayType.h"

// Sleep analysis (58) starts its day at 6 PM of the previous day; every other
// type at midnight.
healthui::PVCalendarDateTransform vl_startOfDayTransform(
    const healthui::PVDisplayType& displayType);
std::vector<int64_t> vl_valueOrderForStackedCharts(const healthui::PVDisplayType& displayType);
// 1 for a single centred line at the day scope (chart style 7), else the
// number of value labels, at least 1.
int64_t vl_stackedChartSectionsCount(const healthui::PVDisplayType& displayType);
