/*
 * Collects a systolic and a diastolic number with one date and turns them into a correlation plus
 * its two samples. Each edit of a number runs entered, then validate, and the outcome switches Add
 * on or off. On saving, validateDataWithCompletion uses the same two steps to decide whether to
 * warn about unusual values, and generatePVObjects builds the objects. The three entry items are
 * created in viewDidLoad, so the other methods, which use them unchecked, depend on it having run.
 */
#include "DataEntry/VLBloodPressureAddDataViewController.h"

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "Models/Categories/VLFormatters.h"
#include "Models/Data/VLDisplayTypeValueFormatter.h"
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
std::string tivoranString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

// The items are made before the base class's viewDidLoad so that they exist while it runs. Add is
// switched off after it, because nothing has been typed yet.
void VLBloodPressureAddDataViewController::viewDidLoad() {
    // No entry may lie after today.
    dateTimeEntryItem_ = VLAddDataManualEntryItem::twoPartDateTimeItemWithMaximumDate(
        profile()->dateCache()->oneMinuteBeforeEndOfDayMidnight());
    // The screen hears the date item too, so its daylight-saving chooser can show.
    dateTimeEntryItem_->setDelegate(weakItemDelegate());
    // Zero decimals, to match the integer entry type of both number rows.
    const base::NumberFormatter formatter =
        healthui::PVDecimalFormatter(displayType()->roundingMode(), 0);
    systolicEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeInteger, formatter);
    systolicEntryItem_->setTitle(healthui::PVCorlithLocalizedString("SYSTOLIC"));
    systolicEntryItem_->setDelegate(weakItemDelegate());
    diastolicEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeInteger, formatter);
    diastolicEntryItem_->setTitle(healthui::PVCorlithLocalizedString("DIASTOLIC"));
    diastolicEntryItem_->setDelegate(weakItemDelegate());
    VLAddDataViewController::viewDidLoad();
    setSavingEnabled(false);
}

// Tests for presence, not size: an entered 0 counts as a value.
bool VLBloodPressureAddDataViewController::systolicAndDiastolicHaveValues() const {
    return VLManualEntryNumber(systolicEntryItem_->generateValue()) &&
           VLManualEntryNumber(diastolicEntryItem_->generateValue());
}

// Typed numbers pass through adjustedValueForClientValue before they become quantities, and
// formatted applies the opposite adjustment for display. A type without a unit also gives no
// result.
std::optional<VLBloodPressureAddDataViewController::Entered>
VLBloodPressureAddDataViewController::entered() const {
    const auto systolic = VLManualEntryNumber(systolicEntryItem_->generateValue());
    const auto diastolic = VLManualEntryNumber(diastolicEntryItem_->generateValue());
    const auto unit = unitController()->unitForDisplayType(*displayType());
    if (!systolic || !diastolic || !unit)
        return std::nullopt;
    return Entered{health::PVQuantity::quantityWithUnit(
                       *unit, displayType()->adjustedValueForClientValue(*systolic)),
                   health::PVQuantity::quantityWithUnit(
                       *unit, displayType()->adjustedValueForClientValue(*diastolic))};
}

bool VLBloodPressureAddDataViewController::validatorSupportsBothTypes() const {
    const auto& supported = profile()->manualEntryValidationController()->supportedQuantityTypes();
    return supported.count(health::PVQuantityTypeIdentifierBloodPressureSystolic) &&
           supported.count(health::PVQuantityTypeIdentifierBloodPressureDiastolic);
}

// The pair's order is systolic first, and callers unpack it that way. Each value is checked
// against its own quantity type. Callers ask validatorSupportsBothTypes beforehand.
std::pair<int64_t, int64_t> VLBloodPressureAddDataViewController::validate(
    const Entered& values) const {
    const auto& validator = profile()->manualEntryValidationController();
    return {validator->validateQuantity(values.systolic, *systolicType()),
            validator->validateQuantity(values.diastolic, *diastolicType())};
}

// Dereferences the unit without a check, which holds because the quantities come from entered, and
// that returns nothing when the unit is missing. The argument of value_or is evaluated on each
// call, even when the formatter has produced a string.
std::string VLBloodPressureAddDataViewController::formatted(
    const health::PVQuantity& quantity) const {
    const health::PVUnit unit = *unitController()->unitForDisplayType(*displayType());
    const double value =
        displayType()->adjustedValueForDaemonValue(quantity.doubleValueForUnit(unit));
    return vl_valueFormatterForUnit(*displayType(), unit)
        ->stringFromValue(value, *displayType(), *unitController())
        .value_or(healthui::PVFormatValueAndUnit(
            healthui::PVDecimalFormatter(0, 0).stringFromNumber(value),
            unitController()->localizedDisplayNameForDisplayType(*displayType())));
}

void VLBloodPressureAddDataViewController::manualEntryItemDidUpdate(
    VLAddDataManualEntryItem& item) {
    // Compared by address, since all three items report to the same delegate. Validity rests on
    // the two numbers alone.
    if (&item == dateTimeEntryItem_.get())
        return;
    const auto values = entered();
    if (!values || !validatorSupportsBothTypes()) {
        setSavingEnabled(false);
        return;
    }
    const auto [systolic, diastolic] = validate(*values);
    // Only an Invalid answer blocks Add. OutOfRange leaves it on, because such a value may still
    // be saved after the warning from validateDataWithCompletion. If systolic is OutOfRange and
    // diastolic is Invalid, Add is off.
    setSavingEnabled(systolic != healthui::PVManualEntryValidationResultInvalid &&
                     diastolic != healthui::PVManualEntryValidationResultInvalid);
}

// Calls the completion exactly once on each path, before returning. False comes with a message to
// show, true with none.
void VLBloodPressureAddDataViewController::validateDataWithCompletion(
    ValidationCompletion completion) {
    const auto values = entered();
    if (!values || !validatorSupportsBothTypes()) {
        // Nothing can be judged here, so no warning is raised. If a value is missing,
        // generatePVObjects returns an empty list anyway.
        completion(true, std::nullopt);
        return;
    }
    const auto [systolic, diastolic] = validate(*values);
    const bool systolicOut = systolic == healthui::PVManualEntryValidationResultOutOfRange;
    const bool diastolicOut = diastolic == healthui::PVManualEntryValidationResultOutOfRange;
    if (systolicOut && diastolicOut) {
        completion(false, base::format(tivoranString("OUT_OF_RANGE_ALERT_TWO_ITEMS_FORMAT_%@_%@"),
                                       formatted(values->systolic), formatted(values->diastolic)));
    } else if (systolicOut || diastolicOut) {
        // Exactly one of the two is out of range at this point, so testing systolicOut is enough
        // to pick the value to name.
        completion(false,
                   base::format(tivoranString("OUT_OF_RANGE_ALERT_ONE_ITEM_FORMAT_%@"),
                                formatted(systolicOut ? values->systolic : values->diastolic)));
    } else {
        completion(true, std::nullopt);
    }
}

// Start and end are the same moment for all three objects, and they share one metadata value. A
// missing date, number or unit gives an empty list instead of a partial reading.
std::vector<health::PVObjectPtr> VLBloodPressureAddDataViewController::generatePVObjects() {
    const auto date = VLManualEntryDate(dateTimeEntryItem_->generateValue());
    const auto values = entered();
    if (!date || !values)
        return {};
    const health::PVMetadata metadata = defaultMetadata();
    auto systolic = health::PVQuantitySample::quantitySampleWithType(
        systolicType(), values->systolic, *date, *date, metadata);
    auto diastolic = health::PVQuantitySample::quantitySampleWithType(
        diastolicType(), values->diastolic, *date, *date, metadata);
    auto correlation = health::PVCorrelation::correlationWithType(
        health::PVObjectType::correlationTypeForIdentifier(
            health::PVCorrelationTypeIdentifierBloodPressure),
        *date, *date, health::PVSampleArray{systolic, diastolic}, metadata);
    // The samples are returned next to the correlation that already contains them, so the caller
    // receives three objects for one reading.
    return {correlation, systolic, diastolic};
}

// Ignores the section number and gives the same three rows for any section.
std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLBloodPressureAddDataViewController::manualEntryItemsForSection(int64_t) {
    return {dateTimeEntryItem_, systolicEntryItem_, diastolicEntryItem_};
}
