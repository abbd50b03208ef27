#pragma once
// The number formatter of heights: feet and inches (5′ 11″) when the user's
// unit for the display type is the foot, else the display type's precision
// for its unit. One shared instance serves the process.

#include <memory>
#include <optional>
#include <string>

#include "healthui/PVNumberFormatter.h"

namespace healthui {

class PVHeightNumberFormatter final : public PVNumberFormatter {
  public:
    PVHeightNumberFormatter() = default;
    // Made once, on first use, whatever the thread.
    static std::shared_ptr<const PVHeightNumberFormatter> sharedFormatter();

    // PVNumberFormatter:
    bool returnsUnitWithValueForDisplay() const override { return false; }
    std::optional<std::string> stringFromNumber(
        double number,
        const PVDisplayType* displayType,
        const PVUnitPreferenceController* unitController) const override;
};

}  // namespace healthui
