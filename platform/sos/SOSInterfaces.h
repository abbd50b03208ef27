#pragma once
// The emergency-contacts library as its users see it: abstract classes and
// the C factories the library exports. The library is a shared object that a
// program opens at run time (it is not linked); its data is the emergency-call
// feature's shared defaults suite, so every process of the user sees one set
// of legacy contacts and one messaging flag.

#include <string>
#include <vector>

namespace sos {

inline constexpr const char* kSOSDefaultsSuiteName = "com.quenvar.sos";
// An array of {"name", "phoneNumber"} dictionaries.
inline constexpr const char* kSOSLegacyContactsKey = "SOSLegacyContacts";
inline constexpr const char* kSOSAllowedToMessageContactsKey = "SOSAllowedToMessageContacts";
// Whether the device can make emergency calls (absent: it can).
inline constexpr const char* kSOSDeviceSupportedKey = "SOSDeviceSupported";

struct SOSContact {
    std::string name;
    std::string phoneNumber;
};

class SOSLegacyContactsManager {
  public:
    virtual ~SOSLegacyContactsManager() = default;
    virtual std::vector<SOSContact> SOSLegacyContacts() const = 0;
    virtual bool SOSLegacyContactsExist() const = 0;
};

class SOSContactsManager {
  public:
    virtual ~SOSContactsManager() = default;
    virtual const SOSLegacyContactsManager& legacyContactsManager() const = 0;
    // The feature's contacts as the medical ID merges them.
    virtual std::vector<SOSContact> SOSContacts() const = 0;
};

class SOSUtilities {
  public:
    virtual ~SOSUtilities() = default;
    virtual bool isAllowedToMessageSOSContacts() const = 0;
    // Writes the shared suite; the object itself keeps nothing.
    virtual void setAllowedToMessageSOSContacts(bool allowed) const = 0;
};

class SOSManager {
  public:
    virtual ~SOSManager() = default;
    virtual bool deviceSupportsSOS() const = 0;
};

// The library's file, loaded at run time from the app's folder, and the
// exported C function that answers one of its shared objects by class name
// ("SOSContactsManager", "SOSUtilities", "SOSManager"), or null.
inline constexpr const char* kLibraryFileName = "libsos.so";
inline constexpr const char* kClassLookupSymbol = "SOSClassNamed";
using ClassLookupFunction = const void* (*)(const char* name);

}  // namespace sos
