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
    virtual void setAllowedToMessageSOSContacts(bool allowed) = 0;
};

class SOSManager {
  public:
    virtual ~SOSManager() = default;
    virtual bool deviceSupportsSOS() const = 0;
};

}  // namespace sos

// The exported factories, looked up by these names. Each answers an object
// that lives as long as the process; callers never delete it.
extern "C" {
using SOSFactory = void* (*)();
}
inline constexpr const char* kSOSLibraryFileName = "libsos.so";
inline constexpr const char* kSOSContactsManagerFactory = "SOSContactsManagerShared";
inline constexpr const char* kSOSUtilitiesFactory = "SOSUtilitiesShared";
inline constexpr const char* kSOSManagerFactory = "SOSManagerShared";
