#pragma once
// How many fraction digits a display type shows for values in one unit, and
// the number formatter that writes them. A value of the charting rules.

#include <memory>

#include "healthui/PVNumberFormatter.h"

namespace healthui {

class PVDecimalPrecisionRule {
  public:
    explicit PVDecimalPrecisionRule(int precision);

    // The fraction digits for value (the same for every value of one rule).
    int decimalPrecisionForValue(double value) const;
    int maximumDecimalPrecision() const { return precision_; }
    const std::shared_ptr<const PVNumberFormatter>& numberFormatter() const {
        return numberFormatter_;
    }

  private:
    int precision_;
    std::shared_ptr<const PVNumberFormatter> numberFormatter_;
};

}  // namespace healthui
