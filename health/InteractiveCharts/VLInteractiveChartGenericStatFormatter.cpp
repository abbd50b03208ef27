/*
 * Reduces chart records to the requested statistics, each an entry tagged with a statistic number
 * and a formatted value. Records of other kinds are dropped first, then one pass gathers the
 * extremes and sums, and the requested items pick from those results in their order. A single
 * point without a spread skips all this and is shown as a bare value. The first point's unit
 * serves for the whole result.
 */
#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"

#include <cmath>
#include <limits>

#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "healthui/PVCalendarAdditions.h"

namespace {

// About 2.2e-16, so a range passes as a single value only when its ends practically coincide.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// With highOf, lets plain points and ranges take part in the same minimum and maximum: a plain
// point is a range whose ends are both its value.
double lowOf(const VLInteractiveChartSinglePointData& r) {
    return r.representsRange() ? r.minValue() : r.value();
}

double highOf(const VLInteractiveChartSinglePointData& r) {
    return r.representsRange() ? r.maxValue() : r.value();
}

// True for an interval within a microsecond of a day; a point without an interval never counts as
// a day.
bool isDayLong(const VLInteractiveChartSinglePointData& r) {
    if (!r.statisticsInterval())
        return false;
    return std::fabs(healthui::pv_approximateDuration(*r.statisticsInterval()) -
                     healthui::PVApproximateSecondsInADay) < 1e-6;
}

}  // namespace

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartGenericStatFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records,
    const std::vector<uint64_t>& requested) const {
    std::vector<std::shared_ptr<VLInteractiveChartSinglePointData>> points;
    for (const auto& record : records)
        if (auto point = std::dynamic_pointer_cast<VLInteractiveChartSinglePointData>(record))
            points.push_back(point);
    // No usable point gives nullopt, which differs from the empty list that results when no
    // requested item yields an entry.
    if (points.empty())
        return std::nullopt;
    const auto& first = *points.front();
    // The requested items are ignored here and the entry has no statistic set. A single point
    // ranging from 60 to 80 goes on to the statistics instead.
    if (points.size() == 1 &&
        (!first.representsRange() || first.maxValue() - first.minValue() <= kEpsilon)) {
        VLSelectedRangeData entry;
        entry.attributedString = formattedStringWithValue(lowOf(first), first.unit(), true);
        return std::vector<VLSelectedRangeData>{entry};
    }

    double low = lowOf(first);
    double high = highOf(first);
    double total = 0;       // every record's value times its count
    double sum = 0;         // every record's value
    double dailyTotal = 0;  // the same as total, over the trailing run of day buckets only
    int64_t days = 0;       // the records of that trailing run
    for (const auto& point : points) {
        low = std::min(low, lowOf(*point));
        high = std::max(high, highOf(*point));
        // Values 10 with count 3 and 20 with count 1 give a total of 50, while the average below
        // is (10 + 20) / 2 = 15, as it weighs points and not counts.
        total += point->value() * static_cast<double>(point->recordCount());
        sum += point->value();
        // Two trailing day points of 5000 and 7000 with count 1 each leave 12000 over 2 days, a
        // daily average of 6000; points before the last one that is not day-long have no part in
        // it.
        if (isDayLong(*point)) {
            days += point->recordCount();
            dailyTotal += point->value() * static_cast<double>(point->recordCount());
        } else {
            // A coarser bucket breaks the run: the average is of the days after it.
            days = 0;
            dailyTotal = 0;
        }
    }
    const double average = sum / static_cast<double>(points.size());
    // Last minus first in the order given, so the records must come in chart order.
    const double change = points.back()->value() - first.value();

    const std::vector<uint64_t> items =
        requested.empty() ? std::vector<uint64_t>{kAverage} : requested;
    std::vector<VLSelectedRangeData> entries;
    for (size_t i = 0; i < items.size(); ++i) {
        // Decided by position in the request, so values before the last item read without a unit.
        const bool showUnit = i + 1 == items.size();
        const auto add = [&](int64_t statistics, double value) {
            VLSelectedRangeData entry(statistics);
            entry.attributedString = formattedStringWithValue(value, first.unit(), showUnit);
            entries.push_back(std::move(entry));
        };
        switch (items[i]) {
            case kMinimum:
                add(1, low);
                break;
            case kMaximum:
                add(2, high);
                break;
            case kAverage:
                add(3, average);
                break;
            case kTotal:
                add(4, total);
                break;
            case kChange:
                // The sign moves into the statistic number: from 72 to 66 gives statistic 6 with
                // the value 6. No change at all counts as 5.
                add(change < 0 ? 6 : 5, std::fabs(change));
                break;
            case kDailyAverage:
                // Without a trailing day run there is nothing to divide by, so the item is logged
                // and left out while the others still appear.
                if (days >= 1) {
                    add(7, dailyTotal / static_cast<double>(days));
                } else {
                    health::PVLogTivoran().error(
                        base::format("Error formatting daily average with incoming chart data: %@",
                                     std::to_string(points.size()) + " records"));
                }
                break;
            default:
                break;
        }
    }
    return entries;
}
