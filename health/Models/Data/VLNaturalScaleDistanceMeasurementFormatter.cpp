/*
 * Picks the distance unit in which a number reads well, then writes number and unit as one text.
 * stringFromNumber starts from the user's preferred unit and lets adjustedFormatInformationForUnit
 * climb or descend the unit ladder. The handler receives the final pair, and the decimals are then
 * chosen for that unit rather than the preferred one.
 */
#include "Models/Data/VLNaturalScaleDistanceMeasurementFormatter.h"

#include <cmath>
#include <vector>

#include "base/StringFormat.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

// The smallest value a precision shows, worked in single precision as the
// charts do (0.01 for 2 is a hair below 0.01 as a double).
double lowerBound(int64_t precision) {
    // Precision 0 gives 1, precision 1 about 0.1 and precision 2 about 0.01.
    const float bound = 1.0f / std::pow(10.0f, static_cast<float>(precision));
    return static_cast<double>(bound);
}

}  // namespace

int64_t VLNaturalScaleDistanceMeasurementFormatter::_precisionWithDisplayType(
    const healthui::PVDisplayType& displayType,
    const health::PVUnit& unit,
    double number) const {
    // The rule depends on both unit and number, so the precision has to be asked for again after a
    // conversion.
    return displayType.chartingRules()
        ->allowedDecimalPrecisionRuleForUnit(unit)
        ->decimalPrecisionForValue(number);
}

void VLNaturalScaleDistanceMeasurementFormatter::adjustedFormatInformationForUnit(
    const health::PVUnit& unit,
    double number,
    const healthui::PVDisplayType& displayType,
    const Handler& handler) const {
    double v = number;
    const double L = lowerBound(_precisionWithDisplayType(displayType, unit, v));
    // NaN and infinity leave here unchanged, since no conversion could bring them into range.
    if (!std::isfinite(v) || (v <= 100 && v >= L)) {
        handler(unit, v);
        return;
    }
    using health::PVMetricPrefix;
    using health::PVUnit;
    const std::vector<PVUnit> ladder =
        unit._isMetricDistance()
            ? std::vector<PVUnit>{PVUnit::meterUnit(PVMetricPrefix::Kilo), PVUnit::meterUnit(),
                                  PVUnit::meterUnit(PVMetricPrefix::Centi)}
            : std::vector<PVUnit>{PVUnit::mileUnit(), PVUnit::yardUnit(), PVUnit::footUnit(),
                                  PVUnit::inchUnit()};
    // Decides the direction: a large value moves to bigger units, any other to smaller ones.
    const bool large = v >= L;  // and so above 100
    std::vector<PVUnit> collected;
    bool found = false;
    const bool yardAllowed = displayType.displayTypeIdentifier() == 88;
    // Returns true to end the walk at the value's own unit. That test precedes the yard test, so a
    // value given in yards finds its place even where the yard may not be a target.
    auto visit = [&](const PVUnit& rung) {
        if (rung == unit) {
            found = true;
            return true;
        }
        if (rung == PVUnit::yardUnit() && !yardAllowed)
            return false;
        collected.push_back(rung);
        return false;
    };
    // Both walks start at the far end of the ladder and stop at the value's unit, which leaves the
    // nearest rung last in collected, where back() takes it first. For large metres this collects
    // km; for small kilometres it collects cm, then m.
    if (large) {
        for (auto it = ladder.begin(); it != ladder.end() && !visit(*it); ++it) {
        }
    } else {
        for (auto it = ladder.rbegin(); it != ladder.rend() && !visit(*it); ++it) {
        }
    }
    // Off the ladder (millimetres, nautical units …): nothing to climb to.
    if (!found || collected.empty()) {
        // This also covers a value at the end of its ladder, such as 250 km, which has no bigger
        // unit to go to.
        handler(unit, v);
        return;
    }
    PVUnit current = unit;
    // The first step is unconditional because the value is known not to fit. With precision 2,
    // 0.004 km is below 0.01 and becomes 4 m, which fits, so cm is never tried. If no rung fits,
    // the last one is used.
    do {
        const PVUnit next = collected.back();
        collected.pop_back();
        v = current._valueByConvertingValue(v, next);
        current = next;
    } while (
        !collected.empty() &&
        (large ? v > 100 : v < lowerBound(_precisionWithDisplayType(displayType, current, v))));
    handler(current, v);
}

std::optional<std::string> VLNaturalScaleDistanceMeasurementFormatter::stringFromNumber(
    double number,
    const healthui::PVDisplayType* displayType,
    const healthui::PVUnitPreferenceController* unitController) const {
    if (!displayType || !unitController)
        return std::nullopt;
    const auto unit = unitController->unitForDisplayType(*displayType);
    if (!unit)
        return std::nullopt;
    std::optional<std::string> text;
    adjustedFormatInformationForUnit(
        *unit, number, *displayType, [&](const health::PVUnit& adjusted, double value) {
            // Leaves text unset, so the caller gets nullopt.
            if (!adjusted._foundationUnit())
                return;
            const auto numberText = displayType->chartingRules()
                                        ->allowedDecimalPrecisionRuleForUnit(adjusted)
                                        ->numberFormatter()
                                        ->stringFromNumber(value, displayType, unitController);
            text = base::format(healthui::PVCorlithLocalizedString("VALUE_UNIT_FORMAT %@ %@"),
                                numberText.value_or(""),
                                unitController->localizedDisplayNameForUnit(adjusted, value));
        });
    return text;
}
