/*
 * Checks for a null query and passes the call on to it; stopping relies on the store the query
 * remembered.
 */
#include "health/PVQueryExecutor.h"

#include "base/Assert.h"

namespace health {

void executeQuery(const std::shared_ptr<PVHealthStore>& store, const PVQueryPtr& query) {
    BASE_ASSERT(query != nullptr);
    query->_executeWithStore(store);
}

void stopQuery(const std::shared_ptr<PVHealthStore>& /*store*/, const PVQueryPtr& query) {
    BASE_ASSERT(query != nullptr);
    query->_stop();
}

}  // namespace health
