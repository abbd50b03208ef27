#pragma once
// Writes a number of seconds as hours and minutes ("1 hr 30 min", "45 min"),
// optionally rounded to whole hours. Its text carries the units. Not for
// clock times (see PVLocalizedStringForDateAndTemplate).

#include <optional>
#include <string>

#include "healthui/PVNumberFormatter.h"

namespace healthui {

class PVTimePeriodNumberFormatter final : public PVNumberFormatter {
  public:
    PVTimePeriodNumberFormatter() = default;

    bool shouldRoundToHours() const { return roundsToHours_; }
    void setShouldRoundToHours(bool rounds) { roundsToHours_ = rounds; }

    // PVNumberFormatter:
    bool returnsUnitWithValueForDisplay() const override { return true; }
    std::optional<std::string> stringFromNumber(
        double seconds,
        const PVDisplayType* displayType,
        const PVUnitPreferenceController* unitController) const override;

  private:
    bool roundsToHours_ = false;
};

}  // namespace healthui
