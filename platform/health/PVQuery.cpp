/*
 * Drives a query from start to stop. _executeWithStore marks it active and queues run,
 * observeStore registers a listener that turns matching commits into storeDidChange calls, and
 * _stop clears the flag, detaches the listener and calls didStop. Queued work tests the flag again
 * when its turn comes, so work still waiting when the query stops is skipped.
 */
#include "health/PVQuery.h"

#include "base/Assert.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"

namespace health {

// The query owns this observer through observer_, so a strong pointer back would make a cycle that
// keeps both alive.
class PVQuery::StoreObserver : public PVHealthStoreObserver {
  public:
    StoreObserver(std::weak_ptr<PVQuery> query, std::set<int64_t> codes)
        : query_(std::move(query)), codes_(std::move(codes)) {}

    // PVHealthStoreObserver:
    void healthStoreDidCommitChanges(PVHealthStore& store,
                                     const std::set<int64_t>& dataTypeCodes) override {
        auto query = query_.lock();
        if (!query || !query->isActive())
            return;
        bool touched = codes_.empty();
        for (int64_t code : dataTypeCodes)
            touched = touched || codes_.count(code);
        if (!touched)
            return;
        std::weak_ptr<PVHealthStore> weakStore = store.weak_from_this();
        query->workerQueue()->async([query, weakStore] {
            auto store = weakStore.lock();
            if (store && query->isActive())
                query->storeDidChange(store);
        });
    }

  private:
    std::weak_ptr<PVQuery> query_;
    std::set<int64_t> codes_;
};

PVQuery::PVQuery(PVObjectTypePtr objectType, std::optional<StorePredicate> predicate)
    : objectType_(std::move(objectType)),
      predicate_(std::move(predicate)),
      workerQueue_(base::make<base::DispatchQueue>("health.query")) {
    BASE_ASSERT(objectType_ != nullptr);
}

void PVQuery::_executeWithStore(const std::shared_ptr<PVHealthStore>& store) {
    BASE_ASSERT(store != nullptr);
    // exchange returns the previous flag, so of two simultaneous starts only one queues run.
    if (active_.exchange(true))
        return;  // already running
    store_ = store;
    auto self = shared_from_this();
    workerQueue_->async([self, store] {
        if (self->isActive())
            self->run(store);
    });
}

void PVQuery::observeStore(const std::shared_ptr<PVHealthStore>& store, std::set<int64_t> codes) {
    auto observer = std::make_shared<StoreObserver>(weak_from_this(), std::move(codes));
    {
        std::lock_guard lock(observerMutex_);
        observer_ = observer;
    }
    store->addObserver(observer);
}

void PVQuery::_stop() {
    if (!active_.exchange(false))
        return;
    auto store = store_.lock();
    std::shared_ptr<StoreObserver> observer;
    {
        std::lock_guard lock(observerMutex_);
        // Taken out under the lock but removed from the store after it is released, so the store
        // is not called with observerMutex_ held.
        observer = std::move(observer_);
    }
    if (observer && store)
        store->removeObserver(observer);
    if (store)
        didStop(store);
}

}  // namespace health
