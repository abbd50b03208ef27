/*
 * Works out the minimum and maximum heart rate of a period for each context and hands the list to
 * a callback. execute puts the work on the object's own queue, where compute reads the period's
 * heart-rate rows once and then walks contextOrder, building one result per context. The
 * all-readings and session contexts reuse those rows, while resting and walking average read rows
 * of their own types. A failed store read ends the run with an error instead of a partial list.
 */
#include "health/PVHeartRateQueryUtility.h"

#include <algorithm>

#include "base/Make.h"
#include "health/PVCategoryType.h"
#include "health/PVQuantityType.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutType.h"

namespace health {

namespace {

using Row = PVHealthStore::_QuantityRow;

std::optional<PVStatistics> rangeOf(const PVQuantityTypePtr& type,
                                    const std::vector<Row>& rows,
                                    const base::DateInterval& interval) {
    // front() below needs at least one row, so an empty list leaves here as "no statistics" rather
    // than a range of zeros.
    if (rows.empty())
        return std::nullopt;
    const PVUnit& unit = type->canonicalUnit();
    // Seeded from the first row, since a start at zero would win the minimum over any positive
    // rate. Rows of 72, 58 and 110 give minimum 58, maximum 110 and a count of 3.
    double minimum = rows.front().value, maximum = rows.front().value;
    for (const auto& row : rows) {
        minimum = std::min(minimum, row.value);
        maximum = std::max(maximum, row.value);
    }
    // The span is the whole period, even when the rows come only from sessions inside it.
    PVStatistics statistics(type, interval.start, interval.end());
    statistics.setMinimumQuantity(PVQuantity(unit, minimum));
    statistics.setMaximumQuantity(PVQuantity(unit, maximum));
    statistics.setDataCount(static_cast<int64_t>(rows.size()));
    return statistics;
}

}  // namespace

PVHeartRateQueryUtility::PVHeartRateQueryUtility(std::shared_ptr<PVHealthStore> healthStore,
                                                 base::DateInterval dateInterval,
                                                 int64_t timeScope,
                                                 ResultsHandler resultsHandler)
    : healthStore_(std::move(healthStore)),
      dateInterval_(dateInterval),
      timeScope_(timeScope),
      resultsHandler_(std::move(resultsHandler)),
      queue_(base::make<base::DispatchQueue>("health.heart-rate-contexts")) {}

const std::vector<int64_t>& PVHeartRateQueryUtility::contextOrder() {
    // By number this order is 0, 4, 3, 2, 1, 5, so a result's place in the list is not its context
    // number; the context field tells which one it is.
    static const std::vector<int64_t> order = {PVHeartRateContextAll,
                                               PVHeartRateContextResting,
                                               PVHeartRateContextWalkingAverage,
                                               PVHeartRateContextWorkouts,
                                               PVHeartRateContextBreathing,
                                               PVHeartRateContextStationaryDiscordance};
    return order;
}

void PVHeartRateQueryUtility::execute() {
    stopped_ = false;
    // The queued block holds this pointer, so the object outlives the wait. It must already be
    // owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    queue_->async([self] {
        if (self->stopped_)
            return;
        auto results = self->compute();
        // Asked a second time because stop can arrive from another thread while compute is
        // reading; the finished results are then dropped.
        if (self->stopped_ || !self->resultsHandler_)
            return;
        if (results.ok())
            self->resultsHandler_(self, std::move(*results), std::nullopt);
        else
            self->resultsHandler_(self, std::nullopt, results.error());
    });
}

base::Result<std::vector<PVHeartRateDisplayTypeContextResult>> PVHeartRateQueryUtility::compute() {
    PVHealthStore& store = *healthStore_;
    const StorePredicate inPeriod(PVQuery::predicateForSamplesWithinDateInterval(dateInterval_, 0));
    auto heartRate = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    auto beats = store._quantityRowsOfType(*heartRate, inPeriod);
    if (!beats.ok())
        return beats.error();

    // The readings taken during the sessions of a type (that match extra).
    auto duringSessions =
        [&](const PVObjectTypePtr& sessionType,
            std::optional<StorePredicate> extra) -> base::Result<std::vector<Row>> {
        auto sessions =
            store._samplesOfType(*sessionType, StorePredicateMatchingBoth(inPeriod, extra));
        if (!sessions)
            return sessions.error();
        std::vector<Row> during;
        for (const auto& row : *beats) {
            for (const auto& session : *sessions) {
                // Both ends of a session count as inside. The break adds a reading once however
                // many sessions overlap: with workouts 10:00-10:30 and 10:20-10:50, a reading at
                // 10:25 matches the first and is not counted again.
                if (row.startDate >= session->startDate() && row.startDate <= session->endDate()) {
                    during.push_back(row);
                    break;
                }
            }
        }
        return during;
    };

    std::vector<PVHeartRateDisplayTypeContextResult> results;
    for (int64_t context : contextOrder()) {
        PVHeartRateDisplayTypeContextResult result{context, std::nullopt};
        switch (context) {
            case PVHeartRateContextAll:
                result.statistics = rangeOf(heartRate, *beats, dateInterval_);
                break;
            case PVHeartRateContextResting:
            case PVHeartRateContextWalkingAverage: {
                // These two contexts have quantity types of their own, so their rows need no
                // matching against sessions, and the statistics carry that type instead of the
                // heart-rate one.
                auto type = PVObjectType::quantityTypeForIdentifier(
                    context == PVHeartRateContextResting
                        ? PVQuantityTypeIdentifierRestingHeartRate
                        : PVQuantityTypeIdentifierWalkingHeartRateAverage);
                auto rows = store._quantityRowsOfType(*type, inPeriod);
                if (!rows.ok())
                    return rows.error();
                result.statistics = rangeOf(type, *rows, dateInterval_);
                break;
            }
            case PVHeartRateContextWorkouts:
            case PVHeartRateContextBreathing:
            case PVHeartRateContextStationaryDiscordance: {
                // Workouts run with these defaults and no extra condition; the other two session
                // contexts replace the type below.
                PVObjectTypePtr sessionType = PVObjectType::workoutType();
                std::optional<StorePredicate> extra;
                if (context == PVHeartRateContextBreathing) {
                    sessionType = PVObjectType::categoryTypeForIdentifier(
                        PVCategoryTypeIdentifierMindfulSession);
                    extra = StorePredicate(PVQuery::_predicateForObjectsFromQuenvarWatches());
                } else if (context == PVHeartRateContextStationaryDiscordance) {
                    sessionType = PVObjectType::categoryTypeForIdentifier(
                        PVCategoryTypeIdentifierStationaryDiscordanceEvent);
                }
                auto rows = duringSessions(sessionType, extra);
                if (!rows.ok())
                    return rows.error();
                result.statistics = rangeOf(heartRate, *rows, dateInterval_);
                break;
            }
            default:
                break;
        }
        // A context without readings is still added, with empty statistics, so a successful answer
        // has an entry for each context in the order.
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace health
