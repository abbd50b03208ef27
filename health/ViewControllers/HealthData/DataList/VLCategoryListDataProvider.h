#pragma once
// The list of any category type without a list of its own: the label of
// each sample's value.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLCategoryListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};

// The label of a category sample's value, or none.
std::optional<std::string> VLCategoryValueLabel(const healthui::PVDisplayType& displayType,
                                                const health::PVSample& sample);
