#pragma once
// Writes a workout's length in seconds as a stopwatch does: "1:05:00" from
// an hour up, "42:10" below it, with the locale's digits. Its text needs no
// unit beside it.

#include <optional>
#include <string>

#include "healthui/PVNumberFormatter.h"

namespace healthui {

class PVWorkoutDurationNumberFormatter final : public PVNumberFormatter {
  public:
    // PVNumberFormatter:
    bool returnsUnitWithValueForDisplay() const override { return true; }
    std::optional<std::string> stringFromNumber(
        double seconds,
        const PVDisplayType* displayType,
        const PVUnitPreferenceController* unitController) const override;
};

}  // namespace healthui
