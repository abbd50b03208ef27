#include "health/PVAuthorizationRecord.h"

namespace health {

bool PVAuthorizationStatusAllowsReading(int64_t status) {
    return status == PVInternalAuthorizationStatusSharingAndReadingAllowed ||
           status == PVInternalAuthorizationStatusReadingAllowed;
}

bool PVAuthorizationStatusAllowsSharing(int64_t status) {
    return status == PVInternalAuthorizationStatusSharingAndReadingAllowed ||
           status == PVInternalAuthorizationStatusSharingAllowed;
}

int64_t PVInternalAuthorizationStatusMake(bool sharingAllowed, bool readingAllowed) {
    if (sharingAllowed)
        return readingAllowed ? PVInternalAuthorizationStatusSharingAndReadingAllowed
                              : PVInternalAuthorizationStatusSharingAllowed;
    return readingAllowed ? PVInternalAuthorizationStatusReadingAllowed
                          : PVInternalAuthorizationStatusNoneAllowed;
}

bool PVInternalAuthorizationStatusIsValid(int64_t status) {
    return status == PVInternalAuthorizationStatusNotDetermined ||
           (status >= PVInternalAuthorizationStatusSharingAndReadingAllowed &&
            status <= PVInternalAuthorizationStatusNoneAllowed);
}

}  // namespace health
