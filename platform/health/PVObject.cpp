/*
 * Gives each new object its identifier: the one a RestoringUUID left in a thread-local slot, which
 * the constructor empties as it reads, or else a new one.
 */
#include "health/PVObject.h"

#include <utility>

namespace health {

namespace {

thread_local std::optional<base::UUID> restoringUUID;

base::UUID takeRestoringUUID() {
    if (!restoringUUID)
        return base::UUID();
    const base::UUID uuid = *restoringUUID;
    restoringUUID.reset();
    return uuid;
}

}  // namespace

PVObject::RestoringUUID::RestoringUUID(const base::UUID& uuid)
    : previous_(std::exchange(restoringUUID, uuid)) {}

// Puts back what the slot held before, so nested guards work if they end in reverse order.
PVObject::RestoringUUID::~RestoringUUID() {
    restoringUUID = previous_;
}

PVObject::PVObject(PVMetadata metadata, std::optional<PVDevice> device)
    : uuid_(takeRestoringUUID()), metadata_(std::move(metadata)), device_(std::move(device)) {}

std::string PVObject::description() const {
    PVObjectTypePtr type = objectType();
    return "<" + (type ? type->identifier() : std::string("?")) + " " + uuid_.uuidString() + ">";
}

}  // namespace health
