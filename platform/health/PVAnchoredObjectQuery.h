#pragma once
// A query for what was added to and deleted from the store after an anchor:
// first what is there, then, until stopped, each committed change of its type.
// It reports samples and deletion records only, not updates in place.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVQuery.h"
#include "health/PVQueryAnchor.h"
#include "health/PVSample.h"

namespace health {

class PVAnchoredObjectQuery : public PVQuery, public PVHealthStoreObserver {
  public:
    using ResultsHandler = std::function<void(const std::shared_ptr<PVAnchoredObjectQuery>& query,
                                              PVSampleArray addedSamples,
                                              std::vector<PVDeletedObjectRecord> deletedObjects,
                                              std::optional<PVQueryAnchor> newAnchor,
                                              std::optional<base::Error> error)>;

    // limit 0 means no limit.
    PVAnchoredObjectQuery(PVObjectTypePtr type,
                          std::optional<StorePredicate> predicate,
                          PVQueryAnchor anchor,
                          int64_t limit,
                          ResultsHandler resultsHandler);

    const PVQueryAnchor& anchor() const { return anchor_; }
    int64_t limit() const { return limit_; }
    // Set before execution; called after every committed change of the type.
    void setUpdateHandler(ResultsHandler handler) { updateHandler_ = std::move(handler); }

    // PVHealthStoreObserver:
    void healthStoreDidCommitChanges(PVHealthStore& store,
                                     const std::set<int64_t>& dataTypeCodes) override;

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;
    void didStop(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    void deliver(const std::shared_ptr<PVHealthStore>& store, const ResultsHandler& handler);
    std::shared_ptr<PVAnchoredObjectQuery> self();

    PVQueryAnchor anchor_;
    int64_t limit_;
    ResultsHandler resultsHandler_;
    ResultsHandler updateHandler_;
    std::optional<int64_t> position_;  // worker queue only
};

}  // namespace health
