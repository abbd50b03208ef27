#pragma once
// The heart-rate variability day list: each day's lowest and highest reading.
// Deleting a day also takes the heartbeat series recorded with its readings.

#include <memory>
#include <utility>

#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDeletes.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListStatisticsDataProvider.h"

class VLHeartRateVariabilityListStatisticsDataProvider
    : public VLQuantityListStatisticsDataProvider {
  public:
    using VLQuantityListStatisticsDataProvider::VLQuantityListStatisticsDataProvider;

    // VLSampleListStatisticsDataProvider:
    void deleteObjectsAtIndexPath(const ui::IndexPath& indexPath,
                                  const std::shared_ptr<health::PVHealthStore>& healthStore,
                                  int64_t options,
                                  DeleteCompletion completion) override;

    // The platform's delete unless set.
    void setDeletes(VLHeartRateVariabilityDeletes deletes) { deletes_ = std::move(deletes); }

  private:
    VLHeartRateVariabilityDeletes deletes_;
};
