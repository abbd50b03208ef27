/*
 * Writes a height as text by one of three routes: feet and inches, the display type's own
 * precision rule for the preferred unit, or PVDecimalNumberFormatter(2) when either pointer is
 * null or no unit comes back.
 */
#include "healthui/PVHeightNumberFormatter.h"

#include <cmath>

#include "healthui/PVDecimalNumberFormatter.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

namespace healthui {

std::shared_ptr<const PVHeightNumberFormatter> PVHeightNumberFormatter::sharedFormatter() {
    static const auto shared = std::make_shared<const PVHeightNumberFormatter>();
    return shared;
}

std::optional<std::string> PVHeightNumberFormatter::stringFromNumber(
    double number,
    const PVDisplayType* displayType,
    const PVUnitPreferenceController* unitController) const {
    // NaN and the infinities give no string, so callers must be ready for nullopt.
    if (!std::isfinite(number))
        return std::nullopt;
    std::optional<health::PVUnit> unit;
    if (displayType && unitController)
        unit = unitController->unitForDisplayType(*displayType);
    // The number is passed on unconverted, so it must already be in the unit this helper expects.
    if (unit && *unit == health::PVUnit::footUnit())
        return PVFormattedFeetAndInches(number);
    if (displayType && unit)
        return displayType->chartingRules()
            ->allowedDecimalPrecisionRuleForUnit(*unit)
            ->numberFormatter()
            ->stringFromNumber(number, displayType, unitController);
    return PVDecimalNumberFormatter(2).stringFromNumber(number, displayType, unitController);
}

}  // namespace healthui
