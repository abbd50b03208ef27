#pragma once
// Switches of internal installs (demo overrides, debug displays), kept in the
// shared defaults domain "com.quenvar.weather.internal". The install counts
// as internal when that domain's "InternalInstall" is true or
// $SUITE_WEATHER_INTERNAL is "1"; $SUITE_WEATHER_INTERNAL_SWITCHES turns
// switches on for a run. Not user settings.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace base {
class UserDefaults;
}

namespace weather {

class WeatherInternalPreferences {
  public:
    static constexpr const char* kSuiteName = "com.quenvar.weather.internal";

    static std::shared_ptr<WeatherInternalPreferences> sharedInternalPreferences();

    WeatherInternalPreferences();

    bool isInternalInstall();
    std::optional<base::Value> valueForKey(const std::string& key);
    bool boolForKey(const std::string& key);
    void setValue(const base::Value& value, const std::string& key);

  private:
    bool isSwitchedOnForRun(const std::string& key);
    std::shared_ptr<base::UserDefaults> defaults();
    std::shared_ptr<base::UserDefaults> defaults_;
};

}  // namespace weather
