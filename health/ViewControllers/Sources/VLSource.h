#pragma once
// One row of the Sources tab's devices section: a device source of the store
// or a device that wrote samples, with the name the row shows. A value.

#include <optional>
#include <string>

#include "health/PVDevice.h"
#include "health/PVSource.h"

class VLSource {
  public:
    // Exactly one of source and device is given by the devices section.
    VLSource(std::optional<health::PVSource> source, std::optional<health::PVDevice> device);

    const std::optional<health::PVSource>& source() const { return source_; }
    const std::optional<health::PVDevice>& device() const { return device_; }
    const std::string& name() const { return name_; }

  private:
    std::optional<health::PVSource> source_;
    std::optional<health::PVDevice> device_;
    std::string name_;
};
