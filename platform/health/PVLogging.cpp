/*
 * Keeps the health log handles in one static struct, built on the first call to reach it and
 * shared afterwards; the accessors return references into it, so callers must not delete them.
 */
#include "health/PVLogging.h"

namespace health {

namespace {

struct Handles {
    base::Logger defaultLog{"health", "default"};
    base::Logger legacy{"health", "legacy"};
    base::Logger app{"health", "app"};
    base::Logger authorization{"health", "authorization"};
    base::Logger medicalID{"health", "medicalid"};
    base::Logger assets{"health", "assets"};
};

const Handles& handles() {
    static const Handles instance;  // made once, thread-safe
    return instance;
}

}  // namespace

// Calling this early only moves the construction forward, since an accessor used first would build
// the handles itself.
void PVInitializeLogging() {
    handles();
}

const base::Logger& PVLogDefault() {
    return handles().defaultLog;
}
const base::Logger& PVLogLegacy() {
    return handles().legacy;
}
const base::Logger& PVLogTivoran() {
    return handles().app;
}
const base::Logger& PVLogAuthorization() {
    return handles().authorization;
}
const base::Logger& PVLogMedicalID() {
    return handles().medicalID;
}
const base::Logger& PVLogParcelis() {
    return handles().assets;
}

}  // namespace health
