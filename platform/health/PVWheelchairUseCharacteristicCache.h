#pragma once
// Whether the user uses a wheelchair (_PVWheelchairUseCharacteristicCache),
// kept at hand for views that word or draw things differently for wheelchair
// users. Read from the store when made and again whenever the store's
// wheelchair-use characteristic is set. Main thread: the answer, the
// observers and their calls. Not a setter (the store's _setWheelchairUse is).

#include <memory>
#include <set>

#include "base/WeakSet.h"
#include "health/PVHealthStore.h"

namespace health {

class PVWheelchairUseCharacteristicCache;

class PVWheelchairUseCharacteristicCacheObserver {
  public:
    virtual ~PVWheelchairUseCharacteristicCacheObserver() = default;
    // Told on the main queue when the answer changes.
    virtual void wheelchairUseCharacteristicCache(PVWheelchairUseCharacteristicCache& cache,
                                                  bool wheelchairUsageDidChange) = 0;
};

class PVWheelchairUseCharacteristicCache
    : public PVHealthStoreObserver,
      public std::enable_shared_from_this<PVWheelchairUseCharacteristicCache> {
  public:
    // Make with base::make, which reads the current value.
    explicit PVWheelchairUseCharacteristicCache(std::shared_ptr<PVHealthStore> healthStore);
    void didCreate();

    // The user's wheelchair use is "yes" (false while unknown or unreadable).
    bool isWheelchairUser() const { return isWheelchairUser_; }

    void addObserver(const std::shared_ptr<PVWheelchairUseCharacteristicCacheObserver>& observer);
    void removeObserver(
        const std::shared_ptr<PVWheelchairUseCharacteristicCacheObserver>& observer);

    // PVHealthStoreObserver:
    void healthStoreDidCommitChanges(PVHealthStore&, const std::set<int64_t>&) override {}
    void healthStoreDidChangeCharacteristic(PVHealthStore& store, int64_t dataTypeCode) override;

  private:
    void update(bool isWheelchairUser);

    std::shared_ptr<PVHealthStore> healthStore_;
    bool isWheelchairUser_ = false;
    base::WeakSet<PVWheelchairUseCharacteristicCacheObserver> observers_;
};

}  // namespace health
