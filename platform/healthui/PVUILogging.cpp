/*
 * Hands out one logger, built on the first call and shared afterwards.
 */
#include "healthui/PVUILogging.h"

namespace healthui {

const base::Logger& PVLogHeartRate() {
    static const base::Logger log("health", "heartrate");
    return log;
}

}  // namespace healthui
