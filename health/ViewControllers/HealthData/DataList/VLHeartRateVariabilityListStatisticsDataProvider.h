#pragma once
// The heart-rate variability day list: each day's lowest and highest reading.

#include "ViewControllers/HealthData/DataList/VLQuantityListStatisticsDataProvider.h"

class VLHeartRateVariabilityListStatisticsDataProvider
    : public VLQuantityListStatisticsDataProvider {
  public:
    using VLQuantityListStatisticsDataProvider::VLQuantityListStatisticsDataProvider;
};
