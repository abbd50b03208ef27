#pragma once
// The value formatter of heights: feet and inches as one text (5′ 11″, no
// unit or icon after it) when the user's unit is the foot, else a quantity.

#include <optional>
#include <string>

#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"

class VLHeightDisplayTypeValueFormatter : public VLQuantityDisplayTypeValueFormatter {
  public:
    using VLQuantityDisplayTypeValueFormatter::VLQuantityDisplayTypeValueFormatter;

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

    bool _unitsAreFeetWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController) const;
};
