/*
 * Gives a chart axis whole-number steps and labels, leaving the choice of steps from 1 up to
 * PVNumericAxis.
 */
#include "healthui/PVAxisLabelDimensionInteger.h"

#include <cmath>

#include "healthui/PVNumericAxis.h"

namespace healthui {

double PVAxisLabelDimensionInteger::niceStepSizeLargerThan(double step) const {
    // The negated test also catches NaN, so 0.3 and NaN both give 1.
    if (!(step >= 1))
        return 1;
    return PVNumericAxis::niceStepLargerThan(step);
}

double PVAxisLabelDimensionInteger::ticksPerStepSize(double) const {
    return 1;
}

std::string PVAxisLabelDimensionInteger::stringForLocation(double value) const {
    const double rounded = std::round(value);
    return std::to_string(static_cast<long long>(rounded == 0 ? 0 : rounded));
}

}  // namespace healthui
