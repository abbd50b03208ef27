#pragma once
// The list of a quantity type's samples: each value in the user's unit with
// the unit's name.

#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "health/PVQuantity.h"

class VLQuantityListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};

// "72 count/min": a quantity in the type's preferred unit with the unit's name.
std::string VLQuantityListText(const health::PVQuantity& quantity,
                               const healthui::PVDisplayType& displayType,
                               const healthui::PVUnitPreferenceController& unitController);
