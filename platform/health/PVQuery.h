#pragma once
// The base of the store's queries: a sample type and an optional predicate.
// A query runs on its own serial worker queue, never on the caller's thread;
// long-running queries keep calling their update handlers until stopped.

#include <atomic>
#include <memory>
#include <optional>

#include "base/DispatchQueue.h"
#include "health/PVObjectType.h"
#include "health/StorePredicate.h"

namespace health {

class PVHealthStore;

class PVQuery : public std::enable_shared_from_this<PVQuery> {
  public:
    PVQuery(PVObjectTypePtr objectType, std::optional<StorePredicate> predicate);
    virtual ~PVQuery() = default;
    PVQuery(const PVQuery&) = delete;
    PVQuery& operator=(const PVQuery&) = delete;

    const PVObjectTypePtr& objectType() const { return objectType_; }
    const std::optional<StorePredicate>& predicate() const { return predicate_; }
    // The queue the query's handlers run on.
    const std::shared_ptr<base::DispatchQueue>& workerQueue() const { return workerQueue_; }
    bool isActive() const { return active_.load(); }

    // Called by executeQuery / stopQuery.
    void _executeWithStore(const std::shared_ptr<PVHealthStore>& store);
    void _stop();

  protected:
    // On the worker queue, once per execution.
    virtual void run(const std::shared_ptr<PVHealthStore>& store) = 0;
    // On the caller's thread when stopped.
    virtual void didStop(const std::shared_ptr<PVHealthStore>& /*store*/) {}

    std::weak_ptr<PVHealthStore> store_;

  private:
    PVObjectTypePtr objectType_;
    std::optional<StorePredicate> predicate_;
    std::shared_ptr<base::DispatchQueue> workerQueue_;
    std::atomic<bool> active_{false};
};

using PVQueryPtr = std::shared_ptr<PVQuery>;

}  // namespace health
