#pragma once
// What this machine says about the paired watch, from a settings file of
// JSON: {"paired": bool, "watchAppInstalled": bool, "systemVersion": "2.1.0",
// "name": "…"}. The file is SUITE_WATCH_SETTINGS, else
// <runtime dir>/watch/settings.json; a missing or unreadable file means no
// watch is paired. Read on every call, so a changed file counts at once. A value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace watch {

struct WatchSettings {
    bool paired = false;
    bool watchAppInstalled = false;
    // The major number from bit 16 up, the minor from bit 8, the patch below.
    uint32_t systemVersion = 0;
    std::string name;

    static std::optional<std::filesystem::path> defaultPath();
    // The file's settings; none paired when it is missing or malformed.
    static WatchSettings load(const std::optional<std::filesystem::path>& path = defaultPath());
    // "2.1.3" -> 0x020103; none for anything else.
    static std::optional<uint32_t> parseVersion(const std::string& text);
};

// The folder of the link's socket and settings: <runtime dir>/watch, made 0700.
std::optional<std::filesystem::path> watchDirectory();

}  // namespace watch
