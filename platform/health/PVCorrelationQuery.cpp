/*
 * Reads the samples of the query's type that match its predicate, then keeps the correlations
 * whose members pass the per-type predicates. The completion handler gets either the list or the
 * error, and only if the query is still active after the read. Both paths end in _stop, after the
 * handler.
 */
#include "health/PVCorrelationQuery.h"

#include "base/SelfReference.h"
#include "health/PVHealthStore.h"

namespace health {

PVCorrelationQuery::PVCorrelationQuery(PVObjectTypePtr correlationType,
                                       std::optional<StorePredicate> predicate,
                                       SamplePredicates samplePredicates,
                                       CompletionHandler completion)
    : PVQuery(std::move(correlationType), std::move(predicate)),
      samplePredicates_(std::move(samplePredicates)),
      completion_(std::move(completion)) {}

void PVCorrelationQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    auto fetched = store->_samplesOfType(*objectType(), predicate());
    if (!fetched) {
        if (completion_ && isActive())
            completion_(self, std::nullopt, fetched.error());
        _stop();
        return;
    }
    std::vector<PVCorrelationPtr> correlations;
    for (const auto& sample : *fetched) {
        // Samples that are not correlations are left out without an error.
        auto correlation = std::dynamic_pointer_cast<PVCorrelation>(sample);
        if (!correlation)
            continue;
        bool matches = true;
        // A member type that has no predicate here is not tested, and a named type with no members
        // in the correlation does not rule it out. With predicates for A and B, a correlation
        // holding just a matching A passes.
        for (const auto& [type, memberPredicate] : samplePredicates_) {
            for (const auto& member : correlation->objectsForType(*type))
                matches = matches && memberPredicate.evaluateWithObject(*member);
        }
        if (matches)
            correlations.push_back(std::move(correlation));
    }
    if (completion_ && isActive())
        completion_(self, std::move(correlations), std::nullopt);
    _stop();
}

}  // namespace health
