/*
 * Turns a category value into its label from the display type's own table, falling back to the
 * localized no-data text, and sets the result in the value font.
 */
#include "Models/Data/VLEnumeratedDisplayTypeValueFormatter.h"

#include <cmath>

#include "healthui/PVFormatting.h"

std::optional<base::AttributedString>
VLEnumeratedDisplayTypeValueFormatter::attributedStringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController&,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>&) const {
    const auto labels = displayType.pv_enumeratedValueLabels();
    std::string text = healthui::PVLocalizedNoDataString();
    // The check comes before the cast because converting NaN or infinity to int64_t is undefined.
    // A fraction is cut off, so 1.9 looks up label 1.
    if (std::isfinite(value)) {
        auto it = labels.find(static_cast<int64_t>(value));
        if (it != labels.end())
            text = it->second;
    }
    return base::AttributedString(text, VLFontAttributes(valueFont));
}
