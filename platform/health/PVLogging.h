#pragma once
// The health platform's log handles and their set-up (PVInitializeLogging).
// Each handle is one base::Logger of subsystem "health" with its category;
// the level filter is base::Logger's (LOG_LEVEL).

#include "base/Logger.h"

namespace health {

// Makes every handle once; safe to call again and from any thread.
void PVInitializeLogging();

const base::Logger& PVLogDefault();        // "default"
const base::Logger& PVLogLegacy();         // "legacy"
const base::Logger& PVLogTivoran();        // "app": the Health app's own messages
const base::Logger& PVLogAuthorization();  // "authorization"
const base::Logger& PVLogMedicalID();      // "medicalid"
const base::Logger& PVLogParcelis();       // "assets"

}  // namespace health
