/*
 * Checks a sort key by exact string comparison against the supported identifiers.
 */
#include "health/PVSortDescriptor.h"

namespace health {

bool PVSortDescriptor::isKnownKey() const {
    return key == PVSampleSortIdentifierStartDate || key == PVSampleSortIdentifierEndDate ||
           key == PVObjectSortIdentifierDataID;
}

}  // namespace health
