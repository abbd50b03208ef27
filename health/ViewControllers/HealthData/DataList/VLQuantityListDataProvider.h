#pragma once
// The list of a quantity type's samples: each value in the user's unit; the
// section's title names the unit unless the values carry it themselves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "health/PVQuantity.h"

class VLQuantityListDataProvider : public VLSampleListDataProvider {
  public:
    // Throws std::invalid_argument for a display type of anything but a quantity type.
    VLQuantityListDataProvider(healthui::PVDisplayTypePtr displayType,
                               std::shared_ptr<VLProfile> profile);

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};

// A quantity as a list shows it: in the type's preferred unit, adjusted for
// display, without the unit unless its formatter writes it.
std::string VLQuantityListText(const health::PVQuantity& quantity,
                               const healthui::PVDisplayType& displayType,
                               const healthui::PVUnitPreferenceController& unitController);
// The list's section title: none where the values carry their unit.
bool VLQuantityListValuesIncludeUnit(const healthui::PVDisplayType& displayType,
                                     const healthui::PVUnitPreferenceController& unitController);
