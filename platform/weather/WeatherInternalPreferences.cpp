#include "weather/WeatherInternalPreferences.h"

#include <cstdlib>
#include <cstring>

#include "base/Make.h"
#include "base/UserDefaults.h"

namespace weather {

std::shared_ptr<WeatherInternalPreferences>
WeatherInternalPreferences::sharedInternalPreferences() {
    static auto preferences = std::make_shared<WeatherInternalPreferences>();
    return preferences;
}

WeatherInternalPreferences::WeatherInternalPreferences() = default;

std::shared_ptr<base::UserDefaults> WeatherInternalPreferences::defaults() {
    // Made on first use, and again when the shared folder moved (tests).
    if (!defaults_ ||
        defaults_->filePath().parent_path() != base::UserDefaults::sharedDefaultsDirectory())
        defaults_ = base::make<base::UserDefaults>(std::string(kSuiteName));
    return defaults_;
}

bool WeatherInternalPreferences::isInternalInstall() {
    if (const char* env = std::getenv("SUITE_WEATHER_INTERNAL"); env && std::strcmp(env, "1") == 0)
        return true;
    return defaults()->boolForKey("InternalInstall");
}

std::optional<base::Value> WeatherInternalPreferences::valueForKey(const std::string& key) {
    return defaults()->objectForKey(key);
}

bool WeatherInternalPreferences::boolForKey(const std::string& key) {
    return defaults()->boolForKey(key);
}

void WeatherInternalPreferences::setValue(const base::Value& value, const std::string& key) {
    defaults()->setObject(value, key);
}

}  // namespace weather
