#pragma once
// Option bits with which the interactive chart of a display type is opened.
// The scope list they give: hour (with HourScope), day, week, month, then year
// unless NoYearScope.

#include <cstdint>

enum VLInteractiveChartOptions : uint64_t {
    VLInteractiveChartOptionNone = 0,
    // The x values are plain numbers, not dates.
    VLInteractiveChartOptionNoDateAxis = 0x2,
    VLInteractiveChartOptionNoCurrentValueView = 0x40,
    VLInteractiveChartOptionHourScope = 0x80,
    VLInteractiveChartOptionNoYearScope = 0x100,
};
