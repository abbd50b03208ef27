/*
 * Answers whether an internal switch is on by joining two sources: the environment of this run and
 * the stored defaults domain. The environment is asked first and can only turn switches on; writes
 * go to the stored domain alone.
 */
#include "weather/WeatherInternalPreferences.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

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
    // Only the exact text "1" counts; with another value the stored setting decides.
    if (const char* env = std::getenv("SUITE_WEATHER_INTERNAL"); env && std::strcmp(env, "1") == 0)
        return true;
    return defaults()->boolForKey("InternalInstall");
}

// The switches $SUITE_WEATHER_INTERNAL_SWITCHES turns on for a run of an internal install.
bool WeatherInternalPreferences::isSwitchedOnForRun(const std::string& key) {
    const char* list = std::getenv("SUITE_WEATHER_INTERNAL_SWITCHES");
    // isInternalInstall() reads the stored flag directly; going through boolForKey here would call
    // this method again without end.
    if (!list || key.empty() || !isInternalInstall())
        return false;
    std::string_view rest(list);
    // Takes one name per round: "a,b" compares "a", drops "a,", then compares "b" and stops as no
    // comma is left. Names must match whole, and blanks around them are not removed.
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        if (rest.substr(0, comma) == key)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

std::optional<base::Value> WeatherInternalPreferences::valueForKey(const std::string& key) {
    // A switch named for the run hides its stored value, even a stored false.
    if (isSwitchedOnForRun(key))
        return base::Value(true);
    return defaults()->objectForKey(key);
}

bool WeatherInternalPreferences::boolForKey(const std::string& key) {
    return isSwitchedOnForRun(key) || defaults()->boolForKey(key);
}

void WeatherInternalPreferences::setValue(const base::Value& value, const std::string& key) {
    defaults()->setObject(value, key);
}

}  // namespace weather
