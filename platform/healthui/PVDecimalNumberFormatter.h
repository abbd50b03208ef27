#pragma once
// A number formatter for plain quantities: the current locale's decimal
// digits with grouping and at most a fixed number of fraction digits. The
// number formatter of a decimal precision rule; not locale-frozen (it reads the
// current locale each time).

#include <optional>
#include <string>

#include "healthui/PVNumberFormatter.h"

namespace healthui {

class PVDecimalNumberFormatter final : public PVNumberFormatter {
  public:
    explicit PVDecimalNumberFormatter(int maximumFractionDigits, int minimumFractionDigits = 0);

    int maximumFractionDigits() const { return maximumFractionDigits_; }
    int minimumFractionDigits() const { return minimumFractionDigits_; }

    // PVNumberFormatter:
    bool returnsUnitWithValueForDisplay() const override { return false; }
    std::optional<std::string> stringFromNumber(
        double number,
        const PVDisplayType* displayType,
        const PVUnitPreferenceController* unitController) const override;

  private:
    int maximumFractionDigits_;
    int minimumFractionDigits_;
};

}  // namespace healthui
