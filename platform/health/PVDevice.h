#pragma once
// The hardware that took a sample (a watch, a scale, a chest strap, gym
// equipment). Every property may be unknown. A value.

#include <optional>
#include <string>

#include "health/PVSource.h"

namespace health {

// Property names for looking devices up (the store's _fetchDevicesMatchingProperty).
inline constexpr const char* PVDevicePropertyKeyName = "name";
inline constexpr const char* PVDevicePropertyKeyManufacturer = "manufacturer";
inline constexpr const char* PVDevicePropertyKeyModel = "model";
inline constexpr const char* PVDevicePropertyKeyHardwareVersion = "hardware";
inline constexpr const char* PVDevicePropertyKeyFirmwareVersion = "firmware";
inline constexpr const char* PVDevicePropertyKeySoftwareVersion = "software";
inline constexpr const char* PVDevicePropertyKeyLocalIdentifier = "localIdentifier";
inline constexpr const char* PVDevicePropertyKeyUDIDeviceIdentifier = "UDIDeviceIdentifier";

class PVDevice {
  public:
    using Text = std::optional<std::string>;

    PVDevice() = default;
    PVDevice(Text name,
             Text manufacturer,
             Text model,
             Text hardwareVersion,
             Text firmwareVersion,
             Text softwareVersion,
             Text localIdentifier,
             Text UDIDeviceIdentifier);

    // The device that runs this process (name, maker and model of this phone).
    static PVDevice localDevice();

    const Text& name() const { return name_; }
    const Text& manufacturer() const { return manufacturer_; }
    const Text& model() const { return model_; }
    const Text& hardwareVersion() const { return hardwareVersion_; }
    const Text& firmwareVersion() const { return firmwareVersion_; }
    const Text& softwareVersion() const { return softwareVersion_; }
    // An identifier the device's own maker gives it (a peripheral's UUID text).
    const Text& localIdentifier() const { return localIdentifier_; }
    const Text& UDIDeviceIdentifier() const { return UDIDeviceIdentifier_; }

    // The property named by one of the PVDevicePropertyKey constants.
    Text valueForProperty(const std::string& key) const;

    // Connected gym equipment (its local identifier is PVDeviceConnectedGymIdentifier).
    bool _isConnectedGymDevice() const {
        return localIdentifier_ && *localIdentifier_ == PVDeviceConnectedGymIdentifier;
    }
    // "Manufacturer Model" of connected gym equipment, else the name.
    std::string _connectedGymDeviceFullName() const;

    // The text the export writes for a sample's device:
    // "<<PVDevice>, name:Watch, manufacturer:Quenvar, model:Watch, software:4.0>"
    // (unknown properties left out).
    std::string description() const;

    bool operator==(const PVDevice&) const = default;

  private:
    Text name_, manufacturer_, model_, hardwareVersion_, firmwareVersion_, softwareVersion_,
        localIdentifier_, UDIDeviceIdentifier_;
};

}  // namespace health
