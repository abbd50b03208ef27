#pragma once
// The value formatter of category values: the display type's label of the
// value ("Positive"), or the no-data text when it has none, in the value font.

#include <optional>

#include "Models/Data/VLDisplayTypeValueFormatter.h"

class VLEnumeratedDisplayTypeValueFormatter : public VLDisplayTypeValueFormatter {
  public:
    using VLDisplayTypeValueFormatter::VLDisplayTypeValueFormatter;

    std::optional<base::AttributedString> attributedStringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont) const override;
};
