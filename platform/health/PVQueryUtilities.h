#pragma once
// Arithmetic over samples and statistics that charts and lists share: merged
// time periods, total durations and counts per calendar interval, grouping of
// dated objects by interval, average sums, the daily-average rule and the
// sleep query. Static functions only; no state.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/DateInterval.h"
#include "health/PVQuantity.h"
#include "health/PVQuery.h"
#include "health/PVSample.h"
#include "health/PVSleepQuery.h"
#include "health/PVStatistics.h"
#include "health/PVStatisticsCalculator.h"

namespace health {

class PVHealthStore;

// A number for one calendar interval.
struct PVIntervalValue {
    base::DateInterval interval;
    double value = 0;

    bool operator==(const PVIntervalValue&) const = default;
};

class PVQueryUtilities {
  public:
    // The samples' spans merged where they overlap or touch, in time order,
    // clipped to the strict dates when given (spans wholly outside dropped).
    static std::vector<base::DateInterval> coalesceTimePeriodsFromSamples(
        const PVSampleArray& samples,
        std::optional<base::Date> strictStartDate,
        std::optional<base::Date> strictEndDate);
    static std::vector<base::DateInterval> coalesceTimePeriods(
        std::vector<base::DateInterval> periods,
        std::optional<base::Date> strictStartDate,
        std::optional<base::Date> strictEndDate);
    static double totalDurationFromCoalescedDateIntervals(
        const std::vector<base::DateInterval>& intervals);

    // Per interval from start (the day under the transform when the interval
    // is in days: its start moved by startOfDayHourOffset hours) up to end, the
    // seconds the merged periods cover in it; intervals with none left out.
    static std::vector<PVIntervalValue> calculateTotalDurationsWithTimePeriods(
        const PVSampleArray& timePeriods,
        base::Date startDate,
        base::Date endDate,
        const base::DateComponents& intervalComponents,
        int64_t startOfDayHourOffset);
    // Sums the totals per larger interval from startDate (by each total's
    // start); with recordCounts, also how many totals fell in each.
    static std::vector<PVIntervalValue> coalesceTotalDurations(
        const std::vector<PVIntervalValue>& totals,
        base::Date startDate,
        const base::DateComponents& intervalComponents,
        std::vector<PVIntervalValue>* intervalRecordCounts);
    // Per interval from start to end, how many samples start in it (intervals
    // without any left out).
    static std::vector<PVIntervalValue> calculateCountStatisticsWithSamples(
        const PVSampleArray& samples,
        base::Date startDate,
        base::Date endDate,
        const base::DateComponents& intervalComponents);

    // Groups the objects by the interval from startDate their start date falls
    // in and calls the block with each group of every interval up to the last
    // object's (empty groups included); keeps what it answers.
    template <class T, class R>
    static std::vector<R> arrayByCoalescingObjects(
        const std::vector<T>& objects,
        base::Date startDate,
        const base::DateComponents& intervalComponents,
        const base::Calendar& calendar,
        const std::function<std::optional<R>(const std::vector<T>& group,
                                             base::Date start,
                                             base::Date end)>& combiningBlock);

    // The mean of the statistics' sums, in unit; nullopt when none has a sum.
    static std::optional<PVQuantity> averageSumFromStatistics(
        const std::vector<PVStatistics>& statistics,
        const PVUnit& unit);
    // Charts of intervals longer than a day show a daily average of summed
    // quantities and of durations (category types).
    static bool shouldUseDailyAverageWithDateComponents(const base::DateComponents& components,
                                                        const PVObjectType& sampleType);

    // The sleep query over the range; the caller executes it on the store.
    static std::shared_ptr<PVSleepQuery> sleepQueryWithStartDate(
        std::optional<base::Date> startDate,
        std::optional<base::Date> endDate,
        const base::DateComponents& intervalComponents,
        const base::Calendar& calendar,
        const std::shared_ptr<PVHealthStore>& healthStore,
        PVSleepQuery::Completion completion);

  private:
    template <class T>
    static base::Date startDateOf(const T& object) {
        if constexpr (requires { object->startDate(); })
            return object->startDate();
        else
            return object.startDate();
    }
};

template <class T, class R>
std::vector<R> PVQueryUtilities::arrayByCoalescingObjects(
    const std::vector<T>& objects,
    base::Date startDate,
    const base::DateComponents& intervalComponents,
    const base::Calendar& calendar,
    const std::function<std::optional<R>(const std::vector<T>&, base::Date, base::Date)>&
        combiningBlock) {
    std::vector<R> result;
    std::vector<std::vector<T>> groups;
    for (const auto& object : objects) {
        auto k = PVStatisticsCalculator::intervalIndex(startDate, intervalComponents,
                                                       startDateOf(object), calendar);
        if (!k || *k < 0)
            continue;
        if (groups.size() <= static_cast<size_t>(*k))
            groups.resize(static_cast<size_t>(*k) + 1);
        groups[static_cast<size_t>(*k)].push_back(object);
    }
    for (size_t k = 0; k < groups.size(); ++k) {
        auto s = PVStatisticsCalculator::intervalStart(startDate, intervalComponents,
                                                       static_cast<int64_t>(k), calendar);
        auto e = PVStatisticsCalculator::intervalStart(startDate, intervalComponents,
                                                       static_cast<int64_t>(k) + 1, calendar);
        if (!s || !e)
            break;
        if (auto combined = combiningBlock(groups[k], *s, *e))
            result.push_back(std::move(*combined));
    }
    return result;
}

}  // namespace health
