#pragma once
// The device-configuration service's connection to the installed
// configuration profiles: what the device's owner allows. It reads the
// restrictions file of the app's data folder each time it is asked, so a
// changed file counts at once. Apps reach it through DeviceConfigClassNamed.

#include <filesystem>
#include <optional>

namespace deviceconfig {

// The library's file, loaded at run time from the app's folder.
inline constexpr const char* kLibraryFileName = "libdeviceconfig.so";
// The exported C function that answers a class by its name, or null.
inline constexpr const char* kClassLookupSymbol = "DeviceConfigClassNamed";
using ClassLookupFunction = const void* (*)(const char* name);

// The restrictions file, a JSON object in the app's data folder:
// {"onDeviceAppInstallationAllowed": false} forbids installing apps.
inline constexpr const char* kRestrictionsFileName = "Restrictions.json";
inline constexpr const char* kAppInstallationAllowedKey = "onDeviceAppInstallationAllowed";
// {"diagnosticSubmissionAllowed": true} lets the device submit diagnostic data.
inline constexpr const char* kDiagnosticSubmissionAllowedKey = "diagnosticSubmissionAllowed";

// The user's choice about health data in diagnostic submissions, in a shared
// defaults suite so that every process of the user sees one choice.
inline constexpr const char* kDiagnosticsSuiteName = "com.quenvar.deviceconfiguration";
inline constexpr const char* kHealthDataSubmissionAllowedKey = "HealthDataSubmissionAllowed";

class DCProfileConnection {
  public:
    virtual ~DCProfileConnection() = default;

    // True without a restrictions file or without the key; false when the
    // file forbids it, and false when the file cannot be read as
    // restrictions (a device under rules we cannot read is not opened up).
    virtual bool isOnDeviceAppInstallationAllowed() const = 0;

    // False without a restrictions file or without the key (a host setting
    // that defaults to no), and false when the file cannot be read.
    virtual bool isDiagnosticSubmissionAllowed() const = 0;
    // Whether health data may be part of diagnostic submissions; none until
    // it was ever set.
    virtual std::optional<bool> healthDataSubmissionAllowed() const = 0;
    virtual void setHealthDataSubmissionAllowed(bool allowed) const = 0;
};

// The profile-connection class, as DeviceConfigClassNamed answers it for
// kProfileConnectionClassName.
inline constexpr const char* kProfileConnectionClassName = "DCProfileConnection";
struct DCProfileConnectionClass {
    const char* name;
    // The one connection of the process.
    DCProfileConnection& (*sharedConnection)();
};

}  // namespace deviceconfig
