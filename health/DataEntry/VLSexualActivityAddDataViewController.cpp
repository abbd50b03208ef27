/*
 * Builds a two-row entry screen and turns its answers into a single category sample. didCreate
 * makes both items and has to run before defaultMetadata or generatePVObjects, which dereference
 * them. generatePVObjects reads the date and takes the protection answer through defaultMetadata,
 * so that answer travels only in the sample's metadata.
 */
#include "DataEntry/VLSexualActivityAddDataViewController.h"

#include "VLProfile.h"
#include "base/LocalizedString.h"
#include "health/PVCategorySample.h"
#include "health/PVMetadata.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateCache.h"

namespace {
// The values are positions in the entry list built in didCreate, so both must keep the same order.
enum ProtectionRow : int64_t { kUnspecified = 0, kUsed = 1, kNotUsed = 2 };
std::string tivoranString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}
}  // namespace

void VLSexualActivityAddDataViewController::didCreate() {
    VLAddDataViewController::didCreate();
    // No entry may lie after today.
    dateTimeEntryItem_ = VLAddDataManualEntryItem::dateTimeItemWithMaximumDate(
        this->profile()->dateCache()->oneMinuteBeforeEndOfDayMidnight());
    dateTimeEntryItem_->setDelegate(weakItemDelegate());
    dateTimeEntryItem_->setTitle(tivoranString("DATE"));
    protectionEntryItem_ = VLAddDataManualEntryItem::multiSelectItemWithEntries(
        {tivoranString("PROTECTION_UNSPECIFIED"), tivoranString("PROTECTION_USED"),
         tivoranString("PROTECTION_NOT_USED")},
        kUnspecified);
    protectionEntryItem_->setDelegate(weakItemDelegate());
}

health::PVMetadata VLSexualActivityAddDataViewController::defaultMetadata() const {
    health::PVMetadata metadata = VLAddDataViewController::defaultMetadata();
    // A null value becomes an empty dictionary first, so that the key below has somewhere to go.
    if (metadata.isNull())
        metadata = base::Value::dictionary();
    const auto row = static_cast<int64_t>(
        VLManualEntryNumber(protectionEntryItem_->generateValue()).value_or(0));
    // Row 1 stores true and row 2 stores false. Row 0, which also stands in for a missing number,
    // writes no key, so unspecified stays distinct from not used.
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
        return {protectionEntryItem_};
    if (section == 1)
        return {dateTimeEntryItem_};
    return {};
}
