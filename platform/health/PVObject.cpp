#include "health/PVObject.h"

namespace health {

std::string PVObject::description() const {
    PVObjectTypePtr type = objectType();
    return "<" + (type ? type->identifier() : std::string("?")) + " " + uuid_.uuidString() + ">";
}

}  // namespace health
