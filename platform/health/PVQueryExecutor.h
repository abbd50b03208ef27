#pragma once
// Starting and stopping queries against a store. The store's own interface
// has no query entry points, so they live here as free functions.

#include <memory>

#include "health/PVHealthStore.h"
#include "health/PVQuery.h"

namespace health {

void executeQuery(const std::shared_ptr<PVHealthStore>& store, const PVQueryPtr& query);
// No handler of the query is called once this returns, except one already running.
void stopQuery(const std::shared_ptr<PVHealthStore>& store, const PVQueryPtr& query);

}  // namespace health
