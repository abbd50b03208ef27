#pragma once
// The sexual activity list: whether protection was used, when the entry says.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLSexualActivityListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};
