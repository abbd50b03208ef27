/*
 * Fetches the sleep samples once, sorts them into asleep and in-bed lists, then walks calendar
 * intervals from the start of the range and merges the periods of each. The completion gets either
 * the results or the error, and only while the query is active. Both paths end in _stop().
 */
#include "health/PVSleepQuery.h"

#include <algorithm>

#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVHealthStore.h"
#include "health/PVQueryUtilities.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

PVSleepQuery::PVSleepQuery(std::optional<base::Date> startDate,
                           std::optional<base::Date> endDate,
                           base::DateComponents intervalComponents,
                           base::Calendar calendar,
                           Completion completion)
    : PVQuery(PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis),
              StorePredicate(PVQuery::predicateForSamplesWithStartDate(startDate, endDate, 0))),
      startDate_(startDate),
      endDate_(endDate),
      intervalComponents_(std::move(intervalComponents)),
      calendar_(std::move(calendar)),
      completion_(std::move(completion)) {}

void PVSleepQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto fetched = store->_samplesOfType(*objectType(), predicate());
    if (!fetched) {
        if (completion_ && isActive())
            completion_(std::nullopt, fetched.error());
        _stop();
        return;
    }
    std::vector<PVSleepQueryResult> results;
    if (!fetched->empty() || (startDate_ && endDate_)) {
        // These extremes give way to the first sample in the min and max below. They never reach
        // the interval loop, because an empty fetch gets this far only when both dates were given.
        base::Date start = startDate_.value_or(base::Date::distantFuture());
        base::Date end = endDate_.value_or(base::Date::distantPast());
        for (const auto& sample : *fetched) {
            if (!startDate_)
                start = std::min(start, calendar_.startOfDayForDate(sample->startDate()));
            if (!endDate_)
                end = std::max(end, sample->endDate());
        }
        // Samples of other category values go into neither list.
        PVSampleArray asleep, inBed;
        for (const auto& sample : *fetched) {
            auto category = std::dynamic_pointer_cast<PVCategorySample>(sample);
            if (category && category->value() == PVCategoryValueSleepAnalysisAsleep)
                asleep.push_back(sample);
            else if (category && category->value() == PVCategoryValueSleepAnalysisInBed)
                inBed.push_back(sample);
        }
        // Both ends are counted from the same start, so one interval's end is the next one's
        // start. Over a 36-hour range with boundaries a day apart, k = 0 and k = 1 give results
        // and k = 2 stops; the last interval may reach past the end.
        for (int64_t k = 0;; ++k) {
            auto s =
                PVStatisticsCalculator::intervalStart(start, intervalComponents_, k, calendar_);
            auto e =
                PVStatisticsCalculator::intervalStart(start, intervalComponents_, k + 1, calendar_);
            // An interval that does not move forward ends the walk; otherwise components of zero
            // length would loop forever.
            if (!s || !e || *e <= *s || *s >= end)
                break;
            PVSleepQueryResult result{base::DateInterval(*s, *e), {}};
            result.preferredDateIntervals =
                PVQueryUtilities::coalesceTimePeriodsFromSamples(asleep, *s, *e);
            // Empty periods go before the test below, or one of them would block the fallback to
            // time in bed.
            std::erase_if(result.preferredDateIntervals,
                          [](const base::DateInterval& i) { return i.duration <= 0; });
            if (result.preferredDateIntervals.empty()) {
                result.preferredDateIntervals =
                    PVQueryUtilities::coalesceTimePeriodsFromSamples(inBed, *s, *e);
                std::erase_if(result.preferredDateIntervals,
                              [](const base::DateInterval& i) { return i.duration <= 0; });
            }
            results.push_back(std::move(result));
        }
    }
    if (completion_ && isActive())
        completion_(std::move(results), std::nullopt);
    _stop();
}

}  // namespace health
