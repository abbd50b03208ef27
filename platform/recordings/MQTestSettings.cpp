/*
 * Reads each setting afresh on every call and caches nothing, so a changed default takes effect at
 * the next question. The two file paths and the recording count go through textSetting, which can
 * fall back to the environment; the other settings look at the user defaults alone. Where being
 * absent means something different from a stored 0, the key's presence is tested before its value
 * is read.
 */
#include "recordings/MQTestSettings.h"

#include <cstdlib>

#include "base/UserDefaults.h"

namespace {

// A setting from the defaults, else from the environment variable of the same
// name (so a scripted run can set it without a defaults file).
std::optional<std::string> textSetting(const char* key) {
    auto defaults = base::UserDefaults::standardUserDefaults();
    // Presence of the key decides. Once the defaults hold it, the environment is not consulted,
    // even if the stored text is empty.
    if (defaults->objectForKey(key))
        return defaults->stringForKey(key);
    if (const char* value = std::getenv(key))
        return std::string(value);
    return std::nullopt;
}

// An empty value counts as unset, so a script can switch a file setting off by giving it no text.
std::optional<std::filesystem::path> pathSetting(const char* key) {
    auto text = textSetting(key);
    if (!text || text->empty())
        return std::nullopt;
    return std::filesystem::path(*text);
}

}  // namespace

bool MQTestAlwaysShowLockScreenPlugin() {
    return base::UserDefaults::standardUserDefaults()->boolForKey(
        "MQTestAlwaysShowLockScreenPlugin");
}

// A stored 0 is a real index, so an absent key needs its own answer, MQNotFound.
int64_t MQTestAutoSelectedRecordingIndex() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey("MQTestAutoSelectedRecordingIndex"))
        return MQNotFound;
    return defaults->integerForKey("MQTestAutoSelectedRecordingIndex");
}

// A stored 0 is returned as 0 and not replaced by the default of 480.
double MQTestResetNavigationStateThresholdSeconds() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey("MQTestResetNavigationStateThresholdSeconds"))
        return MQDefaultResetNavigationStateThresholdSeconds;
    return defaults->doubleForKey("MQTestResetNavigationStateThresholdSeconds");
}

std::optional<std::filesystem::path> MQTestCaptureInputFile() {
    return pathSetting("MQTestCaptureInputFile");
}

std::optional<std::filesystem::path> MQTestPlaybackOutputFile() {
    return pathSetting("MQTestPlaybackOutputFile");
}

int64_t MQTestCreateDebugRecordingCount() {
    auto text = textSetting("MQTestCreateDebugRecordingCount");
    if (!text)
        return 0;
    char* end = nullptr;
    long long count = std::strtoll(text->c_str(), &end, 10);
    // The number must reach the end of the text: "12" gives 12, while "12x" gives 0. Empty text
    // also gives 0, and a negative number is passed on as it is.
    return end && *end == '\0' ? count : 0;
}

bool MQIsRunningInStoreDemoMode() {
    return base::UserDefaults::standardUserDefaults()->boolForKey("MQStoreDemoMode");
}

bool MQTestEditInTrimSheetAllowed() {
    return base::UserDefaults::standardUserDefaults()->boolForKey("MQTestEditInTrimSheetAllowed");
}

// Absent gives -1, which keeps a stored 0 available as a choice.
int64_t MQTestEditInTrimSheetAllowedGetDefaultOption() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey("MQTestEditInTrimSheetAllowedGetDefaultOption"))
        return -1;
    return defaults->integerForKey("MQTestEditInTrimSheetAllowedGetDefaultOption");
}

bool MQTestDebugAutolayout_Show() {
    return base::UserDefaults::standardUserDefaults()->boolForKey("MQTestDebugAutolayout_Show");
}

bool MQTestDebugAutolayout_Logging() {
    return base::UserDefaults::standardUserDefaults()->boolForKey("MQTestDebugAutolayout_Logging");
}
