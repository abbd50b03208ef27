/*
 * Supplies the connected gym source's fixed name and a source's one-line text form.
 */
#include "health/PVSource.h"

namespace health {

std::string PVConnectedGymSourceName() {
    return "Connected Gym Equipment";
}

std::string PVSource::description() const {
    return "<PVSource> name: " + name_ + ", bundle: " + bundleIdentifier_;
}

}  // namespace health
