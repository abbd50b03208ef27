#pragma once
// Writes a number of seconds after the start of a display type's day as a
// time of day ("6 PM" for sleep's axis, whose day starts at 6 PM). Its text
// has no unit.

#include <optional>
#include <string>

#include "healthui/PVNumberFormatter.h"

class VLTimeSinceStartOfDayNumberFormatter final : public healthui::PVNumberFormatter {
  public:
    bool returnsUnitWithValueForDisplay() const override { return false; }
    std::optional<std::string> stringFromNumber(
        double seconds,
        const healthui::PVDisplayType* displayType,
        const healthui::PVUnitPreferenceController* unitController) const override;
};
