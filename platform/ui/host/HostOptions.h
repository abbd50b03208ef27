#pragma once
// The host's command line: every option an app understands (see
// parseHostOptions below for the list), parsed into a value and checked, so
// that a bad option is reported before anything runs. Files named by options
// (--script, --activity, --restore, --test-options) are only named here; the
// host reads them before launch.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/URL.h"
#include "gfx/Font.h"
#include "ui/views/Screen.h"

namespace ui::host {

struct HostOptions {
    enum class Mode { Automatic, Headless, Window };
    Mode mode = Mode::Automatic;

    // The device (from --device, or made from --size/--scale; 390x844 otherwise)
    // and the orientation it starts in (a --device name given the other way
    // round, "844x390", starts in landscape).
    DeviceDescription device;
    ScreenOrientation orientation = ScreenOrientation::Portrait;

    std::optional<std::string> locale;    // canonical ICU identifier
    std::optional<std::string> timeZone;  // a zone TimeZone::named() knows
    std::optional<base::Date> now;
    std::optional<gfx::ContentSizeCategory> contentSize;
    bool dark = false;
    std::optional<std::filesystem::path> dataDirectory;

    std::optional<base::URL> openURL;
    std::optional<std::string> shortcutType;
    std::optional<std::filesystem::path> activityFile;
    std::optional<std::filesystem::path> restoreFile;
    bool backgroundLaunch = false;

    std::optional<std::filesystem::path> scriptFile;
    std::optional<std::filesystem::path> screenshotPath;
    std::optional<std::filesystem::path> dumpPath;

    std::optional<std::string> runTest;
    std::optional<std::filesystem::path> testOptionsFile;

    bool help = false;
    // Single-dash words ("-ViewDemo") are the app's own; the host leaves them alone.
    std::vector<std::string> appArguments;

    // Headless unless a window was asked for, or nothing was asked and a display exists.
    bool isHeadless() const;
};

struct HostOptionsError {
    std::string message;  // "--device: no device 391x844 (devices: 320x480, …)"
};

// Parses the arguments after the program name. Options take their value as the
// next argument or after '=' ("--device=390x844"). The same option twice, an
// unknown "--" option, a missing or bad value, a stray word, --device with
// --size/--scale, --scale without --size, --headless with --window and
// --test-options without --run-test are errors.
//
//   --headless | --window
//   --device WxH | --size WxH [--scale S]   (scale 2 when not given)
//   --locale ID  --time-zone ZONE  --now ISO-8601  --content-size CATEGORY  --dark
//   --data-dir DIR
//   --open-url URL  --shortcut TYPE  --activity FILE  --restore FILE  --background-launch
//   --script FILE  --screenshot PATH  --dump PATH
//   --run-test NAME  --test-options FILE
//   --help
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments,
                                            HostOptionsError& error);

// The canonical identifier of a locale the machine knows ("de-DE" -> "de_DE");
// absent for an unknown language.
std::optional<std::string> canonicalLocaleIdentifier(const std::string& identifier);

// The text --help prints.
std::string hostUsage(const std::string& programName);

}  // namespace ui::host
