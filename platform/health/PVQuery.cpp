#include "health/PVQuery.h"

#include "base/Assert.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"

namespace health {

PVQuery::PVQuery(PVObjectTypePtr objectType, std::optional<StorePredicate> predicate)
    : objectType_(std::move(objectType)),
      predicate_(std::move(predicate)),
      workerQueue_(base::make<base::DispatchQueue>("health.query")) {
    BASE_ASSERT(objectType_ != nullptr);
}

void PVQuery::_executeWithStore(const std::shared_ptr<PVHealthStore>& store) {
    BASE_ASSERT(store != nullptr);
    if (active_.exchange(true))
        return;  // already running
    store_ = store;
    auto self = shared_from_this();
    workerQueue_->async([self, store] {
        if (self->isActive())
            self->run(store);
    });
}

void PVQuery::_stop() {
    if (!active_.exchange(false))
        return;
    if (auto store = store_.lock())
        didStop(store);
}

}  // namespace health
