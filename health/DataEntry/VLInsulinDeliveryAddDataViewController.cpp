/*
 * Builds one insulin sample from three rows in a single section: a date range, an amount and a
 * delivery reason. The range and reason items are made on first use and then kept, so the rows on
 * screen are the ones that generatePVObjects and defaultMetadata read. This object is also the
 * data source of the reason spinner, whose zero-based rows stand for reasons one higher.
 */
#include "DataEntry/VLInsulinDeliveryAddDataViewController.h"

#include "VLProfile.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVLocalizedStrings.h"

const std::shared_ptr<VLAddDataManualEntryItem>&
VLInsulinDeliveryAddDataViewController::dateTimeEntryItem() {
    // The latest allowed end is read from the date cache when the item is made, and later calls do
    // not refresh it.
    if (!dateRangeEntryItem_) {
        dateRangeEntryItem_ = VLAddDataManualEntryItem::twoPartDateRangeItemWithMaximumEndDate(
            profile()->dateCache()->endOfDayMidnight());
        // The screen presents the daylight-saving chooser of the range.
        dateRangeEntryItem_->setDelegate(weakItemDelegate());
    }
    return dateRangeEntryItem_;
}

const std::shared_ptr<VLAddDataManualEntrySpinner>&
VLInsulinDeliveryAddDataViewController::deliveryReasonEntryItem() {
    if (!deliveryReasonEntryItem_) {
        deliveryReasonEntryItem_ = base::make<VLAddDataManualEntrySpinner>();
        deliveryReasonEntryItem_->setTitle(
            healthui::PVCorlithLocalizedString(health::PVMetadataKeyInsulinDeliveryReason));
        // The spinner gets its row count and titles from this object. shared_from_this needs a
        // shared owner, so the getter cannot be used from a constructor.
        deliveryReasonEntryItem_->setDataSource(
            std::dynamic_pointer_cast<VLInsulinDeliveryAddDataViewController>(shared_from_this()));
        deliveryReasonEntryItem_->setDeliveryReason(2);
    }
    return deliveryReasonEntryItem_;
}

health::PVMetadata VLInsulinDeliveryAddDataViewController::defaultMetadata() const {
    health::PVMetadata metadata = VLDisplayTypeAddDataViewController::defaultMetadata();
    // The base may return null metadata, which has to become a dictionary before a key is set;
    // otherwise its entries are kept.
    if (metadata.isNull())
        metadata = base::Value::dictionary();
    // This const method cannot make the spinner, so it falls back to 2, the same reason a new
    // spinner starts with.
    metadata.set(health::PVMetadataKeyInsulinDeliveryReason,
                 deliveryReasonEntryItem_ ? deliveryReasonEntryItem_->deliveryReason() : 2);
    return metadata;
}

std::vector<health::PVObjectPtr> VLInsulinDeliveryAddDataViewController::generatePVObjects() {
    const VLManualEntryValue value = dateTimeEntryItem()->generateValue();
    const auto* range = std::get_if<healthui::PVDateRange>(&value);
    const std::optional<health::PVQuantity> quantity = enteredQuantity();
    auto sampleType =
        std::dynamic_pointer_cast<const health::PVQuantityType>(displayType()->sampleType());
    // The variant may hold something other than a range, and either end may be unset. If any part
    // is missing the result is empty, so no partial sample is made.
    if (!range || !range->startDate() || !range->endDate() || !quantity || !sampleType)
        return {};
    return {health::PVQuantitySample::quantitySampleWithType(
        sampleType, *quantity, *range->startDate(), *range->endDate(), defaultMetadata())};
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLInsulinDeliveryAddDataViewController::manualEntryItemsForSection(int64_t section) {
    if (section != 0)
        return {};
    return {dateTimeEntryItem(), valueFieldManualEntryItem(), deliveryReasonEntryItem()};
}

std::optional<std::string> VLInsulinDeliveryAddDataViewController::titleForFooterInSection(
    ui::TableView&,
    int64_t section) {
    if (section != 0)
        return std::nullopt;
    return base::localizedString("INSULIN_DELIVERY_REASON_HELP_TEXT", "Tivoran-Localizable", "");
}

int64_t VLInsulinDeliveryAddDataViewController::numberOfRowsInManualEntrySpinner(
    VLAddDataManualEntrySpinner&) {
    return 2;
}

std::string VLInsulinDeliveryAddDataViewController::manualEntrySpinnerTitleForRow(
    VLAddDataManualEntrySpinner&,
    int64_t row) {
    // Rows 0 and 1 show the names of reasons 1 and 2.
    return healthui::PVUIStringForInsulinDeliveryReason(row + 1);
}
