/*
 * Gives each insulin sample one line of text, joined from the amount, the unit's name and the
 * delivery reason. The unit comes from the user's preferences and the reason from the sample's
 * metadata. The section is headed by the display type's name while it has rows.
 */
#include "ViewControllers/HealthData/DataList/VLInsulinDeliveryListDataProvider.h"

#include "base/StringFormat.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUnitPreferenceController.h"

std::vector<health::PVObjectTypePtr> VLInsulinDeliveryListDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

std::optional<std::string> VLInsulinDeliveryListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController* list,
    int64_t section) {
    if (dataListViewControllerNumberOfObjectsForSection(list, section) == 0)
        return std::nullopt;
    return displayType()->displayName();
}

std::optional<std::string> VLInsulinDeliveryListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(object.sample);
    if (!quantity)
        return std::nullopt;
    // Without a preferred unit the row has no text; the quantity's own unit is not used instead.
    auto unit = unitController()->unitForDisplayType(*displayType());
    if (!unit)
        return std::nullopt;
    const double value = quantity->quantity().doubleValueForUnit(*unit);
    // Zero stands when the metadata is no dictionary or lacks the key, so the text then uses
    // INSULIN_DELIVERY_REASON_0. A stored reason of 2 selects INSULIN_DELIVERY_REASON_2.
    int64_t reason = 0;
    const auto& metadata = quantity->metadata();
    if (metadata.isDictionary()) {
        auto found = metadata.asDictionary().find(health::PVMetadataKeyInsulinDeliveryReason);
        if (found != metadata.asDictionary().end())
            reason = found->second.asInt64();
    }
    // The spaces are pieces of their own, so they stay between the parts in whichever order the
    // locale joins them. The unit's name is chosen with the value, as it can depend on the amount.
    return healthui::PVUIJoinStringsForLocale(
        {healthui::PVFormattedStringFromValue(value, displayType().get(), unitController().get(),
                                              false, nullptr),
         " ", unitController()->localizedDisplayNameForUnit(*unit, value), " ",
         healthui::PVLocalizedStringFromTable(base::format("INSULIN_DELIVERY_REASON_%ld", reason),
                                              healthui::PVCorlithStringsTableName)});
}
