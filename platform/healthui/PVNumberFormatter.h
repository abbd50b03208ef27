#pragma once
// What turns one value of a display type (already in the user's preferred
// unit) into its number text. Implementations decide whether their text
// already carries the unit (returnsUnitWithValueForDisplay), so callers do not
// add it again. An interface only; see PVDecimalNumberFormatter,
// PVTimePeriodNumberFormatter and PVHeightNumberFormatter.

#include <optional>
#include <string>

namespace healthui {

class PVDisplayType;
class PVUnitPreferenceController;

class PVNumberFormatter {
  public:
    virtual ~PVNumberFormatter() = default;

    virtual bool returnsUnitWithValueForDisplay() const = 0;
    // The text of number; nullopt when it has none. Either context may be absent.
    virtual std::optional<std::string> stringFromNumber(
        double number,
        const PVDisplayType* displayType,
        const PVUnitPreferenceController* unitController) const = 0;
};

}  // namespace healthui
