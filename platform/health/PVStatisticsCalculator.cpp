/*
 * Turns quantity rows into statistics, for one span or for each calendar interval that receives
 * data. Rows are folded into buckets, which are then turned into PVStatistics with only the
 * requested options filled in. Discrete values and sums travel separately: a discrete value lands
 * whole in one bucket, while a sum may be split by time over several. Pieces from deduplicatedRows
 * can be passed back in as sumRows, so that the overall sum uses them while discrete and
 * per-source figures still use the full rows. Nothing is kept between calls.
 */
#include "health/PVStatisticsCalculator.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace health {

namespace {

// Running figures for one group of rows. The zeros in minimum and maximum mean nothing until count
// is above zero, and hasSum tells a sum of zero from no sum, so check these before reading the
// values.
struct Accumulator {
    double sum = 0;
    double minimum = 0;
    double maximum = 0;
    double total = 0;  // of the discrete values, for the average
    int64_t count = 0;
    bool hasSum = false;
    std::optional<std::pair<base::Date, double>> mostRecent;

    void addDiscrete(const PVStatisticsCalculator::Row& row) {
        // The first value replaces the initial zero; otherwise 60 and 72 would report a minimum of
        // 0.
        minimum = count == 0 ? row.value : std::min(minimum, row.value);
        maximum = count == 0 ? row.value : std::max(maximum, row.value);
        total += row.value;
        ++count;
        // On equal end dates the row added later wins.
        if (!mostRecent || row.endDate >= mostRecent->first)
            mostRecent = std::make_pair(row.endDate, row.value);
    }
    // Leaves count alone, because count divides the average: a row spread over three intervals
    // adds three sums but is one reading.
    void addSum(double value) {
        sum += value;
        hasSum = true;
    }
};

// The overall figures are accumulated directly, not derived from bySource, so rows without a
// source still count in them.
struct Bucket {
    Accumulator all;
    std::map<PVSource, Accumulator> bySource;  // kept only when asked to separate
};

// The share of a row inside [start, end): by time, an instantaneous row all or nothing.
double share(const PVStatisticsCalculator::Row& row, base::Date start, base::Date end) {
    const double duration = row.endDate.timeIntervalSince(row.startDate);
    // Keeps a zero duration out of the division below; a row that ends before it starts is treated
    // as instantaneous too.
    if (duration <= 0)
        return row.startDate >= start && row.startDate < end ? 1.0 : 0.0;
    const base::Date from = std::max(row.startDate, start);
    const base::Date to = std::min(row.endDate, end);
    if (to <= from)
        return 0.0;
    // A row from 10:50 to 11:10 has 600 of its 1200 seconds inside 11:00 to 12:00, which gives
    // 0.5.
    return to.timeIntervalSince(from) / duration;
}

void finish(PVStatistics& statistics, const Accumulator& a, const PVUnit& unit, uint32_t options) {
    statistics.setDataCount(a.count);
    // Figures without data stay unset rather than becoming zero; only the data count is written
    // for an empty accumulator.
    if (a.count == 0 && !a.hasSum)
        return;
    if ((options & PVStatisticsOptionCumulativeSum) && a.hasSum)
        statistics.setSumQuantity(PVQuantity(unit, a.sum));
    // A sum can exist without discrete rows, when a long row reaches into an interval where none
    // starts. Stopping here keeps the average from dividing by zero.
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
        // Follows the same rules as finish, but a source gets no count or most recent value.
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

void addDiscrete(Bucket& bucket, const PVStatisticsCalculator::Row& row, bool separate) {
    bucket.all.addDiscrete(row);
    if (separate && row.source)
        bucket.bySource[*row.source].addDiscrete(row);
}

// Separate from addSum because the two can be fed different rows: with sumRows, the per-source
// sums still come from the full rows.
void addSourceSum(Bucket& bucket, const PVStatisticsCalculator::Row& row, double fraction) {
    // A zero share must not reach Accumulator::addSum, which would set hasSum and report a sum of
    // 0 for a span the row does not touch.
    if (fraction > 0 && row.source)
        bucket.bySource[*row.source].addSum(row.value * fraction);
}

void addSum(Bucket& bucket, const PVStatisticsCalculator::Row& row, double fraction) {
    if (fraction > 0)
        bucket.all.addSum(row.value * fraction);
}

// A lower number wins where readings overlap. This decides only among sources missing from the
// caller's sourceOrder.
int kindRank(PVSource::Kind kind) {
    switch (kind) {
        case PVSource::Kind::PairedWatch:
            return 0;
        case PVSource::Kind::LocalDevice:
            return 1;
        case PVSource::Kind::ConnectedGym:
            return 2;
        case PVSource::Kind::System:
            return 3;
        case PVSource::Kind::Application:
            return 4;
    }
    return 5;
}

}  // namespace

PVStatistics PVStatisticsCalculator::statisticsOfRows(const PVQuantityTypePtr& type,
                                                      const std::vector<Row>& rows,
                                                      uint32_t options,
                                                      base::Date start,
                                                      base::Date end,
                                                      bool clip,
                                                      const std::vector<Row>* sumRows) {
    Bucket bucket;
    const bool separate = options & PVStatisticsOptionSeparateBySource;
    for (const auto& row : rows) {
        const double fraction = clip ? share(row, start, end) : 1.0;
        // Discrete figures take the row whole whatever its share, so clip does not filter them;
        // the caller must pass only rows that belong to the span.
        addDiscrete(bucket, row, separate);
        if (separate)
            addSourceSum(bucket, row, fraction);
        // With sumRows the overall sum is left to the loop below; adding here too would count
        // readings twice.
        if (!sumRows)
            addSum(bucket, row, fraction);
    }
    if (sumRows)
        for (const auto& row : *sumRows)
            addSum(bucket, row, clip ? share(row, start, end) : 1.0);
    return statisticsOf(type, bucket, options, start, end);
}

// Handles sources from highest rank to lowest while recording the time already claimed. Each row
// keeps only its gaps between claimed spans, with its value cut in proportion. If a higher source
// covers 0 to 60 s, a lower one's row of 100 from 30 to 130 s keeps 60 to 130 s, worth 70.
std::optional<std::vector<PVStatisticsCalculator::Row>> PVStatisticsCalculator::deduplicatedRows(
    const std::vector<Row>& rows,
    const std::vector<std::string>& sourceOrder) {
    // One source needs no merging.
    auto sameSource = [](const Row& a, const Row& b) {
        return a.source == b.source || (a.source && b.source && *a.source == *b.source);
    };
    // Empty input returns here as well: all_of is true without calling the lambda, so rows.front()
    // is not evaluated.
    if (std::all_of(rows.begin(), rows.end(),
                    [&](const Row& row) { return sameSource(row, rows.front()); }))
        return std::nullopt;
    std::map<PVSource, std::vector<const Row*>> bySource;
    // Rows without a source share one group under a default PVSource. The lists point into rows,
    // which must stay unchanged until the pieces are made.
    for (const auto& row : rows)
        bySource[row.source ? *row.source : PVSource()].push_back(&row);
    // Pairs compare by their first part, so a listed source at (0, position) beats any unlisted
    // one at (1, kind rank), even a watch.
    auto rank = [&](const PVSource& source) {
        auto listed = std::find(sourceOrder.begin(), sourceOrder.end(), source.bundleIdentifier());
        if (listed != sourceOrder.end())
            return std::make_pair(0, static_cast<int>(listed - sourceOrder.begin()));
        return std::make_pair(1, kindRank(source._kind()));
    };
    std::vector<PVSource> sources;
    for (const auto& [source, list] : bySource)
        sources.push_back(source);
    // Sources of equal rank keep the order of the map, so which of them wins does not depend on
    // the order of the rows.
    std::stable_sort(sources.begin(), sources.end(),
                     [&](const PVSource& a, const PVSource& b) { return rank(a) < rank(b); });

    // Spans of higher-ranked sources, disjoint, keyed by start.
    std::map<base::Date, base::Date> covered;
    // Spans include their start but not their end. As they are disjoint, only the last one
    // starting at or before t can hold it.
    auto coveredAt = [&](base::Date t) {
        auto after = covered.upper_bound(t);
        return after != covered.begin() && t < std::prev(after)->second;
    };
    std::vector<Row> pieces;
    for (const auto& source : sources) {
        const auto& list = bySource[source];
        // Cutting and claiming are two passes over the list; in a single pass, overlapping rows of
        // the same source would hide each other.
        for (const Row* row : list) {
            const double duration = row->endDate.timeIntervalSince(row->startDate);
            if (duration <= 0) {
                // An instantaneous row has no length to divide, so it is kept or dropped whole.
                if (!coveredAt(row->startDate))
                    pieces.push_back(*row);
                continue;
            }
            // Walk the covered spans that reach into the row, keeping the gaps.
            base::Date cursor = row->startDate;
            // Steps back to the span that began at or before the row if it still reaches past the
            // row's start; without this the overlap at the front would be missed.
            auto it = covered.upper_bound(row->startDate);
            if (it != covered.begin() && std::prev(it)->second > row->startDate)
                --it;
            for (; it != covered.end() && it->first < row->endDate && cursor < row->endDate; ++it) {
                // A row of 100 from 0 to 100 s with 40 to 60 s claimed gives a piece worth 40 here
                // and another worth 40 after the loop.
                if (it->first > cursor) {
                    const base::Date gapEnd = std::min(it->first, row->endDate);
                    pieces.push_back({cursor, gapEnd,
                                      row->value * gapEnd.timeIntervalSince(cursor) / duration,
                                      row->source});
                }
                // The cursor may pass the row's end when the span outlasts it; the check after the
                // loop then adds nothing.
                cursor = std::max(cursor, it->second);
            }
            if (cursor < row->endDate)
                pieces.push_back({cursor, row->endDate,
                                  row->value * row->endDate.timeIntervalSince(cursor) / duration,
                                  row->source});
        }
        // Only now does this source cover time for the ones below it.
        for (const Row* row : list) {
            // Instantaneous rows claim no time, so they hide nothing from lower-ranked sources.
            if (!(row->endDate > row->startDate))
                continue;
            base::Date start = row->startDate, end = row->endDate;
            auto it = covered.upper_bound(start);
            if (it != covered.begin() && std::prev(it)->second >= start)
                --it;
            // Absorbs spans that overlap or touch the new one, which keeps covered disjoint. With
            // 0 to 10 and 20 to 30 stored, adding 10 to 20 leaves one span, 0 to 30.
            while (it != covered.end() && it->first <= end) {
                start = std::min(start, it->first);
                end = std::max(end, it->second);
                it = covered.erase(it);
            }
            covered.emplace(start, end);
        }
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Row& a, const Row& b) { return a.startDate < b.startDate; });
    return pieces;
}

// Multiplies the components by k and makes a single step from the anchor. For monthly intervals
// and k = 3 it asks for three months at once, so an adjustment for a short month is not carried
// into later intervals.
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
        // A negative k gives negative components, and so the intervals before the anchor.
        if (auto value = components.value(unit))
            step.setValue(*value * k, unit);
    }
    return calendar.dateByAddingComponents(step, anchorDate);
}

// Estimates the index from the length of interval 0 in seconds, then moves one interval at a time
// until the date fits.
std::optional<int64_t> PVStatisticsCalculator::intervalIndex(base::Date anchorDate,
                                                             const base::DateComponents& components,
                                                             base::Date date,
                                                             const base::Calendar& calendar) {
    auto first = intervalStart(anchorDate, components, 1, calendar);
    // Components that do not move forward give no usable intervals, and a zero length would break
    // the division below.
    if (!first || !(*first > anchorDate))
        return std::nullopt;
    const double approximate = first->timeIntervalSince(anchorDate);
    // Rounds down so that dates before the anchor land correctly: half an interval before it gives
    // -0.5 and index -1, where a bare cast would give 0.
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
    // Gives up when the steps run out rather than return an index that was not confirmed.
    return std::nullopt;
}

std::vector<PVStatistics> PVStatisticsCalculator::statisticsByInterval(
    const PVQuantityTypePtr& type,
    const std::vector<Row>& rows,
    uint32_t options,
    base::Date anchorDate,
    const base::DateComponents& components,
    const base::Calendar& calendar,
    const std::vector<Row>* sumRows) {
    std::vector<PVStatistics> result;
    if (rows.empty())
        return result;
    // The range comes from rows alone, so sumRows should lie within it, as pieces cut from the
    // same rows do.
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
    // The first boundary beyond latest closes the last interval. Going on when a boundary equals
    // latest gives an instantaneous row at that moment an interval to fall in. If the calendar
    // fails, the answer is empty, not partial.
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
    // The interval a row starts in; sums spread over the intervals it covers.
    auto home = [&](const Row& row) {
        // Finds the first boundary after the start and takes the interval before it: with
        // boundaries 0, 10 and 20, a start of 10 gives position 2 and index 1.
        auto at = std::upper_bound(bounds.begin(), bounds.end(), row.startDate);
        size_t index = static_cast<size_t>(std::max<ptrdiff_t>(0, (at - bounds.begin()) - 1));
        // The last boundary only closes an interval, so the highest valid index is size minus 2.
        return std::min(index, bounds.size() - 2);
    };
    auto spread = [&](const Row& row, const auto& add) {
        const size_t first = home(row);
        for (size_t i = first; i + 1 < bounds.size(); ++i) {
            // Stops once intervals begin at or after the row's end. An instantaneous row on a
            // boundary ends where its home interval starts, so it is let through for that one.
            if (bounds[i] >= row.endDate && !(row.endDate == row.startDate && i == first))
                break;
            const double fraction = share(row, bounds[i], bounds[i + 1]);
            // Tested before buckets[i], because that access creates the bucket and would report an
            // interval without data.
            if (fraction > 0)
                add(buckets[i], row, fraction);
        }
    };
    const bool separate = options & PVStatisticsOptionSeparateBySource;
    for (const auto& row : rows) {
        addDiscrete(buckets[home(row)], row, separate);
        if (!sums)
            continue;
        if (separate)
            spread(row, addSourceSum);
        if (!sumRows)
            spread(row, addSum);
    }
    if (sums && sumRows)
        for (const auto& row : *sumRows)
            spread(row, addSum);
    // The map is ordered by index, so results come out in time order.
    for (const auto& [i, bucket] : buckets)
        result.push_back(statisticsOf(type, bucket, options, bounds[i], bounds[i + 1]));
    return result;
}

}  // namespace health
