/*
 * Reads the matching summaries from the store and passes either the list or the error to a
 * handler. run() gives the first answer and then stops the query, unless an update handler is set;
 * in that case storeDidChange() repeats the read for that handler.
 */
#include "health/PVActivitySummaryQuery.h"

#include "base/SelfReference.h"
#include "health/PVActivitySummaryType.h"
#include "health/PVHealthStore.h"

namespace health {

PVActivitySummaryQuery::PVActivitySummaryQuery(std::optional<PVPredicate> predicate,
                                               ResultsHandler resultsHandler)
    : PVQuery(PVObjectType::activitySummaryType(), std::nullopt),
      summaryPredicate_(std::move(predicate)),
      resultsHandler_(std::move(resultsHandler)) {}

void PVActivitySummaryQuery::answer(const std::shared_ptr<PVHealthStore>& store,
                                    const ResultsHandler& handler) {
    auto self = base::sharedFrom(this);
    auto summaries = store->_activitySummaries(summaryPredicate_);
    // Tested after the read, as the query may have been stopped meanwhile.
    if (!handler || !isActive())
        return;
    if (summaries.ok())
        handler(self, std::move(*summaries), std::nullopt);
    else
        handler(self, std::nullopt, summaries.error());
}

void PVActivitySummaryQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    // Observing starts before the first read, so a commit between the two is not missed.
    if (updateHandler_)
        observeStore(store, {objectType()->code()});
    answer(store, resultsHandler_);
    if (!updateHandler_)
        _stop();
}

void PVActivitySummaryQuery::storeDidChange(const std::shared_ptr<PVHealthStore>& store) {
    answer(store, updateHandler_);
}

}  // namespace health
