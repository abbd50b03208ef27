#include "DataEntry/VLBloodPressureAddDataViewController.h"

#include <algorithm>

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "VLProfile.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "health/PVCorrelation.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVManualEntryValidationController.h"

namespace {

std::shared_ptr<const health::PVQuantityType> systolicType() {
    return health::PVObjectType::quantityTypeForIdentifier(
        health::PVQuantityTypeIdentifierBloodPressureSystolic);
}
std::shared_ptr<const health::PVQuantityType> diastolicType() {
    return health::PVObjectType::quantityTypeForIdentifier(
        health::PVQuantityTypeIdentifierBloodPressureDiastolic);
}
health::PVQuantity pressure(double value) {
    return health::PVQuantity::quantityWithUnit(health::PVUnit::millimeterOfMercuryUnit(), value);
}

}  // namespace

void VLBloodPressureAddDataViewController::viewDidLoad() {
    dateTimeEntryItem_ = VLAddDataManualEntryItem::twoPartDateTimeItemWithMaximumDate(
        profile()->dateCache()->endOfDayMidnight());
    dateTimeEntryItem_->setDelegate(weakItemDelegate());
    systolicEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeInteger, healthui::PVIntegerFormatter());
    systolicEntryItem_->setTitle(healthui::PVCorlithLocalizedString("SYSTOLIC"));
    systolicEntryItem_->setDelegate(weakItemDelegate());
    diastolicEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeInteger, healthui::PVIntegerFormatter());
    diastolicEntryItem_->setTitle(healthui::PVCorlithLocalizedString("DIASTOLIC"));
    diastolicEntryItem_->setDelegate(weakItemDelegate());
    VLAddDataViewController::viewDidLoad();
    setSavingEnabled(false);
}

std::optional<int64_t> VLBloodPressureAddDataViewController::validation() const {
    const auto systolic = VLManualEntryNumber(systolicEntryItem_->generateValue());
    const auto diastolic = VLManualEntryNumber(diastolicEntryItem_->generateValue());
    if (!systolic || !diastolic)
        return std::nullopt;
    const auto& validator = profile()->manualEntryValidationController();
    return std::max(validator->validateQuantity(pressure(*systolic), *systolicType()),
                    validator->validateQuantity(pressure(*diastolic), *diastolicType()));
}

void VLBloodPressureAddDataViewController::manualEntryItemDidUpdate(VLAddDataManualEntryItem&) {
    const auto answer = validation();
    setSavingEnabled(answer && *answer != healthui::PVManualEntryValidationResultInvalid);
}

void VLBloodPressureAddDataViewController::validateDataWithCompletion(
    ValidationCompletion completion) {
    if (validation() != healthui::PVManualEntryValidationResultOutOfRange) {
        completion(true, std::nullopt);
        return;
    }
    const base::NumberFormatter& integers = healthui::PVIntegerFormatter();
    const std::string value =
        integers.stringFromNumber(*VLManualEntryNumber(systolicEntryItem_->generateValue())) + "/" +
        integers.stringFromNumber(*VLManualEntryNumber(diastolicEntryItem_->generateValue()));
    completion(false, base::format(base::localizedString("OUT_OF_RANGE_ALERT_ONE_ITEM_FORMAT_%@",
                                                         "Tivoran-Localizable", ""),
                                   healthui::PVFormatValueAndUnit(value, "mmHg")));
}

std::vector<health::PVObjectPtr> VLBloodPressureAddDataViewController::generatePVObjects() {
    const auto date = VLManualEntryDate(dateTimeEntryItem_->generateValue());
    const auto systolic = VLManualEntryNumber(systolicEntryItem_->generateValue());
    const auto diastolic = VLManualEntryNumber(diastolicEntryItem_->generateValue());
    if (!date || !systolic || !diastolic)
        return {};
    const health::PVMetadata metadata = defaultMetadata();
    health::PVSampleArray members = {
        health::PVQuantitySample::quantitySampleWithType(systolicType(), pressure(*systolic), *date,
                                                         *date, metadata),
        health::PVQuantitySample::quantitySampleWithType(diastolicType(), pressure(*diastolic),
                                                         *date, *date, metadata)};
    return {health::PVCorrelation::correlationWithType(
        health::PVObjectType::correlationTypeForIdentifier(
            health::PVCorrelationTypeIdentifierBloodPressure),
        *date, *date, std::move(members), metadata)};
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLBloodPressureAddDataViewController::manualEntryItemsForSection(int64_t section) {
    if (section != 0)
        return {};
    return {dateTimeEntryItem_, systolicEntryItem_, diastolicEntryItem_};
}
