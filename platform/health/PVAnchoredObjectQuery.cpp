/*
 * Delivers the samples and deletion records that follow a journal position, then moves the
 * position past them so the next delivery continues there. run() takes the position from the
 * anchor and makes the first delivery; later commits of the query's type queue further ones on the
 * worker queue for the update handler. deliver() needs position_ to be set, which both of its
 * callers see to.
 */
#include "health/PVAnchoredObjectQuery.h"
#include "base/SelfReference.h"

#include <algorithm>

namespace health {

// A negative limit is stored as 0, so -1 also means no limit.
PVAnchoredObjectQuery::PVAnchoredObjectQuery(PVObjectTypePtr type,
                                             std::optional<StorePredicate> predicate,
                                             PVQueryAnchor anchor,
                                             int64_t limit,
                                             ResultsHandler resultsHandler)
    : PVQuery(std::move(type), std::move(predicate)),
      anchor_(anchor),
      limit_(limit < 0 ? 0 : limit),
      resultsHandler_(std::move(resultsHandler)) {}

std::shared_ptr<PVAnchoredObjectQuery> PVAnchoredObjectQuery::self() {
    return base::sharedFrom(this);
}

void PVAnchoredObjectQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    // Observe before reading the journal so no commit falls between the two.
    if (updateHandler_)
        store->addObserver(self());
    if (anchor_.isNow()) {
        auto current = store->currentAnchor();
        // On failure position_ stays empty, and blocks queued by later commits then deliver
        // nothing.
        if (!current) {
            if (resultsHandler_)
                resultsHandler_(self(), {}, {}, std::nullopt, current.error());
            return;
        }
        position_ = *current;
    } else {
        position_ = anchor_.rowid();
    }
    deliver(store, resultsHandler_);
}

void PVAnchoredObjectQuery::didStop(const std::shared_ptr<PVHealthStore>& store) {
    store->removeObserver(self());
}

// Filters and queues, leaving the reading to the worker queue, where position_ may be touched. The
// block holds the query strongly but the store weakly, so waiting work does not keep the store
// alive. isActive() is asked again inside because the query can be stopped while the block waits.
void PVAnchoredObjectQuery::healthStoreDidCommitChanges(PVHealthStore& store,
                                                        const std::set<int64_t>& dataTypeCodes) {
    if (!isActive() || !dataTypeCodes.count(objectType()->code()))
        return;
    std::weak_ptr<PVHealthStore> weakStore = store.weak_from_this();
    auto query = self();
    workerQueue()->async([query, weakStore] {
        auto store = weakStore.lock();
        if (store && query->isActive() && query->position_)
            query->deliver(store, query->updateHandler_);
    });
}

void PVAnchoredObjectQuery::deliver(const std::shared_ptr<PVHealthStore>& store,
                                    const ResultsHandler& handler) {
    std::optional<int64_t> limit;
    if (limit_ > 0)
        limit = limit_;
    auto added = store->samplesAfterAnchor(*objectType(), *position_, limit, predicate());
    auto deleted = store->deletedObjectsAfterAnchor(*objectType(), *position_, limit);
    if (!added || !deleted) {
        if (handler)
            handler(self(), {}, {}, std::nullopt, !added ? added.error() : deleted.error());
        return;
    }
    PVSampleArray samples = std::move(*added);
    std::vector<PVDeletedObjectRecord> records = std::move(*deleted);
    // With a limit, keep the first `limit` changes of both lists in journal
    // order, so the new anchor skips nothing that was left out.
    if (limit) {
        // With limit 3, samples 5, 8, 9 and deletions 6, 7 sort to 5, 6, 7, 8, 9, so `last` is 7.
        // Sample 5 and both deletions stay, the position becomes 7, and 8 and 9 come with the next
        // delivery.
        std::vector<int64_t> anchors;
        for (const auto& sample : samples)
            anchors.push_back(sample->_persistentID().value_or(0));
        for (const auto& record : records)
            anchors.push_back(record.anchor);
        std::sort(anchors.begin(), anchors.end());
        if (static_cast<int64_t>(anchors.size()) > *limit) {
            int64_t last = anchors[*limit - 1];
            std::erase_if(samples, [&](const PVSamplePtr& s) {
                return s->_persistentID().value_or(0) > last;
            });
            std::erase_if(records, [&](const PVDeletedObjectRecord& r) { return r.anchor > last; });
        }
    }
    // Starting from the old position leaves the anchor unchanged when nothing was found.
    int64_t newPosition = *position_;
    for (const auto& sample : samples)
        newPosition = std::max(newPosition, sample->_persistentID().value_or(0));
    for (const auto& record : records)
        newPosition = std::max(newPosition, record.anchor);
    // Stored before the handler runs, and also when there is none, so these changes are not
    // delivered twice.
    position_ = newPosition;
    if (handler && isActive())
        handler(self(), std::move(samples), std::move(records),
                PVQueryAnchor::anchorWithRowid(newPosition), std::nullopt);
}

}  // namespace health
