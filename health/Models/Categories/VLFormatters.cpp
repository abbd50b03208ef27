/*
 * Turns a stored object type's code into the formatter that words its values. Two separate
 * switches read the code, one for the class of value formatter and one for the number formatter
 * inside it, and vl_valueFormatterForUnit joins their answers. A code added to one switch should
 * be checked against the other, or a value formatter may wrap a number formatter of another kind.
 */
#include "Models/Categories/VLFormatters.h"

#include "Models/Data/VLEnumeratedDisplayTypeValueFormatter.h"
#include "Models/Data/VLHeightDisplayTypeValueFormatter.h"
#include "Models/Data/VLNaturalScaleDistanceMeasurementFormatter.h"
#include "Models/Data/VLPercentageDisplayTypeValueFormatter.h"
#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"
#include "Models/Data/VLTimePeriodDisplayTypeValueFormatter.h"
#include "healthui/PVHeightNumberFormatter.h"
#include "healthui/PVTimePeriodNumberFormatter.h"

VLValueFormatterClass vl_valueFormatterClass(const health::PVObjectType& objectType) {
    switch (objectType.code()) {
        case 1:
        case 14:
        case 18:
            return VLValueFormatterClass::Percentage;
        case 2:
            return VLValueFormatterClass::Height;
        case 63:
        case 70:
        case 79:
        case 99:
            return VLValueFormatterClass::TimePeriod;
        case 91:
        case 92:
        case 95:
            return VLValueFormatterClass::Enumerated;
        default:
            return VLValueFormatterClass::Quantity;
    }
}

std::shared_ptr<const healthui::PVNumberFormatter> vl_numberFormatterForUnit(
    const health::PVObjectType& objectType,
    const health::PVUnit&,
    const healthui::PVDecimalPrecisionRule& decimalPrecisionRule,
    int64_t formattingContext) {
    // Stays null for codes without a special formatter, and for the distance codes outside context
    // 1; the last line then falls back on the precision rule.
    std::shared_ptr<const healthui::PVNumberFormatter> chosen;
    switch (objectType.code()) {
        case 2:
            chosen = healthui::PVHeightNumberFormatter::sharedFormatter();
            break;
        case 63:
        case 79:
        case 99:
            chosen = std::make_shared<healthui::PVTimePeriodNumberFormatter>();
            break;
        case 70: {
            // Kept in a non-const pointer until rounding is set, because chosen only gives const
            // access.
            auto rounding = std::make_shared<healthui::PVTimePeriodNumberFormatter>();
            rounding->setShouldRoundToHours(true);
            chosen = rounding;
            break;
        }
        case 8:
        case 83:
        case 110:
        case 113:
            if (formattingContext == 1)
                chosen = std::make_shared<VLNaturalScaleDistanceMeasurementFormatter>();
            break;
        default:
            break;
    }
    return chosen ? chosen : decimalPrecisionRule.numberFormatter();
}

std::unique_ptr<VLDisplayTypeValueFormatter> vl_valueFormatterForUnit(
    const healthui::PVDisplayType& displayType,
    const health::PVUnit& unit,
    int64_t formattingContext) {
    // The object type, the charting rules and the precision rule are dereferenced without a test,
    // so the display type must have all three for this unit.
    const auto& objectType = *displayType.objectType();
    const auto rule = displayType.chartingRules()->allowedDecimalPrecisionRuleForUnit(unit);
    auto numberFormatter = vl_numberFormatterForUnit(objectType, unit, *rule, formattingContext);
    switch (vl_valueFormatterClass(objectType)) {
        case VLValueFormatterClass::Percentage:
            return std::make_unique<VLPercentageDisplayTypeValueFormatter>(numberFormatter);
        case VLValueFormatterClass::Height:
            return std::make_unique<VLHeightDisplayTypeValueFormatter>(numberFormatter);
        case VLValueFormatterClass::TimePeriod:
            return std::make_unique<VLTimePeriodDisplayTypeValueFormatter>(numberFormatter);
        case VLValueFormatterClass::Enumerated:
            return std::make_unique<VLEnumeratedDisplayTypeValueFormatter>(numberFormatter);
        // Leaves the switch for the shared return below, which also gives the function a result
        // for a class without a case.
        case VLValueFormatterClass::Quantity:
            break;
    }
    return std::make_unique<VLQuantityDisplayTypeValueFormatter>(numberFormatter);
}
