#pragma once
// The value formatter of durations (seconds): hours and minutes in seven
// components (hours, spacing, hour unit, separator, minutes, spacing, minute
// unit) joined by the library's time-period format, optionally rounded to
// whole hours. Plain text comes from its number formatter.

#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLDisplayTypeValueFormatter.h"

class VLTimePeriodDisplayTypeValueFormatter : public VLDisplayTypeValueFormatter {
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

    // A remainder of 30 minutes or more adds an hour; the minutes are dropped.
    base::AttributedString attributedStringFromValue(
        double seconds,
        bool roundToHours,
        const healthui::PVDisplayType* displayType,
        const healthui::PVUnitPreferenceController* unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont) const;

    // The seven components, for callers that lay them out themselves.
    static std::vector<base::AttributedString> components(double seconds,
                                                          bool roundToHours,
                                                          const std::optional<gfx::Font>& valueFont,
                                                          const std::optional<gfx::Font>& unitFont);
};
