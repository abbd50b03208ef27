/*
 * Turns the words after the program name into a checked options value, or into one message saying
 * what is wrong. Parsing runs in two stages. A loop first splits each word into name and value and
 * hands it to a table of setters or flags that write into the result through references. Rules
 * that span several options, and the device lookup, wait until the loop ends, so the order of
 * options on the command line does not matter. The first problem found ends the parse. The usage
 * text is kept by hand beside the tables and has to change with them.
 */
#include "ui/host/HostOptions.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "base/Locale.h"
#include "base/TimeZone.h"

namespace ui::host {

namespace {

// "390x844" -> {390, 844}; both positive and at most 10000.
std::optional<gfx::Size> parseSize(const std::string& text) {
    auto x = text.find('x');
    // Only the first x splits the text, so in "390x844x2" the height part is "844x2", which the
    // number check below refuses.
    if (x == std::string::npos)
        return std::nullopt;
    auto number = [](const std::string& s) -> std::optional<double> {
        if (s.empty())
            return std::nullopt;
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // strtod stops at the first character it cannot use, so comparing end with the end of the
        // string refuses trailing text such as "844pt". It also accepts "nan" and "inf"; NaN would
        // pass both range comparisons, which is why isfinite is needed.
        if (end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0 || v > 10000) {
            return std::nullopt;
        }
        return v;
    };
    auto w = number(text.substr(0, x));
    auto h = number(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return gfx::Size{*w, *h};
}

// Joins the device names with ", " for the unknown-device message and the usage text, so both
// follow the table in Screen.
std::string deviceList() {
    std::string list;
    for (const auto& d : Screen::devices()) {
        if (!list.empty())
            list += ", ";
        list += d.name;
    }
    return list;
}

bool isKnownLanguage(const std::string& language) {
    // Built on the first call and kept for the life of the process, since it walks every available
    // locale. Identifiers that share a language, such as de_DE and de_AT, collapse into one entry.
    static const std::set<std::string> languages = [] {
        std::set<std::string> set;
        for (const std::string& id : base::Locale::availableIdentifiers()) {
            if (auto code = base::Locale(id).languageCode())
                set.insert(*code);
        }
        return set;
    }();
    return languages.count(language) > 0;
}

}  // namespace

std::optional<std::string> canonicalLocaleIdentifier(const std::string& identifier) {
    if (identifier.empty())
        return std::nullopt;
    // Canonicalizing comes first so that the language is read from the normalized form. A
    // well-formed result does not prove that the language exists, hence the lookup below; only the
    // language is looked up there, not the region.
    std::string id = base::Locale::canonicalIdentifier(identifier);
    auto language = base::Locale(id).languageCode();
    if (id.empty() || !language || !isKnownLanguage(*language))
        return std::nullopt;
    return id;
}

bool HostOptions::isHeadless() const {
    if (mode == Mode::Headless)
        return true;
    if (mode == Mode::Window)
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. The environment is read on each call
    // in Automatic mode, so the answer is not fixed at parse time.
    return !(display && *display) && !(wayland && *wayland);
}

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments,
                                            HostOptionsError& error) {
    HostOptions options;
    // Dereferenced without a check: the device table has to keep an entry named "390x844".
    options.device = *Screen::deviceNamed("390x844");
    // Names of the options met so far, without their values. It catches repeats in the loop and
    // lets the checks after it ask what was given.
    std::set<std::string> seen;
    std::optional<std::string> deviceName;
    std::optional<gfx::Size> customSize;
    std::optional<double> customScale;

    // Sets the message and yields the empty result in one step, so callers can write return
    // fail(...). The error is left untouched when parsing succeeds.
    auto fail = [&](std::string message) -> std::optional<HostOptions> {
        error.message = std::move(message);
        return std::nullopt;
    };

    using Setter = std::function<std::optional<std::string>(const std::string& value)>;
    // Makes a setter for one path option. It holds a reference to a field of the local options, so
    // the setters must not outlive this call. Only emptiness is checked; whether the file exists
    // is not.
    auto path = [](std::optional<std::filesystem::path>& target) -> Setter {
        return [&target](const std::string& v) -> std::optional<std::string> {
            if (v.empty())
                return "needs a path";
            target = v;
            return std::nullopt;
        };
    };
    // Options with a value; the setter answers why the value is bad.
    const std::map<std::string, Setter> valued = {
        {"--device",
         [&](const std::string& v) -> std::optional<std::string> {
             // Checks the shape only. The name is looked up after the loop, where a turned-round
             // name can also be tried.
             if (!parseSize(v))
                 return "expects WxH, such as 390x844";
             deviceName = v;
             return std::nullopt;
         }},
        {"--size",
         [&](const std::string& v) -> std::optional<std::string> {
             customSize = parseSize(v);
             if (!customSize)
                 return "expects WxH in points, such as 400x800";
             return std::nullopt;
         }},
        {"--scale",
         [&](const std::string& v) -> std::optional<std::string> {
             char* end = nullptr;
             double s = std::strtod(v.c_str(), &end);
             // Written as a negated range so that NaN, for which every comparison is false, is
             // refused too.
             if (v.empty() || end != v.c_str() + v.size() || !(s >= 1 && s <= 4)) {
                 return "expects a scale from 1 to 4";
             }
             customScale = s;
             return std::nullopt;
         }},
        {"--locale",
         [&](const std::string& v) -> std::optional<std::string> {
             options.locale = canonicalLocaleIdentifier(v);
             if (!options.locale)
                 return "unknown locale \"" + v + "\"";
             return std::nullopt;
         }},
        {"--time-zone",
         [&](const std::string& v) -> std::optional<std::string> {
             // The lookup serves only as a check; the name itself is what is stored.
             if (!base::TimeZone::named(v))
                 return "unknown time zone \"" + v + "\"";
             options.timeZone = v;
             return std::nullopt;
         }},
        {"--now",
         [&](const std::string& v) -> std::optional<std::string> {
             options.now = base::Date::fromISO8601(v);
             if (!options.now)
                 return "expects an ISO-8601 date, such as 2024-03-31T12:00:00Z";
             return std::nullopt;
         }},
        {"--content-size",
         [&](const std::string& v) -> std::optional<std::string> {
             options.contentSize = gfx::contentSizeCategoryFromName(v);
             if (!options.contentSize) {
                 return "unknown content size \"" + v +
                        "\" (extraSmall … extraExtraExtraLarge, "
                        "accessibilityMedium … accessibilityExtraExtraExtraLarge, or XS … XXXL, "
                        "AX1 … AX5)";
             }
             return std::nullopt;
         }},
        {"--data-dir", path(options.dataDirectory)},
        {"--open-url",
         [&](const std::string& v) -> std::optional<std::string> {
             auto url = base::URL::parse(v);
             // Text can parse as a URL and still be relative, so a scheme is required as well.
             if (!url || !url->scheme())
                 return "expects an absolute URL, such as app://item/1";
             options.openURL = *url;
             return std::nullopt;
         }},
        {"--shortcut",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty())
                 return "needs a quick-action type";
             options.shortcutType = v;
             return std::nullopt;
         }},
        {"--activity", path(options.activityFile)},
        {"--restore", path(options.restoreFile)},
        {"--script", path(options.scriptFile)},
        {"--screenshot", path(options.screenshotPath)},
        {"--dump", path(options.dumpPath)},
        {"--run-test",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty())
                 return "needs a test name";
             options.runTest = v;
             return std::nullopt;
         }},
        {"--test-options", path(options.testOptionsFile)},
    };
    // Options without a value. A name belongs in this table or in the one above, and the loop
    // tests this one first.
    const std::map<std::string, std::function<void()>> flags = {
        {"--headless", [&] { options.mode = HostOptions::Mode::Headless; }},
        {"--window", [&] { options.mode = HostOptions::Mode::Window; }},
        {"--dark", [&] { options.dark = true; }},
        {"--background-launch", [&] { options.backgroundLaunch = true; }},
        {"--help", [&] { options.help = true; }},
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" is too short to match and is reported below as unexpected. Only the word
        // itself is passed on: in "-ViewDemo 1" the "1" is read as a separate, stray word.
        if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
            options.appArguments.push_back(argument);
            continue;
        }
        if (argument.rfind("--", 0) != 0) {
            return fail("unexpected argument \"" + argument + "\" (options begin with --)");
        }
        std::optional<std::string> inlineValue;
        if (auto eq = argument.find('='); eq != std::string::npos) {
            inlineValue = argument.substr(eq + 1);
            argument = argument.substr(0, eq);
        }
        bool isFlag = flags.count(argument) > 0;
        auto setter = valued.find(argument);
        if (!isFlag && setter == valued.end()) {
            return fail("unknown option " + argument + " (see --help)");
        }
        if (!seen.insert(argument).second)
            return fail(argument + " is given twice");
        if (isFlag) {
            // Tests for presence, not content, so "--dark=" is refused as well.
            if (inlineValue)
                return fail(argument + " takes no value");
            flags.at(argument)();
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // Takes the next word whatever it looks like, even one that begins with dashes, and
            // advances i so the loop does not read it again.
            value = arguments[++i];
        } else {
            return fail(argument + " needs a value");
        }
        if (auto problem = setter->second(value))
            return fail(argument + ": " + *problem);
    }

    // The mode field holds only the later of the two flags, so the clash can be seen only in the
    // set of names.
    if (seen.count("--headless") && seen.count("--window")) {
        return fail("--headless and --window exclude each other");
    }
    if (deviceName && (customSize || customScale)) {
        return fail("--device excludes --size and --scale");
    }
    if (customScale && !customSize)
        return fail("--scale needs --size");
    if (options.testOptionsFile && !options.runTest)
        return fail("--test-options needs --run-test");
    if (deviceName) {
        auto device = Screen::deviceNamed(*deviceName);
        // For "844x390" the direct lookup fails, the sides are swapped to "390x844", and that
        // device is used in landscape. The size can be dereferenced because the setter already
        // parsed the same text.
        if (!device) {
            // The same device named the other way round starts in landscape.
            gfx::Size s = *parseSize(*deviceName);
            auto turned = Screen::deviceNamed(std::to_string(static_cast<int>(s.height)) + "x" +
                                              std::to_string(static_cast<int>(s.width)));
            // The casts drop fractions, so without the floor tests "844.5x390" would pass as
            // "390x844".
            if (!turned || s.width != std::floor(s.width) || s.height != std::floor(s.height)) {
                return fail("--device: no device " + *deviceName + " (devices: " + deviceList() +
                            "; or use --size WxH --scale S)");
            }
            device = turned;
            options.orientation = ScreenOrientation::Landscape;
        }
        options.device = *device;
    } else if (customSize) {
        options.device = Screen::customDevice(*customSize, customScale.value_or(2));
        // A square size stays in portrait; 800x400 starts in landscape.
        if (customSize->width > customSize->height) {
            options.orientation = ScreenOrientation::Landscape;
        }
    }
    return options;
}

// The device list is generated, but the scale range and its default of 2 are typed here and must
// match the --scale setter and the value_or above.
std::string hostUsage(const std::string& programName) {
    return "usage: " + programName +
           " [options]\n"
           "  --headless | --window        run without a display, or in a desktop window\n"
           "  --device WxH                 one of: " +
           deviceList() +
           " (either way round)\n"
           "  --size WxH [--scale S]       any screen size in points, scale 1 to 4 (2)\n"
           "  --locale ID                  such as de_DE or ar_EG\n"
           "  --time-zone ZONE             such as Europe/Berlin\n"
           "  --now ISO-8601               the time the clock starts at (headless; default: now)\n"
           "  --content-size CATEGORY      such as extraLarge or AX2\n"
           "  --dark                       the dark appearance\n"
           "  --data-dir DIR               the app's container\n"
           "  --open-url URL               a URL to open at launch\n"
           "  --shortcut TYPE              a quick action to perform at launch\n"
           "  --activity FILE              a user activity (JSON) to continue at launch\n"
           "  --restore FILE               a state-restoration archive to restore at launch\n"
           "  --background-launch          launch into the background for a background fetch\n"
           "  --script FILE                events to play, one a line\n"
           "  --screenshot PATH            a PNG of the screen when the script ends\n"
           "  --dump PATH                  the view tree as JSON when the script ends\n"
           "  --run-test NAME              run a performance test; exit when it ends\n"
           "  --test-options FILE          the test's options (a JSON object)\n";
}

}  // namespace ui::host
