/*
 * Collects a whole number and a date range and makes one quantity sample of them. didCreate builds
 * the two items, viewDidLoad turns saving off, and each item update then decides anew whether it
 * is on. generatePVObjects reads both items again, so no parsed copy can fall out of step with the
 * fields.
 */
#include "DataEntry/VLUVExposureAddDataViewController.h"

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "VLProfile.h"
#include "base/LocalizedString.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVFormatting.h"

void VLUVExposureAddDataViewController::didCreate() {
    VLAddDataViewController::didCreate();
    valueEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeInteger, healthui::PVIntegerFormatter());
    valueEntryItem_->setDelegate(weakItemDelegate());
    valueEntryItem_->setTitle(base::localizedString("UV_INDEX", "Tivoran-Localizable", ""));
    dateRangeEntryItem_ = VLAddDataManualEntryItem::twoPartDateRangeItemWithMaximumEndDate(
        profile()->dateCache()->oneMinuteBeforeEndOfDayMidnight());
    // The screen presents the daylight-saving chooser of the range.
    dateRangeEntryItem_->setDelegate(weakItemDelegate());
}

void VLUVExposureAddDataViewController::viewDidLoad() {
    VLAddDataViewController::viewDidLoad();
    // Saving stays off until an update has looked at the index.
    setSavingEnabled(false);
}

void VLUVExposureAddDataViewController::manualEntryItemDidUpdate(VLAddDataManualEntryItem&) {
    // The typed field keeps a minus sign, but there is no negative index.
    const std::optional<double> index = VLManualEntryNumber(valueEntryItem_->generateValue());
    // The index is read again whichever item changed. An empty field or -1 turns saving off; 0 or
    // 7 turns it on.
    setSavingEnabled(index && *index >= 0);
}

std::vector<health::PVObjectPtr> VLUVExposureAddDataViewController::generatePVObjects() {
    const std::optional<double> index = VLManualEntryNumber(valueEntryItem_->generateValue());
    const VLManualEntryValue range = dateRangeEntryItem_->generateValue();
    // get_if gives null when the item holds something other than a range, and either end may be
    // absent. Any gap yields an empty list instead of a partial sample. The sign is tested only in
    // manualEntryItemDidUpdate.
    const auto* dates = std::get_if<healthui::PVDateRange>(&range);
    if (!index || !dates || !dates->startDate() || !dates->endDate())
        return {};
    return {health::PVQuantitySample::quantitySampleWithType(
        health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierUVExposure),
        health::PVQuantity::quantityWithUnit(health::PVUnit::countUnit(), *index),
        *dates->startDate(), *dates->endDate(), defaultMetadata())};
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLUVExposureAddDataViewController::manualEntryItemsForSection(int64_t section) {
    if (section == 0)
        return {valueEntryItem_};
    if (section == 1)
        return {dateRangeEntryItem_};
    return {};
}
