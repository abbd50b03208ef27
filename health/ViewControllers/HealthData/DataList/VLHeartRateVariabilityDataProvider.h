#pragma once
// The heart-rate variability list: the readings as any quantity; a deleted
// reading takes its heartbeat series with it.

#include <memory>
#include <utility>

#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDeletes.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"

class VLHeartRateVariabilityDataProvider : public VLQuantityListDataProvider {
  public:
    using VLQuantityListDataProvider::VLQuantityListDataProvider;

    void deleteObjectsAtIndexPath(const ui::IndexPath& indexPath,
                                  const std::shared_ptr<health::PVHealthStore>& healthStore,
                                  int64_t options,
                                  DeleteCompletion completion) override;

    // The platform's delete unless set.
    void setDeletes(VLHeartRateVariabilityDeletes deletes) { deletes_ = std::move(deletes); }

  private:
    VLHeartRateVariabilityDeletes deletes_;
};
