/*
 * Chooses a readable step for a range, places ticks on multiples of it and writes their labels.
 * ticksForRange gets its step from stepForRange, which asks the label dimension or else
 * niceStepLargerThan. The zero-only axis replaces the tick placement but shares the labels.
 */
#include "healthui/PVNumericAxis.h"

#include <cmath>
#include <cstdio>

namespace healthui {

double PVNumericAxis::niceStepLargerThan(double step) {
    // The negated test also catches NaN, which would pass a plain step <= 0 check.
    if (!(step > 0) || !std::isfinite(step))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
    // For 0.3 the magnitude is 0.1 and the first larger candidate is 0.5. The factor 20 serves
    // steps so close below ten magnitudes that the margin rejects 10.
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
        const double candidate = factor * magnitude;
        // A relative margin keeps 0.3 from answering 0.3 through rounding.
        if (candidate > step * (1 + 1e-9))
            return candidate;
    }
    return 20 * magnitude;
}

double PVNumericAxis::stepForRange(double minimum, double maximum, int count) const {
    const double span = maximum - minimum;
    const double raw = span > 0 && count > 0 ? span / count : 1;
    // The step just above raw / 1.5 keeps the count near the one asked for.
    const double below = raw / 1.5;
    // For 0 to 100 with a count of 4, raw is 25 and below about 16.7, so the nice step is 20 and
    // gives six ticks.
    return labelDimension_ ? labelDimension_->niceStepSizeLargerThan(below)
                           : niceStepLargerThan(below);
}

std::vector<PVNumericAxis::Tick> PVNumericAxis::ticksForRange(double minimum,
                                                              double maximum,
                                                              int count) const {
    std::vector<Tick> ticks;
    if (!(maximum >= minimum) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return ticks;
    const double step = stepForRange(minimum, maximum, count);
    // The first multiple of the step at or above the minimum; the small tolerance keeps a minimum
    // that rounding left just above its multiple.
    const double first = std::ceil(minimum / step - 1e-9) * step;
    // The size limit bounds the loop when the step is tiny against the range. Values within
    // rounding of zero become exactly 0, so the label does not show a stray exponent.
    for (double v = first; v <= maximum + step * 1e-9 && ticks.size() < 64; v += step)
        ticks.push_back({std::abs(v) < step * 1e-9 ? 0 : v, {}});
    for (Tick& tick : ticks)
        tick.label = labelForValue(tick.value);
    return ticks;
}

std::string PVNumericAxis::labelForValue(double value) const {
    if (labelDimension_)
        return labelDimension_->stringForLocation(value);
    if (style_.labelStyle.numberFormatter) {
        if (auto text =
                style_.labelStyle.numberFormatter->stringFromNumber(value, nullptr, nullptr))
            return *text;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::vector<PVNumericAxis::Tick> PVNumericAxisZeroOnly::ticksForRange(double minimum,
                                                                      double maximum,
                                                                      int) const {
    if (minimum <= 0 && maximum >= 0)
        return {{0, zeroLabel_.empty() ? labelForValue(0) : zeroLabel_}};
    return {};
}

}  // namespace healthui
