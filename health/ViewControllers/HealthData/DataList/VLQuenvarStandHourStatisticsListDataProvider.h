#pragma once
// The stand-hours list: the hours in which the user stood, newest first
// (idle hours are left out, live ones too).

#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLQuenvarStandHourStatisticsListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<health::PVPredicate> predicateForType(
        const health::PVObjectTypePtr& type) const override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};
