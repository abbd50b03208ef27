/*
 * Turns a block's index and zoom into a stretch of time and fills it with calendar buckets. The
 * span of a zoom underlies the other functions: a date's index comes from dividing by it, the
 * block's two edges from multiplying by it, and a run gathers its buckets block by block between
 * such edges. The edges are plain multiples of seconds, so they need not fall on calendar
 * boundaries.
 */
#include "healthui/PVGraphSeriesDataBlockPath.h"

#include <cmath>

#include "base/Assert.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"

namespace healthui {

namespace {
// Four screens a block: a scroll of a screen either way stays within the blocks
// already read.
constexpr double kScreensPerBlock = 4;
}  // namespace

double PVGraphSeriesDataBlockSpan(int64_t zoom) {
    // A zoom without a configuration stops at the assertion. Zoom 2 gives 7 days times 4, a block
    // of 28 days.
    auto configuration = PVGraphZoomLevelConfiguration::configurationForZoomLevel(zoom);
    BASE_ASSERT(configuration.has_value());
    return configuration->canonicalSize() * kScreensPerBlock;
}

PVGraphSeriesDataBlockPath PVGraphSeriesDataBlockPathContainingDate(base::Date date, int64_t zoom) {
    double span = PVGraphSeriesDataBlockSpan(zoom);
    // The cast alone would round toward zero and put dates on both sides of the reference date in
    // block 0; with the floor, one second before it gives index -1.
    auto index = static_cast<int64_t>(std::floor(date.timeIntervalSinceReferenceDate() / span));
    return {index, zoom};
}

base::Date PVGraphSeriesDataBlockPathMinimumX(const PVGraphSeriesDataBlockPath& path) {
    return base::Date(static_cast<double>(path.index) * PVGraphSeriesDataBlockSpan(path.zoom));
}

base::Date PVGraphSeriesDataBlockPathMaximumX(const PVGraphSeriesDataBlockPath& path) {
    return base::Date(static_cast<double>(path.index + 1) * PVGraphSeriesDataBlockSpan(path.zoom));
}

std::vector<base::DateInterval> PVGraphSeriesDataBlockBuckets(
    const PVGraphSeriesDataBlockPath& path,
    const base::Calendar& calendar,
    base::CalendarUnit bucketUnit) {
    base::Date minimum = PVGraphSeriesDataBlockPathMinimumX(path);
    base::Date maximum = PVGraphSeriesDataBlockPathMaximumX(path);
    std::vector<base::DateInterval> buckets;
    // This first bucket may start before the block; the check below then skips it, as it belongs
    // to the block before.
    auto bucket = calendar.rangeOfUnit(bucketUnit, minimum);
    // A bucket without length would end where it starts and the walk would never advance, so it
    // ends the loop.
    while (bucket && bucket->duration > 0 && bucket->start < maximum) {
        if (bucket->start >= minimum)
            buckets.push_back(*bucket);
        bucket = calendar.rangeOfUnit(bucketUnit, bucket->end());
    }
    return buckets;
}

PVGraphSeriesDataBlockRun PVGraphSeriesDataBlockRunBuckets(const PVGraphSeriesDataBlockPath& first,
                                                           const PVGraphSeriesDataBlockPath& last,
                                                           const base::Calendar& calendar,
                                                           base::CalendarUnit bucketUnit) {
    PVGraphSeriesDataBlockRun run;
    std::optional<base::Date> start, end;
    // Every path takes the first one's zoom, so both ends must share it. A block without buckets
    // is still added, with an empty list, and leaves the start and end found so far alone.
    for (int64_t i = first.index; i <= last.index; ++i) {
        PVGraphSeriesDataBlockPath path{i, first.zoom};
        auto buckets = PVGraphSeriesDataBlockBuckets(path, calendar, bucketUnit);
        if (!buckets.empty()) {
            if (!start)
                start = buckets.front().start;
            end = buckets.back().end();
        }
        run.blocks.emplace_back(path, std::move(buckets));
    }
    run.start = start.value_or(PVGraphSeriesDataBlockPathMinimumX(first));
    run.end = end.value_or(PVGraphSeriesDataBlockPathMaximumX(last));
    return run;
}

}  // namespace healthui
