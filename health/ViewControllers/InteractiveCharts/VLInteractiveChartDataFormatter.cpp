/*
 * Turns a stored value into the styled text of a chart label. The display type adjusts the value
 * and guides its number format, the unit controller supplies the unit's name, and the major and
 * minor fonts set the two apart. The display type is held weakly, so the methods that need it lock
 * it for the length of the call and must cope with its absence.
 */
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

#include "gfx/AttributedText.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVFormatting.h"

base::AttributedString VLInteractiveChartDataFormatter::styled(const std::string& text,
                                                               const gfx::Font& font) const {
    return gfx::AttributedText(text, gfx::TextAttributes::of(font)).toAttributedString();
}

std::string VLInteractiveChartDataFormatter::unitNameFromUnit(const std::optional<health::PVUnit>&,
                                                              double number) const {
    const auto type = displayType();
    // An empty name is not an error: formattedStringWithValue still joins it on after the number
    // and the space.
    if (!type || !unitController_)
        return {};
    // The name is always the display type's, in its user's unit.
    return unitController_->localizedDisplayNameForDisplayType(*type, number);
}

base::AttributedString VLInteractiveChartDataFormatter::formattedStringWithValue(
    double value,
    const std::optional<health::PVUnit>& unit,
    bool showUnit) const {
    const auto type = displayType();
    // Without a display type the value is shown as it came, unadjusted.
    const double shown = type ? type->adjustedValueForDaemonValue(value) : value;
    // The display type's own precision: a header reads "10 steps", not every digit.
    const base::AttributedString number =
        styled(healthui::PVFormattedStringFromValue(shown, type.get(), unitController_.get(), true,
                                                    nullptr),
               majorFont_);
    if (!showUnit)
        return number;
    return healthui::PVUIJoinAttributedStringsForLocale(
        {number, styled(" ", minorFont_), styled(unitNameFromUnit(unit, value), minorFont_)});
}
