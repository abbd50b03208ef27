#pragma once
// The heart-rate variability day list: each day's lowest and highest reading.
// Deleting a day also takes the heartbeat series recorded with its readings.

#include <memory>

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
};
