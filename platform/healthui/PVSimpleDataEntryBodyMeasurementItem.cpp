/*
 * Keeps one optional number in a fixed unit and turns it into a quantity whenever text or a picker
 * row is needed. Picking goes the other way, from row to quantity to number, so the user's units
 * do not reach the stored value.
 */
#include "healthui/PVSimpleDataEntryBodyMeasurementItem.h"

#include "health/PVUnit.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

namespace {
// Reading and writing both go through this unit, so a stored number keeps its meaning. Any kind
// but height is in kilograms.
health::PVUnit storedUnit(PVBodyMeasurement kind) {
    return health::PVUnit::unitFromString(kind == PVBodyMeasurement::Height ? "cm" : "kg");
}
}  // namespace

PVSimpleDataEntryBodyMeasurementItem::PVSimpleDataEntryBodyMeasurementItem(
    PVBodyMeasurement kind,
    std::string title,
    std::string key,
    std::optional<double> value)
    : PVSimpleDataEntryPickedItem(std::move(title), std::move(key)), kind_(kind), value_(value) {}

std::optional<health::PVQuantity> PVSimpleDataEntryBodyMeasurementItem::quantity() const {
    if (!value_)
        return std::nullopt;
    return health::PVQuantity(storedUnit(kind_), *value_);
}

base::Value PVSimpleDataEntryBodyMeasurementItem::formattedKeyAndValue() const {
    // An unset value still writes its key, with an empty value.
    return base::Value::dictionary({{key(), value_ ? base::Value(*value_) : base::Value()}});
}

std::string PVSimpleDataEntryBodyMeasurementItem::displayText() const {
    auto amount = quantity();
    return amount ? PVBodyMeasurementText(kind_, *amount) : std::string();
}

std::optional<std::string> PVSimpleDataEntryBodyMeasurementItem::titleForPickerRow(
    int64_t row) const {
    // Row 0 stands for "not set"; the measurement's own titles are asked for from row 1 on.
    if (row == 0)
        return PVLocalizedStringFromTable("MEDICAL_ID_NOT_SET", PVCorlithStringsTableName);
    return PVBodyMeasurementTitleForRow(kind_, row);
}

int64_t PVSimpleDataEntryBodyMeasurementItem::selectedRow() const {
    return PVBodyMeasurementRowForQuantity(kind_, quantity());
}

// A row without a quantity clears the value.
void PVSimpleDataEntryBodyMeasurementItem::setValueFromRow(int64_t row) {
    auto amount = PVBodyMeasurementQuantityForRow(kind_, row);
    if (amount)
        value_ = amount->doubleValueForUnit(storedUnit(kind_));
    else
        value_.reset();
}

}  // namespace healthui
