/*
 * Keeps a yes-or-no answer about wheelchair use in step with the health store. didCreate takes the
 * first reading and registers for changes. A matching change notice rereads the store, and the
 * result crosses to the main queue, where update keeps it and tells the observers.
 */
#include "health/PVWheelchairUseCharacteristicCache.h"

#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "health/PVCharacteristicType.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

namespace {

// A failed read gives false, just like any value other than yes.
bool readWheelchairUse(PVHealthStore& store) {
    auto use = store.wheelchairUseWithError();
    return use.ok() && use->wheelchairUse == PVWheelchairUseYes;
}

}  // namespace

PVWheelchairUseCharacteristicCache::PVWheelchairUseCharacteristicCache(
    std::shared_ptr<PVHealthStore> healthStore)
    : healthStore_(std::move(healthStore)) {}

// Registration waits until after construction because shared_from_this needs an owning shared_ptr,
// which the constructor does not have yet.
void PVWheelchairUseCharacteristicCache::didCreate() {
    if (!healthStore_)
        return;
    isWheelchairUser_ = readWheelchairUse(*healthStore_);
    healthStore_->addObserver(shared_from_this());
}

void PVWheelchairUseCharacteristicCache::addObserver(
    const std::shared_ptr<PVWheelchairUseCharacteristicCacheObserver>& observer) {
    observers_.add(observer);
}

void PVWheelchairUseCharacteristicCache::removeObserver(
    const std::shared_ptr<PVWheelchairUseCharacteristicCacheObserver>& observer) {
    observers_.remove(observer);
}

void PVWheelchairUseCharacteristicCache::healthStoreDidChangeCharacteristic(PVHealthStore& store,
                                                                            int64_t dataTypeCode) {
    auto type =
        PVObjectType::characteristicTypeForIdentifier(PVCharacteristicTypeIdentifierWheelchairUse);
    if (!type || dataTypeCode != type->code())
        return;
    // Read before the hop, so the block carries only a bool.
    const bool value = readWheelchairUse(store);  // on the store's queue
    std::weak_ptr<PVWheelchairUseCharacteristicCache> weakSelf = shared_from_this();
    base::DispatchQueue::main()->async(
        base::weakBlock(weakSelf, [value](const auto& self) { self->update(value); }));
}

void PVWheelchairUseCharacteristicCache::update(bool isWheelchairUser) {
    if (isWheelchairUser == isWheelchairUser_)
        return;
    // Stored before the loop, so an observer that asks isWheelchairUser during its call gets the
    // new answer.
    isWheelchairUser_ = isWheelchairUser;
    for (const auto& observer : observers_.allObjects())
        observer->wheelchairUseCharacteristicCache(*this, isWheelchairUser);
}

}  // namespace health
