#pragma once
// The change feed: one long-running anchored query per observed sample type,
// started when the type's first observer arrives and stopped at the store
// when its last observer leaves or when a newer query replaces it. Added
// samples and removed objects reach the type's observers on the main queue.
// Main thread. Not a cache: it keeps no samples.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/WeakSet.h"
#include "health/PVAnchoredObjectQuery.h"
#include "health/PVObjectType.h"

namespace health {
class PVHealthStore;
}

class VLSampleTypeUpdateController;

class VLSampleTypeUpdateControllerObserver {
  public:
    virtual ~VLSampleTypeUpdateControllerObserver() = default;
    virtual void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController& controller,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& samplesAdded,
        const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) = 0;
};

class VLSampleTypeUpdateController
    : public std::enable_shared_from_this<VLSampleTypeUpdateController> {
  public:
    enum QueryState : int64_t { None = 0, Started = 1, Answered = 2, Failed = 3 };
    // Attempts in a row after errors: the first query and three retries.
    static constexpr int64_t kMaximumRetryCount = 3;

    explicit VLSampleTypeUpdateController(std::shared_ptr<health::PVHealthStore> healthStore);
    ~VLSampleTypeUpdateController();

    void addObserver(const std::shared_ptr<VLSampleTypeUpdateControllerObserver>& observer,
                     const health::PVObjectTypePtr& type);
    // A null type: every type.
    void removeObserver(const std::shared_ptr<VLSampleTypeUpdateControllerObserver>& observer,
                        const health::PVObjectTypePtr& type);

    QueryState queryStateForType(const health::PVObjectTypePtr& type) const;
    std::shared_ptr<health::PVAnchoredObjectQuery> outstandingQueryForType(
        const health::PVObjectTypePtr& type) const;

  private:
    using TypeKey = int64_t;  // the type's data-type code

    void startQuery(const health::PVObjectTypePtr& type, int64_t retryCount);
    void handleAnswer(const health::PVObjectTypePtr& type,
                      const std::shared_ptr<health::PVAnchoredObjectQuery>& query,
                      health::PVSampleArray added,
                      std::vector<health::PVDeletedObjectRecord> removed,
                      std::optional<base::Error> error,
                      int64_t retryCount);
    void removeQuery(const health::PVObjectTypePtr& type);

    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::map<TypeKey, std::shared_ptr<health::PVAnchoredObjectQuery>> outstandingQueries_;
    std::map<TypeKey, QueryState> queryStates_;
    std::map<TypeKey, base::WeakSet<VLSampleTypeUpdateControllerObserver>> observers_;
    std::map<TypeKey, health::PVObjectTypePtr> types_;
};
