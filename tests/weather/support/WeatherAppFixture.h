#pragma once
// The weather app's test bed: a data directory, a runtime directory (the
// notification bus), shared-defaults and cloud folders of the test's own, the
// loopback forecast service as the weather base address, a manual clock, and
// the library's shared objects put back to their launch state. It launches a
// container in a window on the main screen and reads what the service was
// asked for.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WeatherServer.h"
#include "base/Clock.h"
#include "support/TempDir.h"

namespace ui {
class Window;
}
namespace weather {
class City;
class WeatherPreferences;
}  // namespace weather
class XEContainerViewController;

namespace weather_testing {

class WeatherAppFixture : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // A city of the service's fixtures ("Berlin", "Paris", "Tokyo", "New York",
    // "London", "Sydney", "Madrid", "Vienna"), or a made-up one for other names.
    static std::shared_ptr<weather::City> place(const std::string& name);
    // n distinct made-up cities.
    static std::vector<std::shared_ptr<weather::City>> manyCities(int n);
    static std::shared_ptr<weather::City> localCity(const std::string& name = "Lisbon");

    std::shared_ptr<weather::WeatherPreferences> preferences();
    void saveCities(const std::vector<std::shared_ptr<weather::City>>& cities, int64_t active);

    // A new container as the root of a key window (its view loaded and laid out).
    std::shared_ptr<XEContainerViewController> launchContainer();
    // Lets animations, delayed blocks and batch updates finish (manual seconds).
    void settle(double seconds = 2);
    // Runs the loop until the service saw n forecast requests (real time bound).
    bool waitForForecasts(size_t n, double timeout = 10);
    // Latitudes of the forecast requests, in arrival order.
    std::vector<double> forecastLatitudes() const;
    // The names of the container's cities.
    static std::vector<std::string> names(
        const std::vector<std::shared_ptr<weather::City>>& cities);

    // Log lines written while the fixture runs.
    std::vector<std::string> logLines;
    bool logged(const std::string& text) const;

    testing_support::TempDir dir;
    base::ScopedManualClock clock{base::Date(788918400)};
    weatherserver::WeatherServer server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<XEContainerViewController> container;
};

}  // namespace weather_testing
