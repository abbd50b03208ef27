/*
 * Queries a single category type and takes the text of each row from the metadata of its sample.
 */
#include "ViewControllers/HealthData/DataList/VLSexualActivityListDataProvider.h"

#include "base/LocalizedString.h"
#include "health/PVCategoryType.h"
#include "health/PVMetadata.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"

std::vector<health::PVObjectTypePtr> VLSexualActivityListDataProvider::sampleTypes() const {
    return {health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierSexualActivity)};
}

std::optional<std::string> VLSexualActivityListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    // The object must carry a sample, as the pointer is not checked.
    const auto& metadata = object.sample->metadata();
    // An absent entry is not the same as a false one: false reads as not used, while a missing key
    // or metadata that is no dictionary gives the no-data text.
    if (metadata.isDictionary()) {
        auto found =
            metadata.asDictionary().find(health::PVMetadataKeySexualActivityProtectionUsed);
        if (found != metadata.asDictionary().end()) {
            return base::localizedString(
                found->second.asBool() ? "PROTECTION_USED" : "PROTECTION_NOT_USED",
                "Tivoran-Localizable", "");
        }
    }
    return healthui::PVLocalizedNoDataString();
}
