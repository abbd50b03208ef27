/*
 * Gathers activity figures for a date range: two quantity types summed per interval and the stand
 * samples listed one by one. The three reads run in sequence over the same predicate, and the
 * first that fails ends the run. Either way the handler is called at most once, and only while the
 * query is active, before the query stops itself.
 */
#include "health/PVActivityStatisticsQuery.h"

#include "base/SelfReference.h"
#include "health/PVActivitySummaryType.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "health/PVStatisticsCalculator.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

// The calendar is taken here, at construction, and later cuts both series into intervals.
PVActivityStatisticsQuery::PVActivityStatisticsQuery(
    base::Date startDate,
    base::Date endDate,
    base::DateComponents moveIntervalComponents,
    base::DateComponents exerciseIntervalComponents,
    InitialResultsHandler initialResultsHandler)
    // The type is the base's requirement only; the query reads three types.
    : PVQuery(PVObjectType::activitySummaryType(), std::nullopt),
      startDate_(startDate),
      endDate_(endDate),
      moveIntervalComponents_(std::move(moveIntervalComponents)),
      exerciseIntervalComponents_(std::move(exerciseIntervalComponents)),
      calendar_(base::Calendar::current()),
      initialResultsHandler_(std::move(initialResultsHandler)) {}

void PVActivityStatisticsQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    // Hands over the error with all four results empty, then stops the query. The lambda captures
    // by reference, so it must not outlive this call.
    auto fail = [&](const base::Error& error) {
        if (initialResultsHandler_ && isActive())
            initialResultsHandler_(self, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   error);
        _stop();
    };
    const StorePredicate inRange(
        PVQuery::predicateForSamplesWithStartDate(startDate_, endDate_, 0));
    // Reads one type's rows and sums them per interval, counted from startDate_. The move and
    // exercise series differ only in the identifier and the interval length passed in.
    auto sums = [&](const char* identifier, const base::DateComponents& components)
        -> base::Result<std::vector<PVActivityQuantityRecord>> {
        auto type = PVObjectType::quantityTypeForIdentifier(identifier);
        auto rows = store->_quantityRowsOfType(*type, inRange);
        if (!rows.ok())
            return rows.error();
        std::vector<PVActivityQuantityRecord> records;
        for (const auto& statistics : PVStatisticsCalculator::statisticsByInterval(
                 type, *rows, PVStatisticsOptionCumulativeSum, startDate_, components, calendar_)) {
            // An interval is kept by its start alone. With a range from 0 to 150 and steps of 60,
            // those starting at 0, 60 and 120 stay, the last one whole, and one starting at 180 is
            // dropped. Intervals without a sum are skipped, so the records can have gaps.
            if (statistics.startDate() < startDate_ || statistics.startDate() >= endDate_ ||
                !statistics.sumQuantity())
                continue;
            // The record holds a bare number, always in the type's canonical unit.
            records.push_back({statistics.startDate(), statistics.sumQuantity()->doubleValueForUnit(
                                                           type->canonicalUnit())});
        }
        return records;
    };
    auto move = sums(PVQuantityTypeIdentifierActiveEnergyBurned, moveIntervalComponents_);
    if (!move.ok())
        return fail(move.error());
    auto exercise = sums(PVQuantityTypeIdentifierQuenvarExerciseTime, exerciseIntervalComponents_);
    if (!exercise.ok())
        return fail(exercise.error());
    auto standType =
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierQuenvarStandHour);
    auto standSamples = store->_samplesOfType(*standType, inRange);
    if (!standSamples)
        return fail(standSamples.error());
    std::vector<PVActivityStandRecord> stand;
    for (const auto& sample : *standSamples)
        if (auto category = std::dynamic_pointer_cast<PVCategorySample>(sample))
            stand.push_back(
                {sample->startDate().timeIntervalSinceReferenceDate(), category->value()});
    // Activity is checked again here because the query may have been stopped during the reads. The
    // fourth result is an empty list, not an absent one, which sets success apart from failure.
    if (initialResultsHandler_ && isActive())
        initialResultsHandler_(self, std::move(*move), std::move(*exercise), std::move(stand),
                               std::vector<PVActivityQuantityRecord>(), std::nullopt);
    _stop();
}

}  // namespace health
