/*
 * Finds the private folder for the watch link and reads the watch settings from a JSON file.
 * Loading starts from defaults and takes over each value only when it has the right type, so a bad
 * entry does not spoil the others.
 */
#include "watch/WatchSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "base/NotifyBus.h"

namespace watch {

std::optional<std::filesystem::path> watchDirectory() {
    auto runtime = base::NotifyBus::runtimeDirectory();
    if (!runtime)
        return std::nullopt;
    auto folder = *runtime / "watch";
    // An existing folder is accepted here, then checked: lstat refuses a symbolic link or another
    // user's folder, and open modes such as 0755 are tightened to 0700.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> WatchSettings::defaultPath() {
    // An empty variable counts as unset.
    if (const char* path = std::getenv("SUITE_WATCH_SETTINGS"); path && *path)
        return std::filesystem::path(path);
    auto folder = watchDirectory();
    if (!folder)
        return std::nullopt;
    return *folder / "settings.json";
}

// Takes one to three parts, so "2.1" gives 0x020100. The digit flag refuses "2..1" and "2.", and
// the limit of 255 keeps each part within its eight bits.
std::optional<uint32_t> WatchSettings::parseVersion(const std::string& text) {
    uint32_t parts[3] = {0, 0, 0};
    size_t index = 0;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            parts[index] = parts[index] * 10 + static_cast<uint32_t>(c - '0');
            if (parts[index] > 255)
                return std::nullopt;
            digit = true;
        } else if (c == '.' && digit && index < 2) {
            ++index;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    return (parts[0] << 16) | (parts[1] << 8) | parts[2];
}

WatchSettings WatchSettings::load(const std::optional<std::filesystem::path>& path) {
    WatchSettings settings;
    if (!path)
        return settings;
    auto text = base::readFile(*path, 64 * 1024);
    if (!text.ok())
        return settings;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object())
        return settings;
    // Only a JSON true counts; a missing key or the number 1 is false.
    auto flag = [&](const char* key) {
        auto it = json.find(key);
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    settings.paired = flag("paired");
    // An app cannot count as installed on a watch that is not paired.
    settings.watchAppInstalled = settings.paired && flag("watchAppInstalled");
    if (auto it = json.find("systemVersion"); it != json.end() && it->is_string())
        settings.systemVersion = parseVersion(it->get<std::string>()).value_or(0);
    if (auto it = json.find("name"); it != json.end() && it->is_string())
        settings.name = it->get<std::string>();
    return settings;
}

}  // namespace watch
