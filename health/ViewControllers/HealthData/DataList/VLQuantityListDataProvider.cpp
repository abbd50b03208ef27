#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"

#include "health/PVQuantitySample.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

std::string VLQuantityListText(const health::PVQuantity& quantity,
                               const healthui::PVDisplayType& displayType,
                               const healthui::PVUnitPreferenceController& unitController) {
    const health::PVUnit unit =
        unitController.unitForDisplayType(displayType).value_or(quantity._unit());
    const double value = quantity.doubleValueForUnit(unit);
    return healthui::PVUIJoinStringsForLocale(
        {healthui::PVFormattedStringFromValue(value, &displayType, &unitController, true, nullptr),
         " ", unitController.localizedDisplayNameForUnit(unit, value, &displayType)});
}

std::vector<health::PVObjectTypePtr> VLQuantityListDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

std::optional<std::string> VLQuantityListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(object.sample);
    if (!quantity)
        return std::nullopt;
    return VLQuantityListText(quantity->quantity(), *displayType(), *unitController());
}
