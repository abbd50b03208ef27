/*
 * Answers what the device's owner allows from two sources: restrictions in a JSON file, parsed
 * again for each question, and the user's health data choice in a shared defaults suite. A caller
 * gives the exported C function a class name, gets a descriptor back and calls its function
 * pointer to reach the process's one connection, which holds no data of its own.
 */
#include "deviceconfig/DCProfileConnection.h"

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/UserDefaults.h"

namespace deviceconfig {
namespace {

const base::Logger& logger() {
    static const base::Logger log("deviceconfig", "restrictions");
    return log;
}

// A boolean of the restrictions file: `absent` without the file or the key;
// false when the file cannot be read as restrictions (a device under rules we
// cannot read is not opened up).
bool restriction(const char* key, bool absent) {
    const auto path = base::applicationDataDirectory() / kRestrictionsFileName;
    std::error_code error;
    // A missing file leaves `error` clear. If the check itself fails, say for lack of permission,
    // `error` is set and the code goes on to the refusal below instead of answering `absent`.
    if (!std::filesystem::exists(path, error) && !error)
        return absent;
    std::ifstream file;
    // A folder or other special file under this name leaves the stream closed and so counts as
    // unreadable.
    if (std::filesystem::is_regular_file(path, error))
        file.open(path, std::ios::binary);
    if (!file.is_open()) {
        logger().error("Cannot read " + path.string() + "; " + key + " stays off");
        return false;
    }
    auto json = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
    // Malformed text parses to a discarded value, which is no object either, so this one check
    // covers both cases.
    if (!json.is_object()) {
        logger().error(path.string() + " is not a JSON object; " + key + " stays off");
        return false;
    }
    auto entry = json.find(key);
    // The file {} thus allows app installation but not diagnostic submission, as the two callers
    // pass different defaults.
    if (entry == json.end())
        return absent;
    // Only a JSON true or false counts; 1 or "true" is refused.
    if (!entry->is_boolean()) {
        logger().error(std::string(key) + " in " + path.string() +
                       " is not true or false; it stays off");
        return false;
    }
    return entry->get<bool>();
}

std::shared_ptr<base::UserDefaults> diagnosticsSuite() {
    auto defaults = base::make<base::UserDefaults>(kDiagnosticsSuiteName);
    (void)defaults->synchronize();
    return defaults;
}

class FileProfileConnection final : public DCProfileConnection {
  public:
    bool isOnDeviceAppInstallationAllowed() const override {
        return restriction(kAppInstallationAllowedKey, true);
    }
    bool isDiagnosticSubmissionAllowed() const override {
        return restriction(kDiagnosticSubmissionAllowedKey, false);
    }
    std::optional<bool> healthDataSubmissionAllowed() const override {
        auto value = diagnosticsSuite()->objectForKey(kHealthDataSubmissionAllowedKey);
        // A value of another type is treated like one never set, which keeps "no choice yet" apart
        // from a stored false.
        if (!value || !value->isBool())
            return std::nullopt;
        return value->asBool();
    }
    void setHealthDataSubmissionAllowed(bool allowed) const override {
        diagnosticsSuite()->setBool(allowed, kHealthDataSubmissionAllowedKey);
    }
};

DCProfileConnection& sharedConnection() {
    // Built on the first call, which C++ makes thread-safe, and kept until the process exits, so
    // callers may hold on to the reference.
    static FileProfileConnection connection;
    return connection;
}

const DCProfileConnectionClass profileConnectionClass{kProfileConnectionClassName,
                                                      &sharedConnection};

}  // namespace
}  // namespace deviceconfig

// C linkage keeps the symbol's name unmangled, so that a lookup at run time by kClassLookupSymbol
// finds it. The caller must cast the result to const DCProfileConnectionClass*.
extern "C" __attribute__((visibility("default"))) const void* DeviceConfigClassNamed(
    const char* name) {
    if (name && std::strcmp(name, deviceconfig::kProfileConnectionClassName) == 0)
        return &deviceconfig::profileConnectionClass;
    return nullptr;
}
