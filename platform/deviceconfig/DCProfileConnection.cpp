#include "deviceconfig/DCProfileConnection.h"

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "base/Logger.h"

namespace deviceconfig {
namespace {

const base::Logger& logger() {
    static const base::Logger log("deviceconfig", "restrictions");
    return log;
}

class FileProfileConnection final : public DCProfileConnection {
  public:
    bool isOnDeviceAppInstallationAllowed() const override {
        const auto path = base::applicationDataDirectory() / kRestrictionsFileName;
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !error)
            return true;
        std::ifstream file;
        if (std::filesystem::is_regular_file(path, error))
            file.open(path, std::ios::binary);
        if (!file.is_open()) {
            logger().error("Cannot read " + path.string() + "; app installation stays off");
            return false;
        }
        auto json = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
        if (!json.is_object()) {
            logger().error(path.string() + " is not a JSON object; app installation stays off");
            return false;
        }
        auto entry = json.find(kAppInstallationAllowedKey);
        if (entry == json.end())
            return true;
        if (!entry->is_boolean()) {
            logger().error(std::string(kAppInstallationAllowedKey) + " in " + path.string() +
                           " is not true or false; app installation stays off");
            return false;
        }
        return entry->get<bool>();
    }
};

DCProfileConnection& sharedConnection() {
    static FileProfileConnection connection;
    return connection;
}

const DCProfileConnectionClass profileConnectionClass{kProfileConnectionClassName,
                                                      &sharedConnection};

}  // namespace
}  // namespace deviceconfig

extern "C" __attribute__((visibility("default"))) const void* DeviceConfigClassNamed(
    const char* name) {
    if (name && std::strcmp(name, deviceconfig::kProfileConnectionClassName) == 0)
        return &deviceconfig::profileConnectionClass;
    return nullptr;
}
