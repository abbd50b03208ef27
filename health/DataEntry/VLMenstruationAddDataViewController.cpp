/*
 * Adds a yes-or-no row for the start of a cycle to the category screen and stores the answer in
 * the metadata. didCreate makes the spinner, the section list shows it and defaultMetadata reads
 * it without a null check, so didCreate has to run first.
 */
#include "DataEntry/VLMenstruationAddDataViewController.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVMetadata.h"
#include "healthui/PVLocalizedStrings.h"

void VLMenstruationAddDataViewController::didCreate() {
    VLCategoryAddDataViewController::didCreate();
    isStartOfCycleEntryItem_ = base::make<VLAddDataManualEntrySpinner>();
    isStartOfCycleEntryItem_->setTitle(
        healthui::PVCorlithLocalizedString(health::PVMetadataKeyMenstrualCycleStart));
    isStartOfCycleEntryItem_->setDataSource(
        std::dynamic_pointer_cast<VLMenstruationAddDataViewController>(shared_from_this()));
}

health::PVMetadata VLMenstruationAddDataViewController::defaultMetadata() const {
    health::PVMetadata metadata = VLCategoryAddDataViewController::defaultMetadata();
    // Null metadata from the base becomes a dictionary so that the key can be set; existing
    // entries stay.
    if (metadata.isNull())
        metadata = base::Value::dictionary();
    // A value of 1 is stored as true and any other as false, so the key is written for both
    // answers.
    metadata.set(health::PVMetadataKeyMenstrualCycleStart,
                 VLManualEntryNumber(isStartOfCycleEntryItem_->generateValue()) == 1.0);
    return metadata;
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLMenstruationAddDataViewController::manualEntryItemsForSection(int64_t section) {
    // The first three sections hold one row each, and any other section is empty.
    switch (section) {
        case 0:
            return {categoryValueEntryItem()};
        case 1:
            return {isStartOfCycleEntryItem_};
        case 2:
            return {dateEntryItem()};
        default:
            return {};
    }
}

std::optional<std::string> VLMenstruationAddDataViewController::titleForHeaderInSection(
    ui::TableView& tableView,
    int64_t section) {
    if (section == 0)
        return healthui::PVCorlithLocalizedString("MENSTRUAL_FLOW");
    return VLCategoryAddDataViewController::titleForHeaderInSection(tableView, section);
}

int64_t VLMenstruationAddDataViewController::numberOfRowsInManualEntrySpinner(
    VLAddDataManualEntrySpinner&) {
    return 2;
}

std::string VLMenstruationAddDataViewController::manualEntrySpinnerTitleForRow(
    VLAddDataManualEntrySpinner&,
    int64_t row) {
    // Row 1 reads YES, in line with the comparison to 1.0 in defaultMetadata.
    return base::localizedString(row == 1 ? "YES" : "NO", "Tivoran-Localizable", "");
}
