/*
 * Renders a sample as its base text followed by its start and end dates.
 */
#include "health/PVSample.h"

namespace health {

std::string PVSample::description() const {
    return PVObject::description() + " " + startDate_.iso8601() + " - " + endDate_.iso8601();
}

}  // namespace health
