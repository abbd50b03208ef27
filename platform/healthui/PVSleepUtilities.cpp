/*
 * Builds the sleep charts' vertical axis with automatic fitting to the data switched on.
 */
#include "healthui/PVSleepUtilities.h"

namespace healthui {

std::shared_ptr<PVSleepNumericAxis> PVSleepUtilities::verticalNumericalAxis() {
    auto axis = std::make_shared<PVSleepNumericAxis>();
    axis->setAutomaticallyFitData(true);
    return axis;
}

}  // namespace healthui
