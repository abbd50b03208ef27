#pragma once
// The health-data store's errors: one domain, the codes below, and the test
// for the error a locked or unreadable database gives.

#include <cstdint>
#include <string>

#include "base/Error.h"

namespace health {

inline constexpr const char* PVErrorDomain = "PVErrorDomain";

enum PVErrorCode : int64_t {
    PVNoError = 0,
    // The store is not available on this device.
    PVErrorHealthDataUnavailable = 1,
    // The store is not available to this user or app.
    PVErrorHealthDataRestricted = 2,
    // A caller's argument is not acceptable (an end before the start, an
    // unknown type, a unit that does not fit, a bad predicate).
    PVErrorInvalidArgument = 3,
    // The user did not allow the access.
    PVErrorAuthorizationDenied = 4,
    PVErrorAuthorizationNotDetermined = 5,
    // The database cannot be read or written now (locked, busy or damaged).
    PVErrorDatabaseInaccessible = 6,
    PVErrorUserCanceled = 7,
    // Something else failed inside the store (the description says what).
    PVErrorAnotherOperationInProgress = 8,
    PVErrorUserExitedWorkoutSession = 9,
    PVErrorNoData = 11,
    PVErrorInternal = 100,
};

// An error of the store's domain with a description.
base::Error PVErrorWithCode(PVErrorCode code, const std::string& description);

// The store could not reach its database (it is locked, busy or damaged);
// callers log such errors quietly and try again later.
bool pv_isDatabaseAccessibilityError(const base::Error& error);

}  // namespace health
