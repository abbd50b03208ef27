/*
 * Lets the user enter one number for a quantity type and makes a sample of it at a single moment.
 * viewDidLoad creates the date and value items, and each later edit rechecks the number to switch
 * Add on or off. Saving asks validateDataWithCompletion for a possible warning, then
 * generatePVObjects for the sample. All of these read the number through enteredQuantity, which
 * applies the user's unit, so they judge and save the same quantity. Subclasses can add rows or
 * metadata, or replace the value item.
 */
#include "DataEntry/VLDisplayTypeAddDataViewController.h"

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "Models/Categories/VLFormatters.h"
#include "Models/Categories/VLHealthStoreExtensions.h"
#include "Models/Data/VLDisplayTypeValueFormatter.h"
#include "VLProfile.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "health/PVQuantitySample.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDecimalPrecisionRule.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVManualEntryValidationController.h"

namespace {
constexpr int64_t kBodyMassIndexIdentifier = 1;
constexpr int64_t kBloodGlucoseIdentifier = 73;
}  // namespace

// The unit's precision rule sets both the formatter and the entry type. A maximum of 1 decimal
// gives decimal entry; without a unit, charting rules or a precision rule, the precision stays 0
// and only whole numbers are asked for.
std::shared_ptr<VLAddDataManualEntryItem>
VLDisplayTypeAddDataViewController::createValueFieldManualEntryItem() {
    const healthui::PVDisplayType& type = *displayType();
    const std::optional<health::PVUnit> unit = unitController()->unitForDisplayType(type);
    int precision = 0;
    if (unit && type.chartingRules()) {
        if (auto rule = type.chartingRules()->allowedDecimalPrecisionRuleForUnit(*unit))
            precision = rule->maximumDecimalPrecision();
    }
    auto item = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        precision != 0 ? VLManualDataEntryTypeDecimal : VLManualDataEntryTypeInteger,
        healthui::PVDecimalFormatter(type.roundingMode(), precision));
    std::string title;
    // Blood glucose shows its name as the title and the unit as a secondary label. Other types use
    // their label name.
    if (type.displayTypeIdentifier() == kBloodGlucoseIdentifier) {
        title = type.displayName();
        item->setSecondaryLabel(unitController()->localizedDisplayNameForDisplayType(type));
    } else {
        title = type.labelDisplayName();
    }
    // The unit name stands in when the type has no title text, so the row is not left unnamed.
    if (title.empty())
        title = unitController()->localizedDisplayNameForDisplayType(type);
    item->setTitle(title);
    return item;
}

// Both items must exist before the base class's viewDidLoad runs. The default value comes last,
// because it is written into the value item made here.
void VLDisplayTypeAddDataViewController::viewDidLoad() {
    dateTimeEntryItem_ = VLAddDataManualEntryItem::twoPartDateTimeItemWithMaximumDate(
        profile()->dateCache()->endOfDayMidnight());
    dateTimeEntryItem_->setDelegate(weakItemDelegate());
    valueFieldManualEntryItem_ = createValueFieldManualEntryItem();
    valueFieldManualEntryItem_->setDelegate(weakItemDelegate());
    VLAddDataViewController::viewDidLoad();
    setSavingEnabled(false);
    setDefaultValuesIfNecessary();
}

// Applies to body mass index alone. The calculation reports through a completion, so the row may
// be filled after the screen has appeared.
void VLDisplayTypeAddDataViewController::setDefaultValuesIfNecessary() {
    if (displayType()->displayTypeIdentifier() != kBodyMassIndexIdentifier)
        return;
    std::shared_ptr<VLAddDataManualEntryItem> item = valueFieldManualEntryItem_;
    // Captures the item and not the screen: the shared pointer keeps the item valid if the screen
    // is gone when the result arrives. No result leaves the row as it was.
    VLCalculateBMIWithCompletion(profile()->healthStore(), [item](std::optional<double> bmi) {
        if (!bmi)
            return;
        // The item belongs to the user interface, so its value is set on the main queue, whichever
        // thread the completion runs on.
        base::DispatchQueue::main()->async([item, value = *bmi] { item->setValue(value); });
    });
}

// Gives nothing when either the number or the unit is missing. A result therefore proves that the
// type has a unit, which validateDataWithCompletion relies on.
std::optional<health::PVQuantity> VLDisplayTypeAddDataViewController::enteredQuantity() const {
    const std::optional<double> number =
        VLManualEntryNumber(valueFieldManualEntryItem_->generateValue());
    const std::optional<health::PVUnit> unit = unitController()->unitForDisplayType(*displayType());
    if (!number || !unit)
        return std::nullopt;
    return health::PVQuantity::quantityWithUnit(
        *unit, displayType()->adjustedValueForClientValue(*number));
}

// Runs the same check whichever item changed, so a date edit simply repeats the last answer.
void VLDisplayTypeAddDataViewController::manualEntryItemDidUpdate(VLAddDataManualEntryItem&) {
    const auto& validator = profile()->manualEntryValidationController();
    const health::PVObjectTypePtr& type = displayType()->objectType();
    const std::optional<health::PVQuantity> quantity = enteredQuantity();
    // The order of the tests matters: quantity and type must be known to exist before they are
    // dereferenced, and the type must be supported before the validator is asked. An OutOfRange
    // answer keeps Add on.
    setSavingEnabled(quantity && type &&
                     validator->supportedQuantityTypes().count(type->identifier()) &&
                     validator->validateQuantity(*quantity, *type) !=
                         healthui::PVManualEntryValidationResultInvalid);
}

void VLDisplayTypeAddDataViewController::validateDataWithCompletion(
    ValidationCompletion completion) {
    const auto& validator = profile()->manualEntryValidationController();
    const health::PVObjectTypePtr& type = displayType()->objectType();
    const std::optional<health::PVQuantity> quantity = enteredQuantity();
    // Only OutOfRange goes on to the warning. Missing or unsupported input ends here with true, as
    // there is no range to compare it with.
    if (!quantity || !type || !validator->supportedQuantityTypes().count(type->identifier()) ||
        validator->validateQuantity(*quantity, *type) !=
            healthui::PVManualEntryValidationResultOutOfRange) {
        completion(true, std::nullopt);
        return;
    }
    const health::PVUnit unit = *unitController()->unitForDisplayType(*displayType());
    // Undoes the adjustment made in enteredQuantity, so the message shows the value on the scale
    // the user typed.
    const double value =
        displayType()->adjustedValueForDaemonValue(quantity->doubleValueForUnit(unit));
    // The value formatter writes the unit with the value.
    const std::string text =
        vl_valueFormatterForUnit(*displayType(), unit)
            ->stringFromValue(value, *displayType(), *unitController())
            .value_or(healthui::PVFormatValueAndUnit(
                healthui::PVDecimalFormatter(0, 2).stringFromNumber(value),
                unitController()->localizedDisplayNameForDisplayType(*displayType())));
    completion(false, base::format(base::localizedString("OUT_OF_RANGE_ALERT_ONE_ITEM_FORMAT_%@",
                                                         "Tivoran-Localizable", ""),
                                   text));
}

// The sample starts and ends at the same moment. A missing date or number, or a sample type that
// is not a quantity type, gives an empty list.
std::vector<health::PVObjectPtr> VLDisplayTypeAddDataViewController::generatePVObjects() {
    const std::optional<base::Date> date = VLManualEntryDate(dateTimeEntryItem_->generateValue());
    const std::optional<health::PVQuantity> quantity = enteredQuantity();
    auto sampleType =
        std::dynamic_pointer_cast<const health::PVQuantityType>(displayType()->sampleType());
    if (!date || !quantity || !sampleType)
        return {};
    // defaultMetadata is overridden by the blood glucose screen, which is how its meal time
    // reaches this sample.
    return {health::PVQuantitySample::quantitySampleWithType(sampleType, *quantity, *date, *date,
                                                             defaultMetadata())};
}

// Subclasses append to this list, so date first and value second is the order they build on.
// Sections other than 0 are empty.
std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLDisplayTypeAddDataViewController::manualEntryItemsForSection(int64_t section) {
    if (section != 0)
        return {};
    return {dateTimeEntryItem_, valueFieldManualEntryItem_};
}
