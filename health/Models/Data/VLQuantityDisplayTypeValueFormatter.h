#pragma once
// The value formatter of ordinary quantities: value, spacing, unit, spacing
// and the display type's unit icon, joined by the quantity format of the
// app's string table; plain text is value and unit through the two-argument
// format. Subclasses choose other formats (percentages) or other texts
// (heights in feet).

#include <optional>
#include <string>

#include "Models/Data/VLDisplayTypeValueFormatter.h"

class VLQuantityDisplayTypeValueFormatter : public VLDisplayTypeValueFormatter {
  public:
    using VLDisplayTypeValueFormatter::VLDisplayTypeValueFormatter;

    std::optional<base::AttributedString> attributedStringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont) const override;
    std::optional<std::string> stringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController) const override;

    std::optional<base::AttributedString> attributedStringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const std::string& formatString) const;
    std::optional<std::string> stringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::string& formatString) const;

  protected:
    // Keys of "Tivoran-Localizable".
    virtual const char* attributedFormatKey() const { return "QUANTITY_VALUE_FORMAT_STRING"; }
    virtual const char* plainFormatKey() const { return "QUANTITY_TYPE_DISPLAY_FORMAT %@ %@"; }

    std::string valueText(double value,
                          const healthui::PVDisplayType& displayType,
                          const healthui::PVUnitPreferenceController& unitController) const;
    // None when there is no unit, or when the number text already carries it.
    std::optional<std::string> unitText(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController) const;
};

// Tivoran-Localizable, the app's table, empty default.
std::string VLLocalizedString(const std::string& key);
