#include "healthui/PVSleepColors.h"

#include "healthui/PVUIMetricColors.h"

namespace healthui {

gfx::Color pv_sleepKeyColor() {
    return PVUIMetricColors::sleepColors().keyColor;
}

}  // namespace healthui
