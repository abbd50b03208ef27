/*
 * Shows quantity samples as numbers in the preferred unit and decides whether the section title
 * has to name that unit. Two free functions do the formatting and make that decision, so that
 * other lists of the same quantities can share them. Both use the list formatting context, which
 * keeps the title in step with the values.
 */
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"

#include <stdexcept>
#include <utility>

#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

std::string VLQuantityListText(const health::PVQuantity& quantity,
                               const healthui::PVDisplayType& displayType,
                               const healthui::PVUnitPreferenceController& unitController) {
    // Falls back to the unit the quantity was made with, so there is a text even without a
    // preference.
    const health::PVUnit unit =
        unitController.unitForDisplayType(displayType).value_or(quantity._unit());
    // Conversion comes first, because the adjustment is applied to the number in the unit that is
    // shown.
    const double value = displayType.adjustedValueForDaemonValue(quantity.doubleValueForUnit(unit));
    return healthui::PVFormattedStringFromValueForContext(
        value, &displayType, &unitController, nullptr, healthui::PVFormattingContextList);
}

bool VLQuantityListValuesIncludeUnit(const healthui::PVDisplayType& displayType,
                                     const healthui::PVUnitPreferenceController& unitController) {
    return healthui::PVFormatterIncludesUnitForDisplayTypeInContext(
        displayType, unitController, healthui::PVFormattingContextList);
}

VLQuantityListDataProvider::VLQuantityListDataProvider(healthui::PVDisplayTypePtr displayType,
                                                       std::shared_ptr<VLProfile> profile)
    : VLSampleListDataProvider(std::move(displayType), std::move(profile)) {
    // Written with this-> because the parameter of the same name hides the accessor and has
    // already been moved into the base. The check therefore has to follow the base's construction.
    if (!std::dynamic_pointer_cast<const health::PVQuantityType>(this->displayType()->sampleType()))
        throw std::invalid_argument(
            "Attempt to create a quantity list provider with a non-quantity data group");
}

std::vector<health::PVObjectTypePtr> VLQuantityListDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

std::optional<std::string> VLQuantityListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController* list,
    int64_t section) {
    // A unit in both the title and every value would be said twice, so the base's title is used
    // only when the values lack it.
    if (VLQuantityListValuesIncludeUnit(*displayType(), *unitController()))
        return std::nullopt;
    return VLSampleListDataProvider::dataListViewControllerTitleForSection(list, section);
}

std::optional<std::string> VLQuantityListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(object.sample);
    // Objects without a quantity sample, such as a day's statistics, have no text.
    if (!quantity)
        return std::nullopt;
    return VLQuantityListText(quantity->quantity(), *displayType(), *unitController());
}
