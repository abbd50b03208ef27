#pragma once
// The machine's registry of installed apps: one JSON manifest a bundle
// identifier (<id>.json, with its icon as <id>.png) in the registry folder,
// read on every query so another process's install or removal shows at once.
// A manifest is {"bundleIdentifier", "name", "info": {…}}; the info
// dictionary holds what an app declares about itself (usage descriptions).
// Not a launcher: nothing here runs an app. Thread-safe (no state but files).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/Value.h"

namespace base {

struct InstalledApp {
    std::string bundleIdentifier;
    std::string name;
    Value info = Value::dictionary();  // always a dictionary
    std::filesystem::path manifestPath;
    std::optional<std::filesystem::path> iconPath;  // when the app has an icon

    // A string of the info dictionary, or none.
    std::optional<std::string> infoString(std::string_view key) const;
};

class AppRegistry {
  public:
    AppRegistry() = delete;

    // The setter's folder, else $SUITE_APP_REGISTRY_DIR, else "apps" beside
    // the shared defaults' folder.
    static std::filesystem::path directory();
    static void setDirectory(std::filesystem::path path);  // empty restores

    // Letters, digits, '.', '-' and '_', not starting with '.', at most 255
    // bytes: an identifier is a file name, so nothing else may reach the folder.
    static bool isValidBundleIdentifier(std::string_view bundleIdentifier);

    // The installed app, or none (also for an invalid identifier or a
    // manifest that does not parse or names another identifier).
    static std::optional<InstalledApp> appWithBundleIdentifier(std::string_view bundleIdentifier);
    static bool isInstalled(std::string_view bundleIdentifier);
    // Every installed app with a readable manifest, by bundle identifier.
    static std::vector<InstalledApp> installedApps();

    // Writes the manifest (and copies the icon PNG when given), replacing an
    // earlier install. Fails for an invalid identifier, an info value that is
    // not a dictionary, or an icon that cannot be read.
    [[nodiscard]] static std::optional<Error> install(
        const std::string& bundleIdentifier,
        const std::string& name,
        Value info = Value::dictionary(),
        const std::optional<std::filesystem::path>& icon = std::nullopt);
    // Removes the manifest and icon; fails when the app is not installed.
    [[nodiscard]] static std::optional<Error> remove(std::string_view bundleIdentifier);
};

}  // namespace base
