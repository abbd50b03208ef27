/*
 * Turns a quantity and its display type into text, either attributed with separate fonts for
 * number and unit or plain. Both paths start from the same two helpers, one for the number and one
 * for the unit, so they follow the same rule on when a unit is shown. The overloads without a
 * format string look one up through the virtual key methods and pass it on, so a subclass can
 * change the layout by overriding a key alone.
 */
#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"

#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "gfx/Image.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVFormatting.h"

std::string VLLocalizedString(const std::string& key) {
    return base::localizedString(key, "Tivoran-Localizable", std::string());
}

std::string VLQuantityDisplayTypeValueFormatter::valueText(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    return healthui::PVFormattedStringFromValue(value, &displayType, &unitController, true,
                                                numberFormatter().get());
}

std::optional<std::string> VLQuantityDisplayTypeValueFormatter::unitText(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    // A number text with its own unit ("4 m") must not get a second one.
    if (numberFormatter() && numberFormatter()->returnsUnitWithValueForDisplay())
        return std::nullopt;
    // A display type without a unit in the preferences gets none, so no name is asked for.
    if (!unitController.unitForDisplayType(displayType))
        return std::nullopt;
    return unitController.localizedDisplayNameForDisplayType(displayType, value);
}

std::optional<base::AttributedString>
VLQuantityDisplayTypeValueFormatter::attributedStringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    const std::string& formatString) const {
    // Gives the value, the spacing and the unit; the spacing and icon added below complete the
    // five parts that the format joins.
    auto components = VLAttributedValueUnitComponents(valueText(value, displayType, unitController),
                                                      unitText(value, displayType, unitController),
                                                      valueFont, unitFont, 2.0);
    if (auto icon = displayType.unitIcon()) {
        components.push_back(healthui::pv_attributedStringForSpacing(1.0));
        // Without a value font both metrics count as 0, and the image offset is then minus the
        // icon's height. With an ascender of 20, a descender of -5 and an icon 12 high it is 20 -
        // 5 - 12 = 3.
        const double ascender = valueFont ? valueFont->ascender() : 0;
        const double descender = valueFont ? valueFont->descender() : 0;
        components.push_back(healthui::pv_attributedStringPrefixedWithImage(
            base::AttributedString(), icon, ascender + descender - icon->size().height, 0));
    } else {
        // Two empty parts take the places of spacing and icon, so the format gets the same number
        // of arguments with or without an icon.
        components.emplace_back();
        components.emplace_back();
    }
    return healthui::PVUIJoinAttributedStringsWithFormat(components, formatString);
}

std::optional<base::AttributedString>
VLQuantityDisplayTypeValueFormatter::attributedStringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont) const {
    return attributedStringFromValue(value, displayType, unitController, valueFont, unitFont,
                                     VLLocalizedString(attributedFormatKey()));
}

std::optional<std::string> VLQuantityDisplayTypeValueFormatter::stringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController,
    const std::string& formatString) const {
    const std::string number = valueText(value, displayType, unitController);
    const auto unit = unitText(value, displayType, unitController);
    // A missing or empty unit returns the number alone, so the format is not filled with an empty
    // second argument.
    if (!unit || unit->empty())
        return number;
    return base::format(formatString, number, *unit);
}

std::optional<std::string> VLQuantityDisplayTypeValueFormatter::stringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    return stringFromValue(value, displayType, unitController, VLLocalizedString(plainFormatKey()));
}
