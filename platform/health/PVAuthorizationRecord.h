#pragma once
// Who may read and write what: the combined authorization statuses the store
// keeps per app and type (101-104), the per-object statuses of documents, and
// the record an app's request leaves behind. Values only; the store keeps them.

#include <cstdint>

#include "base/Date.h"
#include "health/PVSource.h"

namespace health {

// Combined statuses of an app for one type. 0 means the user has not decided yet.
enum PVInternalAuthorizationStatus : int64_t {
    PVInternalAuthorizationStatusNotDetermined = 0,
    PVInternalAuthorizationStatusSharingAndReadingAllowed = 101,
    PVInternalAuthorizationStatusSharingAllowed = 102,
    PVInternalAuthorizationStatusReadingAllowed = 103,
    PVInternalAuthorizationStatusNoneAllowed = 104,
};

// Per-object reading statuses of an app (documents).
enum PVObjectAuthorizationStatus : int64_t {
    PVObjectAuthorizationStatusNotDetermined = 0,
    PVObjectAuthorizationStatusNotAllowed = 1,
    PVObjectAuthorizationStatusAllowed = 2,
};

bool PVAuthorizationStatusAllowsReading(int64_t status);
bool PVAuthorizationStatusAllowsSharing(int64_t status);
// The combined status of the two permissions.
int64_t PVInternalAuthorizationStatusMake(bool sharingAllowed, bool readingAllowed);
// 0 or one of 101-104.
bool PVInternalAuthorizationStatusIsValid(int64_t status);

// An app's authorization for one type (_PVAuthorizationRecord).
struct PVAuthorizationRecord {
    PVSource source;
    int64_t dataTypeCode = 0;
    int64_t status = PVInternalAuthorizationStatusNotDetermined;
    // Whether the app asked to read, and to write, the type.
    bool requestedReading = false;
    bool requestedSharing = false;
    base::Date modificationDate;
};

}  // namespace health
