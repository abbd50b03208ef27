#pragma once
// The address of one block of a series' data: a zoom (time scope 0 to 4) and the
// index of a fixed span of time counted from the reference date. A block is
// several screens long, so a chart reads a few blocks and a cache keeps them.
// The span is half-open: [minimum x, maximum x).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateInterval.h"

namespace healthui {

struct PVGraphSeriesDataBlockPath {
    int64_t index = 0;
    int64_t zoom = 0;

    auto operator<=>(const PVGraphSeriesDataBlockPath&) const = default;
};

// Seconds one block spans at a zoom.
double PVGraphSeriesDataBlockSpan(int64_t zoom);

PVGraphSeriesDataBlockPath PVGraphSeriesDataBlockPathContainingDate(base::Date date, int64_t zoom);
base::Date PVGraphSeriesDataBlockPathMinimumX(const PVGraphSeriesDataBlockPath& path);
base::Date PVGraphSeriesDataBlockPathMaximumX(const PVGraphSeriesDataBlockPath& path);

// The calendar buckets (periods of the unit) that belong to the block: those whose
// start lies in its span. A bucket that crosses the block's end belongs to this
// block whole, so across blocks every bucket appears exactly once.
std::vector<base::DateInterval> PVGraphSeriesDataBlockBuckets(
    const PVGraphSeriesDataBlockPath& path,
    const base::Calendar& calendar,
    base::CalendarUnit bucketUnit);

// The buckets of each block of a run (first to last, one zoom), and the span
// from the first bucket's start to the last one's end (the blocks' own span
// when no block has a bucket).
struct PVGraphSeriesDataBlockRun {
    std::vector<std::pair<PVGraphSeriesDataBlockPath, std::vector<base::DateInterval>>> blocks;
    base::Date start;
    base::Date end;
};
PVGraphSeriesDataBlockRun PVGraphSeriesDataBlockRunBuckets(const PVGraphSeriesDataBlockPath& first,
                                                           const PVGraphSeriesDataBlockPath& last,
                                                           const base::Calendar& calendar,
                                                           base::CalendarUnit bucketUnit);

}  // namespace healthui

template <>
struct std::hash<healthui::PVGraphSeriesDataBlockPath> {
    size_t operator()(const healthui::PVGraphSeriesDataBlockPath& path) const noexcept {
        return std::hash<int64_t>()(path.index) * 8 + static_cast<size_t>(path.zoom & 7);
    }
};
