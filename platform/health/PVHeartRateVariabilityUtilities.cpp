/*
 * Links heart-rate variability readings to the heartbeat series that cover them, for lookup, for
 * deletion and for turning beats into rates. The lookup and both deletes move to the store's queue
 * first and share parentsOf, which returns the covering series sorted by length. The lookup takes
 * only the first of these, while the deletes take them all. Each delete gathers its full list
 * before its single delete call, so a failed read ends it with nothing deleted.
 */
#include "health/PVHeartRateVariabilityUtilities.h"

#include <algorithm>

#include "health/PVHeartbeatSequenceSampleType.h"
#include "health/PVQuantityType.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

namespace {

// The series that cover the sample, shortest first. On the store's queue.
base::Result<std::vector<std::shared_ptr<PVHeartbeatSeriesSample>>> parentsOf(
    PVHealthStore& store,
    const PVSample& sample,
    const std::optional<StorePredicate>& predicate) {
    auto type = PVHeartbeatSequenceSampleType::heartbeatSequenceType();
    // This bounds the candidates by the reading's start only; the loop below makes the full test
    // of cover and source.
    StorePredicate covering(PVQuery::predicateForSamplesWithStartDate(
        std::nullopt, sample.startDate(), true, PVQueryOptionNone));
    covering = *StorePredicateMatchingBoth(covering, predicate);
    auto fetched = store._samplesOfType(*type, covering);
    if (!fetched)
        return fetched.error();
    std::vector<std::shared_ptr<PVHeartbeatSeriesSample>> parents;
    for (const auto& candidate : *fetched) {
        // The cast gives null for a sample of another class, which is then skipped. A series with
        // exactly the reading's start and end still counts as covering it.
        auto series = std::dynamic_pointer_cast<PVHeartbeatSeriesSample>(candidate);
        if (series && series->startDate() <= sample.startDate() &&
            series->endDate() >= sample.endDate() &&
            series->source().bundleIdentifier() == sample.source().bundleIdentifier())
            parents.push_back(series);
    }
    // With covering series of 300 and 60 seconds the 60-second one comes first, which is what the
    // lookup relies on. Equal lengths keep the order the store returned.
    std::stable_sort(parents.begin(), parents.end(),
                     [](const auto& a, const auto& b) { return a->duration() < b->duration(); });
    return parents;
}

}  // namespace

void PVHeartRateVariabilityUtilities::queryForParentSequenceOfHRV(
    const PVSamplePtr& sample,
    const std::shared_ptr<PVHealthStore>& healthStore,
    SequenceHandler completion) {
    healthStore->queue()->async([sample, healthStore, completion = std::move(completion)] {
        auto parents = parentsOf(*healthStore, *sample, std::nullopt);
        if (!completion)
            return;
        // A null series without an error means that the read worked but nothing covers the
        // reading.
        if (!parents.ok())
            completion(nullptr, parents.error());
        else
            completion(parents->empty() ? nullptr : parents->front(), std::nullopt);
    });
}

std::vector<double> PVHeartRateVariabilityUtilities::instantaneousBPMsForHeartbeatSequence(
    const PVHeartbeatSeriesSample& sequence) {
    std::vector<double> rates;
    const auto& beats = sequence.beats();
    // Starts at the second beat, so fewer than two beats give an empty list. Beats at 0, 0.8, 3.0
    // (after a gap) and 3.75 seconds give 75 and 80: the rates do not line up with beat indexes.
    for (size_t i = 1; i < beats.size(); ++i) {
        const double interval = beats[i].timeSinceSeriesStart - beats[i - 1].timeSinceSeriesStart;
        // An interval of zero or less would give an infinite or negative rate.
        if (beats[i].precededByGap || interval <= 0)
            continue;
        rates.push_back(60.0 / interval);
    }
    return rates;
}

void PVHeartRateVariabilityUtilities::deleteHRVSample(
    const PVSamplePtr& sample,
    const std::shared_ptr<PVHealthStore>& healthStore,
    const std::optional<StorePredicate>& predicate,
    int64_t options,
    Completion completion) {
    // Captured by copy, since the caller's references may be gone by the time the block runs.
    healthStore->queue()->async([=] {
        auto parents = parentsOf(*healthStore, *sample, predicate);
        if (!parents.ok()) {
            if (completion)
                completion(false, parents.error());
            return;
        }
        // The reading goes in without being tested against predicate, which narrows only the
        // series.
        std::vector<PVObjectPtr> objects{sample};
        objects.insert(objects.end(), parents->begin(), parents->end());
        healthStore->_deleteObjects(std::move(objects), options, completion);
    });
}

void PVHeartRateVariabilityUtilities::deleteHRVSamplesFromStartDate(
    base::Date startDate,
    base::Date endDate,
    const std::optional<StorePredicate>& predicate,
    int64_t options,
    const std::shared_ptr<PVHealthStore>& healthStore,
    Completion completion) {
    healthStore->queue()->async([=] {
        auto type = PVObjectType::quantityTypeForIdentifier(
            PVQuantityTypeIdentifierHeartRateVariabilitySDNN);
        auto inRange =
            StorePredicateMatchingBoth(StorePredicate(PVQuery::predicateForSamplesWithStartDate(
                                           startDate, endDate, PVQueryOptionStrictStartDate)),
                                       predicate);
        auto readings = healthStore->_samplesOfType(*type, inRange);
        if (!readings) {
            if (completion)
                completion(false, readings.error());
            return;
        }
        std::vector<PVObjectPtr> objects;
        // Readings can share a series. If A and B both lie in series S, the list becomes A, S, B,
        // with S entered once by its UUID.
        std::set<base::UUID> seen;
        for (const auto& reading : *readings) {
            objects.push_back(reading);
            // The same predicate that picked the readings must also match a series for it to be
            // deleted.
            auto parents = parentsOf(*healthStore, *reading, predicate);
            if (!parents.ok()) {
                if (completion)
                    completion(false, parents.error());
                return;
            }
            for (const auto& parent : *parents)
                if (seen.insert(parent->UUID()).second)
                    objects.push_back(parent);
        }
        if (objects.empty()) {
            if (completion)
                completion(true, std::nullopt);
            return;
        }
        healthStore->_deleteObjects(std::move(objects), options, completion);
    });
}

}  // namespace health
