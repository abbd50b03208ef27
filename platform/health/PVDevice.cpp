/*
 * Holds the descriptive texts of a device, finds one by its key and composes the display and
 * export texts. Each text is optional, and a missing one is handled apart from an empty one only
 * where the raw value is returned: both composed texts treat the two alike.
 */
#include "health/PVDevice.h"

namespace health {

// All eight parameters have the same type, so the compiler does not notice two swapped arguments;
// keep to the declared order.
PVDevice::PVDevice(Text name,
                   Text manufacturer,
                   Text model,
                   Text hardwareVersion,
                   Text firmwareVersion,
                   Text softwareVersion,
                   Text localIdentifier,
                   Text UDIDeviceIdentifier)
    : name_(std::move(name)),
      manufacturer_(std::move(manufacturer)),
      model_(std::move(model)),
      hardwareVersion_(std::move(hardwareVersion)),
      firmwareVersion_(std::move(firmwareVersion)),
      softwareVersion_(std::move(softwareVersion)),
      localIdentifier_(std::move(localIdentifier)),
      UDIDeviceIdentifier_(std::move(UDIDeviceIdentifier)) {}

PVDevice PVDevice::localDevice() {
    return PVDevice("Phone", "Quenvar", "Phone", std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
}

// Keys must match exactly, including case. An unknown key gives nullopt, just as a known property
// without a value does, so the caller cannot tell these apart.
PVDevice::Text PVDevice::valueForProperty(const std::string& key) const {
    if (key == PVDevicePropertyKeyName)
        return name_;
    if (key == PVDevicePropertyKeyManufacturer)
        return manufacturer_;
    if (key == PVDevicePropertyKeyModel)
        return model_;
    if (key == PVDevicePropertyKeyHardwareVersion)
        return hardwareVersion_;
    if (key == PVDevicePropertyKeyFirmwareVersion)
        return firmwareVersion_;
    if (key == PVDevicePropertyKeySoftwareVersion)
        return softwareVersion_;
    if (key == PVDevicePropertyKeyLocalIdentifier)
        return localIdentifier_;
    if (key == PVDevicePropertyKeyUDIDeviceIdentifier)
        return UDIDeviceIdentifier_;
    return std::nullopt;
}

std::string PVDevice::_connectedGymDeviceFullName() const {
    std::string manufacturer = manufacturer_.value_or("");
    std::string model = model_.value_or("");
    // The name is used for devices that are not connected gym equipment, and also for gym
    // equipment with neither manufacturer nor model. A missing name then gives an empty string.
    if (!_isConnectedGymDevice() || (manufacturer.empty() && model.empty()))
        return name_.value_or("");
    // At most one of the two has text here, so joining them gives that one without a stray space.
    if (manufacturer.empty() || model.empty())
        return manufacturer + model;
    return manufacturer + " " + model;
}

std::string PVDevice::description() const {
    std::string text = "<<PVDevice>";
    // Adds ", label:value" for a property with text. The labels below repeat the property key
    // strings, and the order of the calls fixes the order in the text. Values are written as they
    // are, so a comma inside one is not escaped.
    auto add = [&](const char* label, const Text& value) {
        if (value && !value->empty())
            text += std::string(", ") + label + ":" + *value;
    };
    add("name", name_);
    add("manufacturer", manufacturer_);
    add("model", model_);
    add("hardware", hardwareVersion_);
    add("firmware", firmwareVersion_);
    add("software", softwareVersion_);
    add("localIdentifier", localIdentifier_);
    add("UDIDeviceIdentifier", UDIDeviceIdentifier_);
    return text + ">";
}

}  // namespace health
