#pragma once
// Checks values that a user types in before they are saved: each supported
// quantity type has a plausible range and a possible range. The answer is
// PVManualEntryValidationResultValid (0), …OutOfRange (1: unusual but
// possible, the user may confirm) or …Invalid (2: impossible, never saved).
// Values in units of another dimension, negative and non-finite values are
// invalid. Stateless; safe from any thread.

#include <cstdint>
#include <set>
#include <string>

#include "health/PVObjectType.h"
#include "health/PVQuantity.h"

namespace healthui {

enum PVManualEntryValidationResult : int64_t {
    PVManualEntryValidationResultValid = 0,
    PVManualEntryValidationResultOutOfRange = 1,
    PVManualEntryValidationResultInvalid = 2,
};

class PVManualEntryValidationController {
  public:
    PVManualEntryValidationController() = default;

    // Identifiers of the quantity types that have ranges.
    const std::set<std::string>& supportedQuantityTypes() const;

    // Types that are not supported are valid.
    int64_t validateQuantity(const health::PVQuantity& quantity,
                             const health::PVObjectType& type) const;
    int64_t validateWorkoutDistance(const health::PVQuantity& distance) const;
    int64_t validateWorkoutEnergyBurned(const health::PVQuantity& energy) const;
};

}  // namespace healthui
