/*
 * Turns the time-period records of a selection into styled durations, either one plain entry or
 * one entry per requested statistic. A single pass gathers the extremes, the total and the
 * day-bucket sums, and the item list then picks which of them are rendered. Every duration goes
 * through one value formatter, created on first use and shared by later calls.
 */
#include "InteractiveCharts/VLInteractiveChartTimePeriodFormatter.h"

#include <cmath>
#include <limits>

#include "InteractiveCharts/VLInteractiveChartTimePeriodData.h"
#include "Models/Data/VLTimePeriodDisplayTypeValueFormatter.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "healthui/PVCalendarAdditions.h"

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// A record without an interval is not day-long, so it breaks the daily run just as a longer bucket
// does.
bool isDayLong(const VLInteractiveChartTimePeriodData& r) {
    return r.statisticsInterval() &&
           std::fabs(healthui::pv_approximateDuration(*r.statisticsInterval()) -
                     healthui::PVApproximateSecondsInADay) < 1e-6;
}

}  // namespace

base::AttributedString VLInteractiveChartTimePeriodFormatter::formattedStringWithData(
    const VLInteractiveChartTimePeriodData& data,
    bool roundToHours) const {
    // The formatter is mutable because this const method fills it lazily. The number formatter
    // stays null when the display type, the unit controller or the unit is missing.
    if (!timePeriodFormatter_) {
        std::shared_ptr<const healthui::PVNumberFormatter> numbers;
        if (displayType() && unitController())
            if (auto unit = unitController()->unitForDisplayType(*displayType()))
                numbers = displayType()->pv_numberFormatterForUnit(*unit);
        timePeriodFormatter_ = std::make_shared<VLTimePeriodDisplayTypeValueFormatter>(numbers);
    }
    return timePeriodFormatter_->attributedStringFromValue(
        data.timePeriod(), roundToHours, displayType().get(), unitController().get(), majorFont(),
        minorFont());
}

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartTimePeriodFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records,
    const std::vector<uint64_t>& items,
    int64_t customDataType) const {
    std::vector<std::shared_ptr<VLInteractiveChartTimePeriodData>> periods;
    for (const auto& record : records)
        if (auto period = std::dynamic_pointer_cast<VLInteractiveChartTimePeriodData>(record))
            periods.push_back(period);
    if (records.empty() || periods.empty())
        return std::nullopt;
    // A lone record made of fewer than two samples has nothing to compare, so the items are
    // ignored and the entry carries no statistic. A lone record with a count of two or more goes
    // on to the statistics.
    if (periods.size() == 1 && periods.front()->recordCount() < 2) {
        VLSelectedRangeData entry;
        entry.dataType = customDataType;
        entry.attributedString = formattedStringWithData(*periods.front(), false);
        return std::vector<VLSelectedRangeData>{entry};
    }
    auto low = periods.front();
    auto high = periods.front();
    double total = 0;
    double dailyTotal = 0;  // over the trailing run of day buckets only
    int64_t days = 0;
    for (const auto& period : periods) {
        // On equal durations the shortest moves to the later record, while the longest stays with
        // the earlier one.
        if (period->timePeriod() - low->timePeriod() < kEpsilon)
            low = period;
        if (period->timePeriod() - high->timePeriod() > kEpsilon)
            high = period;
        total += period->timePeriod();
        if (isDayLong(*period)) {
            // Weighting by count turns a per-day figure back into a sum. Day buckets of 3600 s
            // with count 2 and 7200 s with count 1 give 14400 s over 3 days, so the daily average
            // is 4800 s.
            dailyTotal += period->timePeriod() * static_cast<double>(period->recordCount());
            days += period->recordCount();
        } else {
            // A coarser bucket breaks the run: the average is of the days after it.
            dailyTotal = 0;
            days = 0;
        }
    }
    // Rounding applies to the average, total and daily average; the shortest and longest are
    // rendered with false even for this type.
    const bool roundToHours = displayType() && displayType()->displayTypeIdentifier() == 75;
    const auto derived = [&](double seconds) {
        VLInteractiveChartTimePeriodData data;
        data.setTimePeriod(seconds);
        data.setTimePeriodPrefix(low->timePeriodPrefix());
        return formattedStringWithData(data, roundToHours);
    };
    std::vector<VLSelectedRangeData> entries;
    const auto add = [&](int64_t statistics, base::AttributedString text) {
        VLSelectedRangeData entry(statistics);
        entry.dataType = customDataType;
        entry.attributedString = std::move(text);
        entries.push_back(std::move(entry));
    };
    // Entries come out in the order of the items, and an unknown item adds nothing, so the result
    // can be an empty list rather than nullopt.
    for (uint64_t item : items) {
        switch (item) {
            case 2:
                add(1, formattedStringWithData(*low, false));
                break;
            case 4:
                add(2, formattedStringWithData(*high, false));
                break;
            case 8:
                // This average divides by the number of records and ignores their counts: 3600 s
                // and 7200 s give 5400 s.
                add(3, derived(total / static_cast<double>(periods.size())));
                break;
            case 16:
                add(4, derived(total));
                break;
            case 128:
                // The check keeps the division from running with zero days; the entry is then left
                // out and an error is logged.
                if (days >= 1)
                    add(7, derived(dailyTotal / static_cast<double>(days)));
                else
                    health::PVLogTivoran().error(
                        base::format("Error formatting daily average with incoming chart data: %@",
                                     std::to_string(periods.size()) + " records"));
                break;
            default:
                break;
        }
    }
    return entries;
}
