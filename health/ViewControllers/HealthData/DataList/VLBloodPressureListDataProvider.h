#pragma once
// The blood-pressure list: each reading (a correlation of a systolic and a
// diastolic value) as "120/80" under a title naming the unit. Deleting a row deletes the reading
// with both its values.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "health/PVQuantitySample.h"

class VLBloodPressureListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    health::PVQueryPtr createQueryForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        int64_t limit,
        std::vector<health::PVSortDescriptor> sortDescriptors,
        PageResultsHandler resultsHandler) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};

// The listed object's quantity of that type: the sample itself, or a member of
// a correlation; none otherwise.
std::shared_ptr<const health::PVQuantitySample> VLQuantitySampleForType(
    const health::PVSamplePtr& sample,
    const health::PVObjectType& type);
