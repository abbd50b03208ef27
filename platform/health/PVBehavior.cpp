#include "health/PVBehavior.h"

#include <mutex>
#include <optional>

#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Logger.h"
#include "base/UUID.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "health/PVHealthStore.h"

namespace health {

namespace {

const base::Logger& logger() {
    static const base::Logger instance("health", "behavior");
    return instance;
}

struct Settings {
    std::mutex mutex;
    std::filesystem::path overridePath;
    // The file as last read, and from where; empty when it must be read again.
    std::optional<std::filesystem::path> loadedPath;
    base::Value values;
};

Settings& settings() {
    static Settings instance;
    return instance;
}

std::filesystem::path pathLocked(const Settings& s) {
    if (!s.overridePath.empty())
        return s.overridePath;
    return base::applicationDataDirectory() / PVHealthStore::kDatabaseFolderName /
           PVBehavior::kSettingsFileName;
}

// The settings as a dictionary; a missing file is an empty one, a malformed
// file too (logged), so a bad file never stops the app.
const base::Value& valuesLocked(Settings& s) {
    const auto path = pathLocked(s);
    if (s.loadedPath && *s.loadedPath == path)
        return s.values;
    s.loadedPath = path;
    s.values = base::Value::dictionary();
    if (!base::fileExists(path))
        return s.values;
    auto text = base::readFile(path, 1 << 20);
    if (!text.ok()) {
        logger().error("cannot read " + path.string() + ": " + text.error().localizedDescription());
        return s.values;
    }
    auto parsed = base::parseJSON(*text);
    if (!parsed.ok() || !parsed->isDictionary()) {
        logger().error("ignoring " + path.string() + ": not a JSON object");
        return s.values;
    }
    s.values = std::move(*parsed);
    return s.values;
}

std::optional<bool> flag(const char* key) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return valuesLocked(s)[key].getBool();
}

}  // namespace

bool PVBehavior::shouldShowBrevant() {
    if (auto decided = flag("shouldShowBrevant"))
        return *decided;
    if (flag("forceBrevant").value_or(false))
        return true;
    return !base::UserDefaults::standardUserDefaults()->boolForKey(
        kPVInternalSettingsKeyCompleteBrevant);
}

void PVBehavior::disableForceBrevant() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    valuesLocked(s);
    if (!s.values["forceBrevant"].asBool())
        return;
    s.values.set("forceBrevant", base::Value(false));
    const auto path = pathLocked(s);
    if (auto error = base::writeFileAtomically(path, base::toJSON(s.values, true)))
        logger().error("cannot write " + path.string() + ": " + error->localizedDescription());
}

bool PVBehavior::hasTelephonyCapability() {
    return flag("hasTelephonyCapability").value_or(true);
}

bool PVBehavior::isStepCountingAvailable() {
    return flag("isStepCountingAvailable").value_or(true);
}

bool PVBehavior::isRunningStoreDemoMode() {
    return flag("isRunningStoreDemoMode").value_or(false);
}

bool PVBehavior::isQuenvarInternalInstall() {
    return flag("isQuenvarInternalInstall").value_or(false);
}

bool PVBehavior::hasPairedWatch() {
    if (auto decided = flag("hasPairedWatch"))
        return *decided;
    return !pairedDevices().devices().empty();
}

bool PVBehavior::anyPairedWatchHasSOSModeCapability() {
    if (auto decided = flag("anyPairedWatchHasSOSModeCapability"))
        return *decided;
    const auto snapshot = pairedDevices();
    for (const auto& device : snapshot.devices()) {
        if (device.hasSOSModeCapability)
            return true;
    }
    return false;
}

PVPairedDevicesSnapshot PVBehavior::pairedDevices() {
    base::Value list;
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        list = valuesLocked(s)["pairedWatches"];
    }
    std::vector<PVPairedDeviceInfo> devices;
    for (const auto& entry : list.asArray()) {
        const auto* bundle = entry["sourceBundleIdentifier"].getString();
        if (!bundle || bundle->empty())
            continue;
        devices.push_back({*bundle, entry["name"].asString(), entry["SOS"].asBool()});
    }
    return PVPairedDevicesSnapshot(std::move(devices));
}

std::vector<PVHealthPeripheral> PVBehavior::healthPeripherals() {
    base::Value list;
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        list = valuesLocked(s)["healthPeripherals"];
    }
    std::vector<PVHealthPeripheral> peripherals;
    for (const auto& entry : list.asArray()) {
        auto identifier = base::UUID::fromString(entry["identifier"].asString());
        if (!identifier)
            continue;  // an entry without a usable identifier names nothing
        peripherals.push_back({*identifier, entry["type"].asInt64(PVHealthPeripheralTypeSensor),
                               entry["name"].asString(), entry["paired"].asBool(true)});
    }
    return peripherals;
}

int64_t PVBehavior::cloudSyncStatus() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return valuesLocked(s)["cloudSyncStatus"].getInt64().value_or(0);
}

std::filesystem::path PVBehavior::settingsFilePath() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return pathLocked(s);
}

void PVBehavior::setSettingsFilePath(std::filesystem::path path) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.overridePath = std::move(path);
    s.loadedPath.reset();
}

void PVBehavior::reload() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.loadedPath.reset();
}

}  // namespace health
