/*
 * Thins the ticks of the base axis until they fit the label cap.
 */
#include "healthui/PVSleepNumericAxis.h"

namespace healthui {

std::vector<PVNumericAxis::Tick> PVSleepNumericAxis::ticksForRange(double minimum,
                                                                   double maximum,
                                                                   int count) const {
    std::vector<Tick> ticks = PVNumericAxis::ticksForRange(minimum, maximum, count);
    // A cap below one counts as none; with zero the loop below would never end, as a single tick
    // thins to itself.
    if (!maximumLabelCount_ || *maximumLabelCount_ < 1)
        return ticks;
    const auto cap = static_cast<size_t>(*maximumLabelCount_);
    while (ticks.size() > cap) {
        std::vector<Tick> thinned;
        // The first tick always stays: with a cap of 4, nine ticks become five, then three.
        for (size_t i = 0; i < ticks.size(); i += 2)
            thinned.push_back(std::move(ticks[i]));
        ticks = std::move(thinned);
    }
    return ticks;
}

}  // namespace healthui
