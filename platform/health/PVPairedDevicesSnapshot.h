#pragma once
// The watches paired with this phone at one moment, as the sync service knows
// them: per watch the bundle identifier its samples carry, its name and
// whether it has the emergency-call mode. A value.

#include <optional>
#include <string>
#include <vector>

namespace health {

struct PVPairedDeviceInfo {
    std::string sourceBundleIdentifier;
    std::string name;
    bool hasSOSModeCapability = false;
};

class PVPairedDevicesSnapshot {
  public:
    PVPairedDevicesSnapshot() = default;
    explicit PVPairedDevicesSnapshot(std::vector<PVPairedDeviceInfo> devices)
        : devices_(std::move(devices)) {}

    const std::vector<PVPairedDeviceInfo>& devices() const { return devices_; }
    // The paired watch that writes as this source, or none.
    std::optional<PVPairedDeviceInfo> deviceInfoForSourceBundleIdentifier(
        const std::string& bundleIdentifier) const {
        for (const auto& device : devices_) {
            if (device.sourceBundleIdentifier == bundleIdentifier)
                return device;
        }
        return std::nullopt;
    }

  private:
    std::vector<PVPairedDeviceInfo> devices_;
};

}  // namespace health
