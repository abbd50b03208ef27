/*
 * Raises a negative precision to 0 and builds the formatter from that result, so precision_ must
 * stay declared before numberFormatter_.
 */
#include "healthui/PVDecimalPrecisionRule.h"

#include "healthui/PVDecimalNumberFormatter.h"

namespace healthui {

PVDecimalPrecisionRule::PVDecimalPrecisionRule(int precision)
    : precision_(std::max(0, precision)),
      numberFormatter_(std::make_shared<PVDecimalNumberFormatter>(precision_)) {}

int PVDecimalPrecisionRule::decimalPrecisionForValue(double) const {
    return precision_;
}

}  // namespace healthui
