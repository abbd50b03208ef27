#include "health/PVStatisticsCalculator.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace health {

namespace {

struct Accumulator {
    double sum = 0;
    double minimum = 0;
    double maximum = 0;
    double total = 0;  // of the discrete values, for the average
    int64_t count = 0;
    bool hasSum = false;
    std::optional<std::pair<base::Date, double>> mostRecent;

    void addDiscrete(const PVStatisticsCalculator::Row& row) {
        minimum = count == 0 ? row.value : std::min(minimum, row.value);
        maximum = count == 0 ? row.value : std::max(maximum, row.value);
        total += row.value;
        ++count;
        if (!mostRecent || row.endDate >= mostRecent->first)
            mostRecent = std::make_pair(row.endDate, row.value);
    }
    void addSum(double value) {
        sum += value;
        hasSum = true;
    }
};

struct Bucket {
    Accumulator all;
    std::map<PVSource, Accumulator> bySource;
};

// The share of a row inside [start, end): by time, an instantaneous row all or nothing.
double share(const PVStatisticsCalculator::Row& row, base::Date start, base::Date end) {
    const double duration = row.endDate.timeIntervalSince(row.startDate);
    if (duration <= 0)
        return row.startDate >= start && row.startDate < end ? 1.0 : 0.0;
    const base::Date from = std::max(row.startDate, start);
    const base::Date to = std::min(row.endDate, end);
    if (to <= from)
        return 0.0;
    return to.timeIntervalSince(from) / duration;
}

void finish(PVStatistics& statistics, const Accumulator& a, const PVUnit& unit, uint32_t options) {
    statistics.setDataCount(a.count);
    if (a.count == 0 && !a.hasSum)
        return;
    if ((options & PVStatisticsOptionCumulativeSum) && a.hasSum)
        statistics.setSumQuantity(PVQuantity(unit, a.sum));
    if (a.count == 0)
        return;
    if (options & PVStatisticsOptionDiscreteAverage)
        statistics.setAverageQuantity(PVQuantity(unit, a.total / static_cast<double>(a.count)));
    if (options & PVStatisticsOptionDiscreteMin)
        statistics.setMinimumQuantity(PVQuantity(unit, a.minimum));
    if (options & PVStatisticsOptionDiscreteMax)
        statistics.setMaximumQuantity(PVQuantity(unit, a.maximum));
    if ((options & PVStatisticsOptionMostRecent) && a.mostRecent)
        statistics.setMostRecentQuantity(PVQuantity(unit, a.mostRecent->second));
}

PVStatistics statisticsOf(const PVQuantityTypePtr& type,
                          const Bucket& bucket,
                          uint32_t options,
                          base::Date start,
                          base::Date end) {
    PVStatistics statistics(type, start, end);
    const PVUnit& unit = type->canonicalUnit();
    finish(statistics, bucket.all, unit, options);
    if (options & PVStatisticsOptionSeparateBySource) {
        for (const auto& [source, a] : bucket.bySource) {
            PVStatistics::SourceValues values;
            if ((options & PVStatisticsOptionCumulativeSum) && a.hasSum)
                values.sum = PVQuantity(unit, a.sum);
            if (a.count > 0) {
                if (options & PVStatisticsOptionDiscreteAverage)
                    values.average = PVQuantity(unit, a.total / static_cast<double>(a.count));
                if (options & PVStatisticsOptionDiscreteMin)
                    values.minimum = PVQuantity(unit, a.minimum);
                if (options & PVStatisticsOptionDiscreteMax)
                    values.maximum = PVQuantity(unit, a.maximum);
            }
            statistics.setValuesForSource(source, values);
        }
    }
    return statistics;
}

void addRow(Bucket& bucket, const PVStatisticsCalculator::Row& row, double fraction, bool discrete) {
    if (discrete) {
        bucket.all.addDiscrete(row);
        bucket.bySource[row.source].addDiscrete(row);
    }
    if (fraction > 0) {
        bucket.all.addSum(row.value * fraction);
        bucket.bySource[row.source].addSum(row.value * fraction);
    }
}

}  // namespace

PVStatistics PVStatisticsCalculator::statisticsOfRows(const PVQuantityTypePtr& type,
                                                      const std::vector<Row>& rows,
                                                      uint32_t options,
                                                      base::Date start,
                                                      base::Date end,
                                                      bool clip) {
    Bucket bucket;
    for (const auto& row : rows)
        addRow(bucket, row, clip ? share(row, start, end) : 1.0, true);
    return statisticsOf(type, bucket, options, start, end);
}

std::optional<base::Date> PVStatisticsCalculator::intervalStart(
    base::Date anchorDate,
    const base::DateComponents& components,
    int64_t k,
    const base::Calendar& calendar) {
    if (k == 0)
        return anchorDate;
    base::DateComponents step;
    for (base::CalendarUnit unit :
         {base::CalendarUnit::Era, base::CalendarUnit::Year, base::CalendarUnit::Quarter,
          base::CalendarUnit::Month, base::CalendarUnit::WeekOfYear, base::CalendarUnit::Day,
          base::CalendarUnit::Hour, base::CalendarUnit::Minute, base::CalendarUnit::Second}) {
        if (auto value = components.value(unit))
            step.setValue(*value * k, unit);
    }
    return calendar.dateByAddingComponents(step, anchorDate);
}

std::optional<int64_t> PVStatisticsCalculator::intervalIndex(base::Date anchorDate,
                                                             const base::DateComponents& components,
                                                             base::Date date,
                                                             const base::Calendar& calendar) {
    auto first = intervalStart(anchorDate, components, 1, calendar);
    if (!first || !(*first > anchorDate))
        return std::nullopt;
    const double approximate = first->timeIntervalSince(anchorDate);
    auto k = static_cast<int64_t>(std::floor(date.timeIntervalSince(anchorDate) / approximate));
    // The estimate is off by daylight-saving changes and month lengths; walk to the interval.
    for (int guard = 0; guard < 1000; ++guard) {
        auto s = intervalStart(anchorDate, components, k, calendar);
        auto e = intervalStart(anchorDate, components, k + 1, calendar);
        if (!s || !e)
            return std::nullopt;
        if (date < *s)
            --k;
        else if (date >= *e)
            ++k;
        else
            return k;
    }
    return std::nullopt;
}

std::vector<PVStatistics> PVStatisticsCalculator::statisticsByInterval(
    const PVQuantityTypePtr& type,
    const std::vector<Row>& rows,
    uint32_t options,
    base::Date anchorDate,
    const base::DateComponents& components,
    const base::Calendar& calendar) {
    std::vector<PVStatistics> result;
    if (rows.empty())
        return result;
    base::Date earliest = rows.front().startDate;
    base::Date latest = rows.front().endDate;
    for (const auto& row : rows) {
        earliest = std::min(earliest, row.startDate);
        latest = std::max(latest, row.endDate);
    }
    auto firstIndex = intervalIndex(anchorDate, components, earliest, calendar);
    if (!firstIndex)
        return result;
    // The interval boundaries from the first row's interval past the last row's end.
    std::vector<base::Date> bounds;
    for (int64_t k = *firstIndex;; ++k) {
        auto s = intervalStart(anchorDate, components, k, calendar);
        if (!s)
            return result;
        bounds.push_back(*s);
        if (*s > latest)
            break;
    }
    if (bounds.size() < 2) {
        auto next = intervalStart(anchorDate, components, *firstIndex + 1, calendar);
        if (!next)
            return result;
        bounds.push_back(*next);
    }
    const bool sums = options & PVStatisticsOptionCumulativeSum;
    std::map<size_t, Bucket> buckets;
    for (const auto& row : rows) {
        // The interval the row starts in holds its discrete value.
        auto at = std::upper_bound(bounds.begin(), bounds.end(), row.startDate);
        size_t home = static_cast<size_t>(std::max<ptrdiff_t>(0, (at - bounds.begin()) - 1));
        if (home + 1 >= bounds.size())
            home = bounds.size() - 2;
        addRow(buckets[home], row, 0.0, true);
        if (!sums)
            continue;
        for (size_t i = home; i + 1 < bounds.size(); ++i) {
            if (bounds[i] >= row.endDate && !(row.endDate == row.startDate && i == home))
                break;
            const double fraction = share(row, bounds[i], bounds[i + 1]);
            if (fraction > 0)
                addRow(buckets[i], row, fraction, false);
        }
    }
    for (const auto& [i, bucket] : buckets)
        result.push_back(statisticsOf(type, bucket, options, bounds[i], bounds[i + 1]));
    return result;
}

}  // namespace health
