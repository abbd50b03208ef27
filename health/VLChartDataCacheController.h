#pragma once
// Hands out the data providers and chart caches of display types. This one
// keeps only what it was made with and drops nothing yet: the providers
// themselves come with the data layer's providers.

#include <memory>

namespace health {
class PVHealthStore;
}
namespace healthui {
class PVUnitPreferenceController;
}
class VLSampleTypeUpdateController;

class VLChartDataCacheController {
  public:
    VLChartDataCacheController(std::shared_ptr<health::PVHealthStore> healthStore,
                               std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
                               std::shared_ptr<VLSampleTypeUpdateController> updateController)
        : healthStore_(std::move(healthStore)),
          unitController_(std::move(unitController)),
          updateController_(std::move(updateController)) {}

    const std::shared_ptr<health::PVHealthStore>& healthStore() const { return healthStore_; }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }
    const std::shared_ptr<VLSampleTypeUpdateController>& updateController() const {
        return updateController_;
    }

  private:
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<VLSampleTypeUpdateController> updateController_;
};
