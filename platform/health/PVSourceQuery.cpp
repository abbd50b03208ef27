/*
 * Asks the store once for the sources, hands the list or the error to the handler if the query is
 * still active, then stops.
 */
#include "health/PVSourceQuery.h"

#include "base/SelfReference.h"
#include "health/PVHealthStore.h"

namespace health {

PVSourceQuery::PVSourceQuery(PVObjectTypePtr sampleType,
                             std::optional<StorePredicate> samplePredicate,
                             CompletionHandler completionHandler)
    : PVQuery(std::move(sampleType), std::move(samplePredicate)),
      completionHandler_(std::move(completionHandler)) {}

void PVSourceQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    // Held until run returns, so the query survives even if the handler drops the last outside
    // reference.
    auto self = base::sharedFrom(this);
    auto sources = store->_sourcesOfSamples(objectType().get(), predicate());
    if (completionHandler_ && isActive()) {
        if (sources.ok())
            completionHandler_(self, std::move(*sources), std::nullopt);
        else
            completionHandler_(self, std::nullopt, sources.error());
    }
    _stop();
}

}  // namespace health
