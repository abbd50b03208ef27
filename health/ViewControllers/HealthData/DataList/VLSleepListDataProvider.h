#pragma once
// The sleep list: each period's kind (in bed, asleep, awake) and its length.

#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLSleepListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};
