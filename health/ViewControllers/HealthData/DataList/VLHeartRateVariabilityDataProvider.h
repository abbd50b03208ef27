#pragma once
// The heart-rate variability list: the variability readings as any quantity.

#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"

class VLHeartRateVariabilityDataProvider : public VLQuantityListDataProvider {
  public:
    using VLQuantityListDataProvider::VLQuantityListDataProvider;
};
