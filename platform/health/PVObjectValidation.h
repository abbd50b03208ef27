#pragma once
// The checks the store makes before it saves an object: a refused object is
// reported as a PVErrorInvalidArgument error saying why, and nothing of the
// save is stored.

#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVObject.h"
#include "health/PVSample.h"

namespace health {

// nullopt when the object may be saved. Checks: a known type of the catalogue
// of the object's own kind; an end date not before the start; dates that are
// finite; quantities in a unit that fits the type (and finite values);
// category values of the type's enumeration; correlation members of the
// type's member types, each valid itself, inside the correlation's span;
// workout totals of energy and distance in energy and length units, a
// duration that is not negative and not longer than the span, events inside
// the span; a valid activity type; series readings in order and inside the
// span; metadata that is a dictionary of storable values.
[[nodiscard]] std::optional<base::Error> PVValidateObjectForSave(const PVObject& object);

// The same for each of a batch; the first refusal.
[[nodiscard]] std::optional<base::Error> PVValidateObjectsForSave(
    const std::vector<PVObjectPtr>& objects);

}  // namespace health
