#include "recordings/MQTestSettings.h"

#include "base/UserDefaults.h"

namespace {

std::optional<std::filesystem::path> pathSetting(const char* key) {
    auto text = base::UserDefaults::standardUserDefaults()->stringForKey(key);
    if (!text || text->empty())
        return std::nullopt;
    return std::filesystem::path(*text);
}

}  // namespace

bool MQTestAlwaysShowLockScreenPlugin() {
    return base::UserDefaults::standardUserDefaults()->boolForKey("MQTestAlwaysShowLockScreenPlugin");
}

int64_t MQTestAutoSelectedRecordingIndex() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey("MQTestAutoSelectedRecordingIndex"))
        return MQNotFound;
    return defaults->integerForKey("MQTestAutoSelectedRecordingIndex");
}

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
    return base::UserDefaults::standardUserDefaults()->integerForKey(
        "MQTestCreateDebugRecordingCount");
}
