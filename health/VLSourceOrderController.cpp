/*
 * Reads and saves the order of sources through the health store and tells observers the outcome of
 * each save. A save leads to one of two answers, the list just saved or, after a failure, the list
 * read back from the store, and both go through the same hop to the main queue before observers
 * are called.
 */
#include "VLSourceOrderController.h"

#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"

VLSourceOrderController::VLSourceOrderController(std::shared_ptr<health::PVHealthStore> healthStore)
    : healthStore_(std::move(healthStore)) {}

void VLSourceOrderController::getOrderedSourcesForDataType(const health::PVObjectTypePtr& dataType,
                                                           Completion completion) {
    if (!completion)
        return;
    // The type is captured so that the completion gets it back beside the sources and can tell
    // several requests apart.
    healthStore_->orderedSourcesForObjectType(
        dataType, [dataType, completion = std::move(completion)](
                      std::vector<health::PVSource> sources, std::optional<base::Error>) {
            completion(std::move(sources), dataType);
        });
}

void VLSourceOrderController::setOrderedSources(std::vector<health::PVSource> orderedSources,
                                                const health::PVObjectTypePtr& dataType) {
    // The weak pointer lets the controller go away during a save. It is empty unless a shared_ptr
    // owns the controller, and then no observer would hear. The store is held strongly because the
    // failure path needs it inside the callback.
    std::weak_ptr<VLSourceOrderController> weakSelf = weak_from_this();
    auto store = healthStore_;
    healthStore_->updateOrderedSources(
        orderedSources, dataType,
        [weakSelf, store, dataType, orderedSources](bool success, std::optional<base::Error>) {
            // Holds only copies, so it can outlive this callback and be handed on to the second
            // read below.
            auto tell = [weakSelf, dataType](std::vector<health::PVSource> sources) {
                base::DispatchQueue::main()->async(
                    base::weakBlock(weakSelf, [dataType, sources](const auto& self) {
                        self->notifyObservers(dataType, sources);
                    }));
            };
            if (success) {
                tell(orderedSources);
                return;
            }
            health::PVLogLegacy().error("Error saving source order");
            // The order in effect is still the stored one.
            store->orderedSourcesForObjectType(
                dataType, [tell](std::vector<health::PVSource> stored, std::optional<base::Error>) {
                    // If the store holds A, B and saving B, A fails, observers hear A, B and can
                    // undo an order they already show.
                    tell(std::move(stored));
                });
        });
}

void VLSourceOrderController::notifyObservers(const health::PVObjectTypePtr& dataType,
                                              const std::vector<health::PVSource>& sources) {
    for (const auto& observer : observers_.allObjects())
        observer->sourceOrderUpdatedWithOrder(sources, dataType);
}
