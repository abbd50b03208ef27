/*
 * Writes the blood pressure of a selection as text. Normally the records are folded into one
 * systolic and one diastolic range, and each becomes an entry of its own; an internal setting
 * switches to a single entry made from the first pressure record alone. Both paths write their
 * numbers through stringFromRange, which converts stored values to the display type's scale and
 * falls back to simpler formatting when a type, unit or formatter is lacking.
 */
#include "InteractiveCharts/VLInteractiveChartBloodPressureFormatter.h"

#include <cmath>

#include "InteractiveCharts/VLInteractiveChartBloodPressureData.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVBloodPressureSeries.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIUtilities.h"

using healthui::PVNumberRange;

namespace {

// Widens the running range by a record's member; a record without the member
// leaves it, and the first record that has one starts it.
void widen(std::optional<PVNumberRange>& running, const std::optional<PVNumberRange>& member) {
    // A range with only one end counts as missing, so the comparisons below can read both ends
    // without a check.
    if (!member || !member->minValue() || !member->maxValue())
        return;
    if (!running || !running->minValue() || !running->maxValue()) {
        running = member;
        return;
    }
    // The ends move independently: 118 to 125 widened by 121 to 130 becomes 118 to 130, and a
    // range lying inside the running one changes nothing.
    if (*member->minValue() < *running->minValue())
        running->setMinValue(member->minValue());
    if (*member->maxValue() > *running->maxValue())
        running->setMaxValue(member->maxValue());
}

}  // namespace

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartBloodPressureFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records) const {
    std::optional<PVNumberRange> systolic;
    std::optional<PVNumberRange> diastolic;
    bool any = false;
    for (const auto& record : records) {
        auto pressure = std::dynamic_pointer_cast<VLInteractiveChartBloodPressureData>(record);
        if (!pressure)
            continue;
        // The setting is looked up at the first pressure record, before anything is folded, and
        // returns at once. Records of other kinds ahead of it have already been skipped.
        if (!any && base::UserDefaults::standardUserDefaults()->boolForKey(
                        health::kPVInternalSettingsKeyDisableInteractivePortraitChartsAndRanges)) {
            VLSelectedRangeData point;
            point.attributedString =
                selectedPointFormattedString(pressure->systolicRange(), pressure->diastolicRange());
            return std::vector<VLSelectedRangeData>{point};
        }
        // Set even if the record has neither range, so this tells "no pressure records", which
        // gives no result, from "records without values", which gives two entries with the no-data
        // text.
        any = true;
        widen(systolic, pressure->systolicRange());
        widen(diastolic, pressure->diastolicRange());
    }
    if (!any)
        return std::nullopt;
    VLSelectedRangeData upper;
    upper.dataType = 1;
    upper.attributedString = formattedStringWithRange(systolic, false);
    VLSelectedRangeData lower;
    lower.dataType = 2;
    lower.attributedString = formattedStringWithRange(diastolic, true);
    return std::vector<VLSelectedRangeData>{upper, lower};
}

std::string VLInteractiveChartBloodPressureFormatter::stringFromRange(
    const std::optional<PVNumberRange>& range) const {
    if (!range || !range->minValue() || !range->maxValue())
        return healthui::PVLocalizedNoDataString();
    const auto& type = displayType();
    // Folding works on stored values and conversion happens only here, once for each end. Without
    // a display type the stored value is shown as it is.
    const double low =
        type ? type->adjustedValueForDaemonValue(*range->minValue()) : *range->minValue();
    const double high =
        type ? type->adjustedValueForDaemonValue(*range->maxValue()) : *range->maxValue();
    // Stays null unless there is a display type, a unit controller and a unit for that type; the
    // helper below then takes its general route.
    std::shared_ptr<const healthui::PVNumberFormatter> formatter;
    if (type && unitController())
        if (auto unit = unitController()->unitForDisplayType(*type))
            formatter = type->pv_numberFormatterForUnit(*unit);
    // Prefers the type's own formatter, and uses the general one both when there is none and when
    // it returns no text.
    const auto text = [&](double value) {
        if (formatter)
            if (auto written =
                    formatter->stringFromNumber(value, type.get(), unitController().get()))
                return *written;
        return healthui::PVFormattedStringFromValue(value, type.get(), unitController().get(),
                                                    false, nullptr);
    };
    // The converted ends are compared with a tiny tolerance, as exact equality is unreliable for
    // floating-point results. 120 and 120 give one number, while 120 and 130 go through the
    // localized range pattern.
    if (std::fabs(high - low) < 1.1920928955078125e-07)
        return text(low);
    return base::format(base::localizedString("RANGE_STRING %@ %@", "Tivoran-Localizable", ""),
                        text(low), text(high));
}

base::AttributedString VLInteractiveChartBloodPressureFormatter::selectedPointFormattedString(
    const std::optional<PVNumberRange>& systolic,
    const std::optional<PVNumberRange>& diastolic) const {
    // White arrows, made once for the process.
    static const auto arrows = [] {
        healthui::PVBloodPressureSeriesPresentationStyle style;
        style.arrowColor = gfx::Color::white();
        style.arrowSize = {14, 8};
        style.arrowStrokeWidth = healthui::PVUIOnePixel() + 2;
        // The attachment holds a mutable image; these are never changed.
        return std::pair(
            std::const_pointer_cast<gfx::Image>(healthui::PVBloodPressureDownArrowImage(style)),
            std::const_pointer_cast<gfx::Image>(healthui::PVBloodPressureUpArrowImage(style)));
    }();
    // One lift, half the height of the down arrow, serves both arrows: an image 8 high gives 4. If
    // that image is missing the lift is 0.
    const double lift = arrows.first ? arrows.first->size().height / 2 : 0;
    const auto prefixed = [&](const std::optional<PVNumberRange>& range,
                              const std::shared_ptr<gfx::Image>& arrow) {
        return healthui::pv_attributedStringPrefixedWithImage(
            styled(stringFromRange(range), majorFont()), arrow, lift, 6);
    };
    // The down arrow goes with systolic and the up arrow with diastolic. The pair is joined first
    // and then enters the join with the unit as one piece.
    const base::AttributedString pair = healthui::PVUIJoinAttributedStringsForLocale(
        {prefixed(systolic, arrows.first), healthui::pv_attributedStringForSpacing(8),
         styled(healthui::PVUIBloodPressureSystolicDiastolicSeparatorString(), majorFont()),
         healthui::pv_attributedStringForSpacing(8), prefixed(diastolic, arrows.second)});
    return healthui::PVUIJoinAttributedStringsForLocale(
        {pair, base::AttributedString(" "),
         styled(unitNameFromUnit(std::nullopt, 1), minorFont())});
}

base::AttributedString VLInteractiveChartBloodPressureFormatter::formattedStringWithRange(
    const std::optional<PVNumberRange>& range,
    bool displayUnit) const {
    const base::AttributedString value = styled(stringFromRange(range), majorFont());
    if (!displayUnit)
        return value;
    // The unit is added in the smaller font whatever the value reads, the no-data text included.
    return healthui::PVUIJoinAttributedStringsForLocale(
        {value, base::AttributedString(" "),
         styled(unitNameFromUnit(std::nullopt, 1), minorFont())});
}
