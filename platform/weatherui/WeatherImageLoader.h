#pragma once
// The condition icons, drawn from paths at the main screen's scale and kept
// per name and scale: "clear-day", "clear-night", "partly-cloudy-day",
// "partly-cloudy-night", "cloudy", "rain", "snow", "hail", "thunderstorm",
// "fog", each also as "centered-<name>", and "centered-sunrise",
// "centered-sunset". An unknown name gives the cloud.

#include <memory>
#include <string>

#include "gfx/Image.h"

namespace weatherui {

class WeatherImageLoader {
  public:
    static std::shared_ptr<gfx::Image> conditionImageNamed(const std::string& name);
    // The icons' side in points.
    static constexpr double kIconSize = 30;
};

}  // namespace weatherui
