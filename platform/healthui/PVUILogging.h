#pragma once
// The health UI library's log categories beside the store's (health/PVLogging.h).

#include "base/Logger.h"

namespace healthui {

// "heartrate": the heart screens' messages.
const base::Logger& PVLogHeartRate();

}  // namespace healthui
