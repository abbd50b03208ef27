#pragma once
// Who wrote data into the store: an app, this device, a paired watch or the
// connected gym equipment, named by a bundle identifier. A value; two sources
// are the same source when their bundle identifiers are equal, so sources key
// maps and sets.

#include <cstddef>
#include <functional>
#include <string>

namespace health {

// The bundle identifier of the connected-gym source and the local identifier
// of connected gym devices.
inline constexpr const char* PVDeviceConnectedGymIdentifier = "com.quenvar.health.connectedgym";

// The name the connected-gym source shows.
std::string PVConnectedGymSourceName();

class PVSource {
  public:
    // What kind of writer a source is.
    enum class Kind : int {
        Application = 0,   // an app; its writing needs the user's authorization
        LocalDevice = 1,   // this phone
        PairedWatch = 2,   // a watch paired with this phone
        ConnectedGym = 3,  // connected gym equipment
        System = 4,        // the platform itself
    };

    PVSource() = default;
    PVSource(std::string name, std::string bundleIdentifier, Kind kind = Kind::Application)
        : name_(std::move(name)), bundleIdentifier_(std::move(bundleIdentifier)), kind_(kind) {}

    const std::string& name() const { return name_; }
    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    Kind _kind() const { return kind_; }

    bool _isApplication() const { return kind_ == Kind::Application; }
    bool _isLocalDevice() const { return kind_ == Kind::LocalDevice; }
    bool _isConnectedGymSource() const { return kind_ == Kind::ConnectedGym; }
    // A watch of the maker paired with this phone.
    bool _isQuenvarWatch() const { return kind_ == Kind::PairedWatch; }
    // The bundle identifier is one of the maker's own ("com.quenvar." …).
    bool _hasFirstPartyBundleID() const { return bundleIdentifier_.starts_with("com.quenvar."); }
    // Writing needs the user's authorization: apps do, devices and the system do not.
    bool _requiresAuthorization() const { return kind_ == Kind::Application; }
    // A device source of the maker (this phone or a paired watch), whose data
    // wins over apps' by default.
    bool _isPreferredSource() const {
        return kind_ == Kind::LocalDevice || kind_ == Kind::PairedWatch;
    }

    bool operator==(const PVSource& other) const {
        return bundleIdentifier_ == other.bundleIdentifier_;
    }
    bool operator<(const PVSource& other) const {
        return bundleIdentifier_ < other.bundleIdentifier_;
    }

    // "<PVSource> name: Health, bundle: com.quenvar.health".
    std::string description() const;

  private:
    std::string name_;
    std::string bundleIdentifier_;
    Kind kind_ = Kind::Application;
};

}  // namespace health

template <>
struct std::hash<health::PVSource> {
    size_t operator()(const health::PVSource& source) const noexcept {
        return std::hash<std::string>()(source.bundleIdentifier());
    }
};
