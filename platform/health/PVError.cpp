/*
 * Makes errors in the store's own domain and recognises the one for an inaccessible database.
 */
#include "health/PVError.h"

namespace health {

base::Error PVErrorWithCode(PVErrorCode code, const std::string& description) {
    return base::Error::withDescription(PVErrorDomain, code, description);
}

bool pv_isDatabaseAccessibilityError(const base::Error& error) {
    // The domain is compared too, because the same number can mean something else in another
    // domain.
    return error.domain() == PVErrorDomain && error.code() == PVErrorDatabaseInaccessible;
}

}  // namespace health
