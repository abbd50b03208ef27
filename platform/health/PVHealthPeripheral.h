#pragma once
// A health accessory the phone knows over its radio (a heart-rate strap, a
// scale): its identifier, kind and name. A value; this machine has no radio,
// so the store answers the accessories of the behaviour settings.

#include <cstdint>
#include <string>

#include "base/UUID.h"

namespace health {

enum PVHealthPeripheralType : int64_t {
    PVHealthPeripheralTypeSensor = 0,  // a sensor whose samples carry its identifier
    PVHealthPeripheralTypeOther = 1,
};

// The filter bit for peripherals that are paired with this phone.
inline constexpr int64_t PVHealthPeripheralFilterPaired = 1;

struct PVHealthPeripheral {
    base::UUID identifier;
    int64_t type = PVHealthPeripheralTypeSensor;
    std::string name;
    bool paired = true;
};

}  // namespace health
