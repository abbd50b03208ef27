/*
 * Writes a height as one feet-and-inches text when the preferred unit is the foot, and hands any
 * other unit to the quantity formatter. The attributed and the plain version make the same unit
 * test first, so the two agree on the layout.
 */
#include "Models/Data/VLHeightDisplayTypeValueFormatter.h"

#include "healthui/PVAttributedStrings.h"
#include "healthui/PVFormatting.h"

bool VLHeightDisplayTypeValueFormatter::_unitsAreFeetWithDisplayType(
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    // A missing preferred unit compares unequal to the foot and so takes the quantity path.
    return unitController.unitForDisplayType(displayType) == health::PVUnit::footUnit();
}

std::optional<base::AttributedString> VLHeightDisplayTypeValueFormatter::attributedStringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont) const {
    if (!_unitsAreFeetWithDisplayType(displayType, unitController))
        return VLQuantityDisplayTypeValueFormatter::attributedStringFromValue(
            value, displayType, unitController, valueFont, unitFont);
    // The feet-and-inches text carries its own marks, hence the empty unit string.
    auto components = VLAttributedValueUnitComponents(healthui::PVFormattedFeetAndInches(value),
                                                      std::string(), valueFont, unitFont, 0);
    // Two empty components follow, giving the join further arguments that add no text.
    components.emplace_back();
    components.emplace_back();
    return healthui::PVUIJoinAttributedStringsWithFormat(
        components, VLLocalizedString("QUANTITY_VALUE_FORMAT_STRING"));
}

std::optional<std::string> VLHeightDisplayTypeValueFormatter::stringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    if (!_unitsAreFeetWithDisplayType(displayType, unitController))
        return VLQuantityDisplayTypeValueFormatter::stringFromValue(value, displayType,
                                                                    unitController);
    // Names the base class outright to bypass the quantity formatter, which is the direct parent.
    return VLDisplayTypeValueFormatter::stringFromValue(value, displayType, unitController);
}
