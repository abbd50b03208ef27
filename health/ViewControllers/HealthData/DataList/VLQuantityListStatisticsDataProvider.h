#pragma once
// The day list of a quantity type: each day's lowest and highest reading
// (discrete types) or its total, in the user's unit.

#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListStatisticsDataProvider.h"

class VLQuantityListStatisticsDataProvider : public VLSampleListStatisticsDataProvider {
  public:
    using VLSampleListStatisticsDataProvider::VLSampleListStatisticsDataProvider;

    // VLSampleListStatisticsDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};
