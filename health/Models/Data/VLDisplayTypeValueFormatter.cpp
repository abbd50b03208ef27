/*
 * Shared base of the value formatters: it keeps the number formatter, builds the value and unit
 * pieces, and derives plain text from the attributed text. A subclass supplies
 * attributedStringFromValue, and stringFromValue then works through it without further code.
 */
#include "Models/Data/VLDisplayTypeValueFormatter.h"

#include "base/Assert.h"
#include "gfx/AttributedText.h"
#include "healthui/PVAttributedStrings.h"

base::Attributes VLFontAttributes(const std::optional<gfx::Font>& font) {
    base::Attributes attributes;
    if (font)
        attributes.emplace(gfx::kFontAttribute, base::AttributeValue(*font));
    return attributes;
}

std::vector<base::AttributedString> VLAttributedValueUnitComponents(
    const std::string& valueText,
    const std::optional<std::string>& unitText,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    double spacing) {
    std::vector<base::AttributedString> components;
    components.emplace_back(valueText, VLFontAttributes(valueFont));
    // The empty piece holds the second position, so the unit stays third for a positional format.
    // With a unit and spacing 0 the result is value, empty, unit.
    if (unitText && spacing > 0)
        components.push_back(healthui::pv_attributedStringForSpacing(spacing));
    else
        components.emplace_back();
    if (unitText)
        components.emplace_back(*unitText, VLFontAttributes(unitFont));
    else
        components.emplace_back();
    return components;
}

VLDisplayTypeValueFormatter::VLDisplayTypeValueFormatter(
    std::shared_ptr<const healthui::PVNumberFormatter> numberFormatter)
    : numberFormatter_(std::move(numberFormatter)) {}

std::optional<base::AttributedString> VLDisplayTypeValueFormatter::attributedStringFromValue(
    double,
    const healthui::PVDisplayType&,
    const healthui::PVUnitPreferenceController&,
    const std::optional<gfx::Font>&,
    const std::optional<gfx::Font>&) const {
    // Reached when a subclass doesn't override this, also by way of stringFromValue.
    BASE_FAIL("Must be subclassed.");
}

std::optional<std::string> VLDisplayTypeValueFormatter::stringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    // The font only fills the parameters, as string() keeps just the characters.
    const gfx::Font font = gfx::Font::systemFont(0);
    auto text = attributedStringFromValue(value, displayType, unitController, font, font);
    // No attributed text means no plain text either, rather than an empty string.
    if (!text)
        return std::nullopt;
    return text->string();
}
