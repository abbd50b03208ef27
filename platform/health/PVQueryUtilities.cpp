/*
 * Turns samples and statistics into merged periods and per-interval numbers. Samples become time
 * spans, which are sorted and merged so that overlapping time counts once, and the merged spans
 * are then measured against calendar intervals. Intervals are numbered from an anchor date, and
 * PVStatisticsCalculator converts between dates and those numbers, so results line up only when
 * they use the same anchor and components. Nothing is kept between calls.
 */
#include "health/PVQueryUtilities.h"

#include <algorithm>

#include "base/Make.h"
#include "health/PVCategoryType.h"
#include "health/PVQuantityType.h"

namespace health {

namespace {

// The seconds the two spans share, never negative: a period from 10 to 30 against 20 to 50 gives
// 10, and spans that only touch give 0.
double overlap(const base::DateInterval& a, base::Date start, base::Date end) {
    const base::Date from = std::max(a.start, start);
    const base::Date to = std::min(a.end(), end);
    return to > from ? to.timeIntervalSince(from) : 0.0;
}

// Zero and missing values count alike, so one day with an explicit 0 hours still passes, while one
// day and 6 hours does not.
bool isDaysOrLonger(const base::DateComponents& components) {
    using U = base::CalendarUnit;
    for (U unit : {U::Hour, U::Minute, U::Second})
        if (components.value(unit).value_or(0) != 0)
            return false;
    return true;
}

// Interval k's span, or nullopt.
std::optional<base::DateInterval> interval(base::Date anchor,
                                           const base::DateComponents& components,
                                           int64_t k,
                                           const base::Calendar& calendar) {
    auto s = PVStatisticsCalculator::intervalStart(anchor, components, k, calendar);
    auto e = PVStatisticsCalculator::intervalStart(anchor, components, k + 1, calendar);
    // Components that do not move the date forward give an empty or backward span. Answering
    // nullopt for those is what lets a loop over k end.
    if (!s || !e || *e <= *s)
        return std::nullopt;
    return base::DateInterval(*s, *e);
}

}  // namespace

std::vector<base::DateInterval> PVQueryUtilities::coalesceTimePeriods(
    std::vector<base::DateInterval> periods,
    std::optional<base::Date> strictStartDate,
    std::optional<base::Date> strictEndDate) {
    // Merging looks only at the last merged period, which works because the starts ascend.
    // Clipping each start to the same date keeps that order.
    std::sort(periods.begin(), periods.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    std::vector<base::DateInterval> merged;
    for (const auto& period : periods) {
        base::Date start = period.start;
        base::Date end = period.end();
        if (strictStartDate)
            start = std::max(start, *strictStartDate);
        if (strictEndDate)
            end = std::min(end, *strictEndDate);
        // Wholly outside the clipping dates (touching them counts as outside).
        if (end < start || (end == start && period.duration > 0))
            continue;
        if (!merged.empty() && start <= merged.back().end()) {
            // A period inside the previous one must not shorten it: after 0 to 100, a period from
            // 10 to 20 changes nothing, while one from 100 to 120 extends it to 120.
            if (end > merged.back().end())
                merged.back() = base::DateInterval(merged.back().start, end);
            continue;
        }
        merged.emplace_back(start, end);
    }
    return merged;
}

std::vector<base::DateInterval> PVQueryUtilities::coalesceTimePeriodsFromSamples(
    const PVSampleArray& samples,
    std::optional<base::Date> strictStartDate,
    std::optional<base::Date> strictEndDate) {
    std::vector<base::DateInterval> periods;
    // Null samples and samples that end before they start are left out before any interval is
    // built from them.
    for (const auto& sample : samples)
        if (sample && sample->endDate() >= sample->startDate())
            periods.emplace_back(sample->startDate(), sample->endDate());
    return coalesceTimePeriods(std::move(periods), strictStartDate, strictEndDate);
}

// Expects merged intervals; overlapping ones would have their shared time counted twice.
double PVQueryUtilities::totalDurationFromCoalescedDateIntervals(
    const std::vector<base::DateInterval>& intervals) {
    double total = 0;
    for (const auto& interval : intervals)
        total += interval.duration;
    return total;
}

// Walks the intervals in order from the anchor and adds up how much of each the merged periods
// cover. Merging first keeps two samples over the same hour from counting it twice.
std::vector<PVIntervalValue> PVQueryUtilities::calculateTotalDurationsWithTimePeriods(
    const PVSampleArray& timePeriods,
    base::Date startDate,
    base::Date endDate,
    const base::DateComponents& intervalComponents,
    int64_t startOfDayHourOffset) {
    std::vector<PVIntervalValue> totals;
    const base::Calendar calendar = base::Calendar::current();
    base::Date anchor = startDate;
    if (startOfDayHourOffset != 0 && isDaysOrLonger(intervalComponents)) {
        // The day under the transform that holds the start.
        base::Date shifted = calendar.startOfDayForDate(
            startDate.addingTimeInterval(-static_cast<double>(startOfDayHourOffset) * 3600));
        // With an offset of 4, a start at 02:00 on the 10th moves back to 22:00 on the 9th, whose
        // day starts at 00:00, so the anchor is 04:00 on the 9th. The first interval can therefore
        // begin before startDate.
        anchor = calendar.dateByAddingUnit(base::CalendarUnit::Hour, startOfDayHourOffset, shifted)
                     .value_or(shifted);
    }
    const auto periods = coalesceTimePeriodsFromSamples(timePeriods, std::nullopt, std::nullopt);
    for (int64_t k = 0;; ++k) {
        auto span = interval(anchor, intervalComponents, k, calendar);
        if (!span || span->start >= endDate)
            break;
        double total = 0;
        // Coverage is cut at endDate, but the interval stored with the total keeps its full
        // length.
        for (const auto& period : periods)
            total += overlap(period, span->start, std::min(span->end(), endDate));
        if (total > 0)
            totals.push_back({*span, total});
    }
    return totals;
}

// Expects totals in time order, since each is compared only with the last sum; a total out of
// order would open a second entry for its interval. Daily totals of 3600 and 7200 in one week
// become a sum of 10800 with a count of 2.
std::vector<PVIntervalValue> PVQueryUtilities::coalesceTotalDurations(
    const std::vector<PVIntervalValue>& totals,
    base::Date startDate,
    const base::DateComponents& intervalComponents,
    std::vector<PVIntervalValue>* intervalRecordCounts) {
    const base::Calendar calendar = base::Calendar::current();
    std::vector<PVIntervalValue> sums;
    std::vector<PVIntervalValue> counts;
    for (const auto& total : totals) {
        auto k = PVStatisticsCalculator::intervalIndex(startDate, intervalComponents,
                                                       total.interval.start, calendar);
        // A negative index means the total starts before startDate.
        if (!k || *k < 0)
            continue;
        auto span = interval(startDate, intervalComponents, *k, calendar);
        if (!span)
            continue;
        // sums and counts grow together, so the same position in both describes the same interval.
        if (sums.empty() || !(sums.back().interval == *span)) {
            sums.push_back({*span, 0});
            counts.push_back({*span, 0});
        }
        sums.back().value += total.value;
        counts.back().value += 1;
    }
    if (intervalRecordCounts)
        *intervalRecordCounts = std::move(counts);
    return sums;
}

std::vector<PVIntervalValue> PVQueryUtilities::calculateCountStatisticsWithSamples(
    const PVSampleArray& samples,
    base::Date startDate,
    base::Date endDate,
    const base::DateComponents& intervalComponents) {
    const base::Calendar calendar = base::Calendar::current();
    // The map is ordered by interval number, so the counts come out in time order whatever the
    // order of the samples.
    std::map<int64_t, double> byInterval;
    for (const auto& sample : samples) {
        // The range includes startDate and excludes endDate. Only a sample's start matters, so one
        // that runs across several intervals is counted once.
        if (!sample || sample->startDate() < startDate || sample->startDate() >= endDate)
            continue;
        if (auto k = PVStatisticsCalculator::intervalIndex(startDate, intervalComponents,
                                                           sample->startDate(), calendar))
            byInterval[*k] += 1;
    }
    std::vector<PVIntervalValue> counts;
    for (const auto& [k, count] : byInterval)
        if (auto span = interval(startDate, intervalComponents, k, calendar))
            counts.push_back({*span, count});
    return counts;
}

std::optional<PVQuantity> PVQueryUtilities::averageSumFromStatistics(
    const std::vector<PVStatistics>& statistics,
    const PVUnit& unit) {
    double total = 0;
    int64_t count = 0;
    for (const auto& s : statistics) {
        // The unit test must come before the conversion, which asserts on an incompatible unit.
        // Skipped statistics do not enter the divisor either: sums of 1 km and 3000 m plus one
        // without a sum average 2000 m.
        if (!s.sumQuantity() || !s.sumQuantity()->isCompatibleWithUnit(unit))
            continue;
        total += s.sumQuantity()->doubleValueForUnit(unit);
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return PVQuantity(unit, total / static_cast<double>(count));
}

bool PVQueryUtilities::shouldUseDailyAverageWithDateComponents(
    const base::DateComponents& components,
    const PVObjectType& sampleType) {
    using U = base::CalendarUnit;
    // One day alone does not qualify but two days do, as does a single week, month or year.
    const bool longerThanADay =
        components.value(U::Year).value_or(0) > 0 || components.value(U::Month).value_or(0) > 0 ||
        components.value(U::WeekOfYear).value_or(0) > 0 || components.value(U::Day).value_or(0) > 1;
    if (!longerThanADay)
        return false;
    // For a quantity type the aggregation style decides: cumulative types get a daily average,
    // discrete ones do not. Other kinds fall through, and only categories qualify.
    if (const auto* quantity = dynamic_cast<const PVQuantityType*>(&sampleType))
        return quantity->isCumulative();
    return sampleType.kind() == PVObjectTypeKind::Category;
}

std::shared_ptr<PVSleepQuery> PVQueryUtilities::sleepQueryWithStartDate(
    std::optional<base::Date> startDate,
    std::optional<base::Date> endDate,
    const base::DateComponents& intervalComponents,
    const base::Calendar& calendar,
    const std::shared_ptr<PVHealthStore>& /*healthStore*/,
    PVSleepQuery::Completion completion) {
    return base::make<PVSleepQuery>(startDate, endDate, intervalComponents, calendar,
                                    std::move(completion));
}

}  // namespace health
