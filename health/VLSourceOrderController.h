#pragma once
// The user's order of data sources per data type, kept in the health store,
// with observers told of every order set. Answers of the store arrive on its
// queue; observers hear on the main queue.

#include <functional>
#include <memory>
#include <vector>

#include "base/WeakSet.h"
#include "health/PVObjectType.h"
#include "health/PVSource.h"

namespace health {
class PVHealthStore;
}

class VLSourceOrderObserver {
  public:
    virtual ~VLSourceOrderObserver() = default;
    virtual void sourceOrderUpdatedWithOrder(const std::vector<health::PVSource>& order,
                                             const health::PVObjectTypePtr& dataType) = 0;
};

class VLSourceOrderController : public std::enable_shared_from_this<VLSourceOrderController> {
  public:
    using Completion = std::function<void(std::vector<health::PVSource> orderedSources,
                                          health::PVObjectTypePtr dataType)>;

    explicit VLSourceOrderController(std::shared_ptr<health::PVHealthStore> healthStore);
    VLSourceOrderController() = delete;

    // On the store's queue; without a completion the store is not asked.
    void getOrderedSourcesForDataType(const health::PVObjectTypePtr& dataType,
                                      Completion completion);
    // Observers hear the order the store holds afterwards: the new one once
    // saved, the stored one when the save failed.
    void setOrderedSources(std::vector<health::PVSource> orderedSources,
                           const health::PVObjectTypePtr& dataType);

    void addObserver(const std::shared_ptr<VLSourceOrderObserver>& observer) {
        observers_.add(observer);
    }
    void removeObserver(const std::shared_ptr<VLSourceOrderObserver>& observer) {
        observers_.remove(observer);
    }

  private:
    void notifyObservers(const health::PVObjectTypePtr& dataType,
                         const std::vector<health::PVSource>& sources);

    std::shared_ptr<health::PVHealthStore> healthStore_;
    base::WeakSet<VLSourceOrderObserver> observers_;
};
