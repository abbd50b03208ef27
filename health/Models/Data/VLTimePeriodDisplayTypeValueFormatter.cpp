/*
 * Splits a number of seconds into hours and minutes and lays them out as seven attributed parts,
 * with empty parts for whatever is not shown, so that one joining format serves every case. Both
 * attributed overloads go through components(), and the one from the base interface does not round
 * to hours. Plain text takes another path through the number formatter, or the base class when
 * there is none.
 */
#include "Models/Data/VLTimePeriodDisplayTypeValueFormatter.h"

#include "healthui/PVAttributedStrings.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"

std::vector<base::AttributedString> VLTimePeriodDisplayTypeValueFormatter::components(
    double seconds,
    bool roundToHours,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont) {
    const auto parts = healthui::PVSeparateTimeIntervalComponents(
        seconds, healthui::PVTimeIntervalHours | healthui::PVTimeIntervalMinutes);
    int64_t hours = parts.hours.value_or(0);
    int64_t minutes = parts.minutes.value_or(0);
    // Rounding looks at the minutes part alone: 1 h 30 min becomes 2 h and 1 h 29 min becomes 1 h.
    // With 20 minutes both parts end at 0, and the branch for less than an hour writes 0 minutes.
    if (roundToHours) {
        if (minutes >= 30)
            hours += 1;
        minutes = 0;
    }
    const auto& integers = healthui::PVIntegerFormatter();
    auto word = [](const char* key) { return healthui::PVCorlithLocalizedString(key); };

    std::vector<base::AttributedString> result;
    // Hours followed by minutes use the short unit without spacing; hours alone use the medium
    // unit with a spacing of 2.
    if (hours >= 1) {
        const bool withMinutes = minutes > 0;
        auto h = VLAttributedValueUnitComponents(integers.stringFromInt64(hours),
                                                 word(withMinutes ? "HOURS_SHORT" : "HOURS_MEDIUM"),
                                                 valueFont, unitFont, withMinutes ? 0 : 2);
        result.insert(result.end(), h.begin(), h.end());
    } else {
        // Three empty parts for the hours keep the minutes in the last three places.
        result.resize(3);
    }
    if (hours >= 1 && minutes >= 1) {
        // The separator has text only when both parts are shown; otherwise its place stays empty.
        result.emplace_back(" ");
        auto m = VLAttributedValueUnitComponents(integers.stringFromInt64(minutes),
                                                 word("MINUTES_SHORT"), valueFont, unitFont, 0);
        result.insert(result.end(), m.begin(), m.end());
    } else if (hours < 1) {
        // Also for no time at all: "0 min".
        result.emplace_back();
        auto m = VLAttributedValueUnitComponents(integers.stringFromInt64(minutes),
                                                 word("MINUTES_MEDIUM"), valueFont, unitFont, 2);
        result.insert(result.end(), m.begin(), m.end());
    } else {
        // Whole hours: the separator and the three minute parts are filled up as empty ones.
        result.resize(7);
    }
    return result;
}

base::AttributedString VLTimePeriodDisplayTypeValueFormatter::attributedStringFromValue(
    double seconds,
    bool roundToHours,
    const healthui::PVDisplayType*,
    const healthui::PVUnitPreferenceController*,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont) const {
    return healthui::PVUIJoinAttributedStringsWithFormat(
        components(seconds, roundToHours, valueFont, unitFont),
        healthui::PVCorlithLocalizedString("TIME_PERIOD_VALUE_FORMAT_STRING"));
}

std::optional<base::AttributedString>
VLTimePeriodDisplayTypeValueFormatter::attributedStringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont) const {
    return attributedStringFromValue(value, false, &displayType, &unitController, valueFont,
                                     unitFont);
}

std::optional<std::string> VLTimePeriodDisplayTypeValueFormatter::stringFromValue(
    double value,
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) const {
    if (!numberFormatter())
        return VLDisplayTypeValueFormatter::stringFromValue(value, displayType, unitController);
    return numberFormatter()->stringFromNumber(value, &displayType, &unitController);
}
