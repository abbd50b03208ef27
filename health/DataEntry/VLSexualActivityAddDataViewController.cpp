#include "DataEntry/VLSexualActivityAddDataViewController.h"

#include "VLProfile.h"
#include "health/PVCategorySample.h"
#include "health/PVMetadata.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVLocalizedStrings.h"

namespace {
enum ProtectionRow : int64_t { kUnspecified = 0, kUsed = 1, kNotUsed = 2 };
}

void VLSexualActivityAddDataViewController::didCreate() {
    VLAddDataViewController::didCreate();
    dateTimeEntryItem_ = VLAddDataManualEntryItem::dateTimeItemWithMaximumDate(
        this->profile()->dateCache()->endOfDayMidnight());
    dateTimeEntryItem_->setDelegate(weakItemDelegate());
    protectionEntryItem_ = VLAddDataManualEntryItem::multiSelectItemWithEntries(
        {healthui::PVCorlithLocalizedString("PROTECTION_UNSPECIFIED"),
         healthui::PVCorlithLocalizedString("PROTECTION_USED"),
         healthui::PVCorlithLocalizedString("PROTECTION_NOT_USED")},
        kUnspecified);
    protectionEntryItem_->setDelegate(weakItemDelegate());
}

health::PVMetadata VLSexualActivityAddDataViewController::defaultMetadata() const {
    health::PVMetadata metadata = VLAddDataViewController::defaultMetadata();
    if (metadata.isNull())
        metadata = base::Value::dictionary();
    const auto row = static_cast<int64_t>(
        VLManualEntryNumber(protectionEntryItem_->generateValue()).value_or(0));
    if (row == kUsed || row == kNotUsed)
        metadata.set(health::PVMetadataKeySexualActivityProtectionUsed, row == kUsed);
    return metadata;
}

std::vector<health::PVObjectPtr> VLSexualActivityAddDataViewController::generatePVObjects() {
    const auto date = VLManualEntryDate(dateTimeEntryItem_->generateValue());
    if (!date)
        return {};
    return {health::PVCategorySample::categorySampleWithType(
        health::PVObjectType::categoryTypeForIdentifier(
            health::PVCategoryTypeIdentifierSexualActivity),
        0, *date, *date, defaultMetadata())};
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLSexualActivityAddDataViewController::manualEntryItemsForSection(int64_t section) {
    if (section == 0)
        return {dateTimeEntryItem_};
    if (section == 1)
        return {protectionEntryItem_};
    return {};
}
