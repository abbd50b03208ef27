/*
 * Keeps installed apps as files in one folder and reads them again for each query, so there is no
 * cache to invalidate. Lookups and listings both go through readManifest, which accepts a manifest
 * only if its content names the same identifier as its file. The manifest is what makes an app
 * count as installed: install writes it last and remove deletes it first. The folder override is
 * the only state held in memory, and a mutex guards it.
 */
#include "base/AppRegistry.h"

#include <cstdlib>
#include <mutex>

#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/UserDefaults.h"

namespace fs = std::filesystem;

namespace base {

namespace {

// A manifest or icon larger than this is not an app's.
constexpr size_t kMaxManifestSize = 1 << 20;
// 8 MiB, applied when install reads the source icon; readManifest only checks that the icon file
// exists.
constexpr size_t kMaxIconSize = 8 << 20;

std::mutex& directoryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold directoryMutex while using the returned reference.
fs::path& directoryOverride() {
    static fs::path path;
    return path;
}

Error registryError(int64_t code, const std::string& description) {
    return Error::withDescription(kBaseErrorDomain, code, description);
}

std::optional<InstalledApp> readManifest(const fs::path& folder,
                                         std::string_view bundleIdentifier) {
    const std::string id(bundleIdentifier);
    const fs::path manifest = folder / (id + ".json");
    auto text = readFile(manifest, kMaxManifestSize);
    if (!text.ok())
        return std::nullopt;
    auto parsed = parseJSON(*text);
    if (!parsed.ok() || !parsed->isDictionary())
        return std::nullopt;
    const Value& value = *parsed;
    // A manifest copied to another file name is rejected here, because its content still names the
    // old identifier.
    if (!value["bundleIdentifier"].isString() || value["bundleIdentifier"].asString() != id)
        return std::nullopt;
    InstalledApp app;
    app.bundleIdentifier = id;
    // A missing or non-string name falls back to the identifier. An info value of the wrong type
    // is ignored below, leaving the default empty dictionary.
    app.name = value["name"].isString() ? value["name"].asString() : id;
    if (value["info"].isDictionary())
        app.info = value["info"];
    app.manifestPath = manifest;
    if (const fs::path icon = folder / (id + ".png"); fileExists(icon))
        app.iconPath = icon;
    return app;
}

}  // namespace

std::optional<std::string> InstalledApp::infoString(std::string_view key) const {
    const Value* value = info.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

fs::path AppRegistry::directory() {
    {
        // The path is copied out while the lock is held, so a concurrent setDirectory cannot
        // change it halfway through.
        std::lock_guard lock(directoryMutex());
        if (!directoryOverride().empty())
            return directoryOverride();
    }
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("SUITE_APP_REGISTRY_DIR"); dir && *dir)
        return dir;
    return UserDefaults::sharedDefaultsDirectory().parent_path() / "apps";
}

void AppRegistry::setDirectory(fs::path path) {
    std::lock_guard lock(directoryMutex());
    directoryOverride() = std::move(path);
}

bool AppRegistry::isValidBundleIdentifier(std::string_view id) {
    // Refusing a leading dot also rules out "." and "..", and the loop below refuses slashes, so
    // an identifier stays a single name inside the folder.
    if (id.empty() || id.size() > 255 || id.front() == '.')
        return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<InstalledApp> AppRegistry::appWithBundleIdentifier(
    std::string_view bundleIdentifier) {
    if (!isValidBundleIdentifier(bundleIdentifier))
        return std::nullopt;
    return readManifest(directory(), bundleIdentifier);
}

bool AppRegistry::isInstalled(std::string_view bundleIdentifier) {
    return appWithBundleIdentifier(bundleIdentifier).has_value();
}

std::vector<InstalledApp> AppRegistry::installedApps() {
    const fs::path folder = directory();
    std::vector<InstalledApp> apps;
    auto names = contentsOfDirectory(folder);
    // A folder that cannot be listed gives an empty result, the same as having no apps.
    if (!names.ok())
        return apps;
    for (const auto& name : *names) {
        constexpr std::string_view kSuffix = ".json";
        // The size test skips a file named just ".json", which would leave an empty identifier.
        if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
            continue;
        const std::string id = name.substr(0, name.size() - kSuffix.size());
        if (!isValidBundleIdentifier(id))
            continue;
        if (auto app = readManifest(folder, id))
            apps.push_back(std::move(*app));
    }
    return apps;
}

std::optional<Error> AppRegistry::install(const std::string& bundleIdentifier,
                                          const std::string& name,
                                          Value info,
                                          const std::optional<fs::path>& icon) {
    if (!isValidBundleIdentifier(bundleIdentifier))
        return registryError(kBaseErrorInvalidValue,
                             "Not a bundle identifier: \"" + bundleIdentifier + "\"");
    if (!info.isDictionary())
        return registryError(kBaseErrorInvalidValue, "An app's info must be a dictionary");
    // The icon is read into memory before the folder is touched, so an unreadable icon leaves an
    // earlier install as it was.
    std::optional<std::string> iconBytes;
    if (icon) {
        auto bytes = readFile(*icon, kMaxIconSize);
        if (!bytes.ok())
            return bytes.error();
        iconBytes = std::move(*bytes);
    }
    const fs::path folder = directory();
    if (auto error = createDirectories(folder))
        return error;
    const fs::path iconPath = folder / (bundleIdentifier + ".png");
    if (iconBytes) {
        if (auto error = writeFileAtomically(iconPath, *iconBytes))
            return error;
    } else if (fileExists(iconPath)) {
        // Without this, reinstalling without an icon would leave the old PNG, and readManifest
        // would attach it to the new install.
        if (auto error = removeItem(iconPath))
            return error;
    }
    Value manifest = Value::dictionary();
    manifest.set("bundleIdentifier", Value(bundleIdentifier))
        .set("name", Value(name))
        .set("info", std::move(info));
    // Any earlier failure returns before this point, so a first install that fails on its icon is
    // never listed.
    return writeFileAtomically(folder / (bundleIdentifier + ".json"), toJSON(manifest, true));
}

std::optional<Error> AppRegistry::remove(std::string_view bundleIdentifier) {
    // This also validates the identifier before it is used in a path. An app whose manifest cannot
    // be read is reported as not installed.
    if (!isInstalled(bundleIdentifier))
        return registryError(kBaseErrorValueNotFound,
                             "No app installed as \"" + std::string(bundleIdentifier) + "\"");
    const fs::path folder = directory();
    const std::string id(bundleIdentifier);
    // Once the manifest is gone the app no longer counts as installed, even if removing the icon
    // then fails.
    if (auto error = removeItem(folder / (id + ".json")))
        return error;
    if (fileExists(folder / (id + ".png")))
        return removeItem(folder / (id + ".png"));
    return std::nullopt;
}

}  // namespace base
