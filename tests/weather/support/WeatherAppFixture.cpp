/*
 * Gives each test a private copy of the app's surroundings and puts the process back afterwards.
 * SetUp points folders, environment and the forecast address at the test's own directory and
 * server, then clears the shared objects, which outlive a single test. Tests save cities, launch a
 * container, move the manual clock with settle and read back the server's requests or the captured
 * log. TearDown undoes this in an order that lets the user interface go while the services it uses
 * still exist.
 */
#include "support/WeatherAppFixture.h"

#include <cstdlib>

#include "Application.h"
#include "XEContainerViewController.h"
#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/HttpClient.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/LocationWeatherUpdater.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherPreferences.h"
#include "weather/WeatherService.h"

namespace weather_testing {
namespace {

// The context is a bare pointer to the fixture's logLines, so the sink has to be taken off before
// the fixture is destroyed.
void captureLine(void* context, const std::string& line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

struct Known {
    const char* name;
    double latitude, longitude;
    const char* id;
};
const Known kPlaces[] = {
    {"Berlin", 52.52437, 13.41053, "2950159"}, {"Paris", 48.85341, 2.3488, "2988507"},
    {"Tokyo", 35.6895, 139.69171, "1850147"},  {"New York", 40.71427, -74.00597, "5128581"},
    {"London", 51.50853, -0.12574, "2643743"}, {"Sydney", -33.86785, 151.20732, "2147714"},
    {"Madrid", 40.4165, -3.70256, "3117735"},  {"Vienna", 48.20849, 16.37208, "2761369"},
};

}  // namespace

void WeatherAppFixture::SetUp() {
    // The folders are made before any setting names them.
    for (const char* sub : {"runtime", "shared", "cloud", "data"})
        std::filesystem::create_directories(dir / sub);
    // The environment belongs to the whole process, so a variable added here must also be added to
    // the list that TearDown unsets.
    setenv("SUITE_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    setenv("SUITE_SHARED_DEFAULTS_DIR", (dir / "shared").c_str(), 1);
    setenv("SUITE_WEATHER_CLOUD_DIR", (dir / "cloud").c_str(), 1);
    // Directories are set before the defaults and preferences are reset, so that objects made anew
    // start from this test's folders and not from those of the test before.
    base::UserDefaults::setSharedDefaultsDirectory(dir / "shared");
    base::setApplicationDataDirectory(dir / "data");
    base::UserDefaults::resetStandardUserDefaults();
    weather::WeatherPreferences::setUbiquitousStoreDirectory(dir / "cloud");
    weather::WeatherPreferences::resetSharedPreferences();
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "weather" / "Resources");
    // The address below is asked for only once the server runs. On failure the assertion leaves
    // just this function: a derived SetUp goes on, the test body is skipped, and TearDown still
    // runs.
    ASSERT_TRUE(server.start());
    setenv("SUITE_WEATHER_BASE_URL", server.baseURL().c_str(), 1);
    base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                          base::URL::parse(server.baseURL()));

    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    // The delegate is removed before the location and authorization change, so a listener left by
    // an earlier test does not hear of it.
    manager->setDelegate({});
    manager->setHostLocation(std::nullopt);
    manager->setHostAuthorizationStatus(weather::LocationAuthorizationStatus::Denied);
    manager->setLocationTrackingReady(false, false, false);
    manager->clearLocalWeatherUpdateState();
    weather::CityWeatherUpdater::sharedCityUpdater()->cancel();
    weather::LocationWeatherUpdater::sharedLocationUpdater()->cancel();
    weather::LocationWeatherUpdater::sharedLocationUpdater()->setCurrentCity(nullptr);
    XEContainerViewController::resetLastKnownReachability();
    Application::resetProcessState();
    // Work left over from the cancelled updates runs now, before the log is captured, and so adds
    // no lines to this test's log.
    base::RunLoop::main().runUntilIdle();

    base::Logger::setSink(captureLine, &logLines);
    // At Debug level the detailed lines also reach logLines, where logged() looks for them.
    base::Logger::setThreshold(base::LogLevel::Debug);
}

void WeatherAppFixture::TearDown() {
    weather::CityWeatherUpdater::sharedCityUpdater()->cancel();
    weather::LocationWeatherUpdater::sharedLocationUpdater()->cancel();
    weather::CityWeatherUpdater::sharedCityUpdater()->setDelegate({});
    // The container is taken off the window before both are released. The loop then runs once
    // more, while the server, the preferences and the log sink are still there for anything the
    // release has queued.
    if (window)
        window->setRootViewController(nullptr);
    window.reset();
    container.reset();
    base::RunLoop::main().runUntilIdle();
    base::Logger::setSink(nullptr, nullptr);
    base::Logger::setThreshold(base::LogLevel::Error);
    base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService, std::nullopt);
    weather::WeatherPreferences::resetSharedPreferences();
    weather::WeatherPreferences::setUbiquitousStoreDirectory({});
    base::UserDefaults::resetStandardUserDefaults();
    base::UserDefaults::setSharedDefaultsDirectory({});
    base::setApplicationDataDirectory({});
    for (const char* name : {"SUITE_RUNTIME_DIR", "SUITE_SHARED_DEFAULTS_DIR",
                             "SUITE_WEATHER_CLOUD_DIR", "SUITE_WEATHER_BASE_URL"})
        unsetenv(name);
    server.stop();
}

std::shared_ptr<weather::City> WeatherAppFixture::place(const std::string& name) {
    auto city = std::make_shared<weather::City>();
    city->setName(name);
    for (const auto& known : kPlaces) {
        if (name == known.name) {
            city->setLatitude(known.latitude);
            city->setLongitude(known.longitude);
            city->setLocationID(known.id);
            return city;
        }
    }
    // Unknown names get coordinates from their hash, the same for the whole run of the program.
    // Latitude falls in -60 to 59.99 and longitude in -170 to 169.99: a hash of 123456 leaves
    // 3456, so -25.44, and a quotient of 10, so -169.90. Two names could meet at one spot, but
    // their IDs still differ.
    std::hash<std::string> hash;
    size_t h = hash(name);
    city->setLatitude(-60 + static_cast<double>(h % 12000) / 100.0);
    city->setLongitude(-170 + static_cast<double>((h / 12000) % 34000) / 100.0);
    city->setLocationID("id-" + name);
    return city;
}

std::vector<std::shared_ptr<weather::City>> WeatherAppFixture::manyCities(int n) {
    std::vector<std::shared_ptr<weather::City>> cities;
    // Latitudes lie 4 degrees apart, so a request can be traced to its city by forecastLatitudes.
    // City 25 sits at 50, 175; from city 26 on the longitude passes 180.
    for (int i = 0; i < n; ++i) {
        auto city = std::make_shared<weather::City>();
        city->setName("City " + std::to_string(i));
        city->setLatitude(-50 + i * 4.0);
        city->setLongitude(-150 + i * 13.0);
        city->setLocationID("c" + std::to_string(i));
        cities.push_back(city);
    }
    return cities;
}

// Unlike the other makers, this one sets no location ID.
std::shared_ptr<weather::City> WeatherAppFixture::localCity(const std::string& name) {
    auto city = std::make_shared<weather::City>();
    city->setName(name);
    city->setIsLocalWeatherCity(true);
    city->setLatitude(38.7167);
    city->setLongitude(-9.1333);
    return city;
}

std::shared_ptr<weather::WeatherPreferences> WeatherAppFixture::preferences() {
    return weather::WeatherPreferences::sharedPreferences();
}

void WeatherAppFixture::saveCities(const std::vector<std::shared_ptr<weather::City>>& cities,
                                   int64_t active) {
    preferences()->saveToDiskWithCities(cities, active);
}

std::shared_ptr<XEContainerViewController> WeatherAppFixture::launchContainer() {
    window = base::make<ui::Window>();
    window->setFrame(ui::Screen::main()->bounds());
    container = base::make<XEContainerViewController>();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // Queued work runs here, but the manual clock stays put; anything on a timer waits for settle.
    base::RunLoop::main().runUntilIdle();
    return container;
}

// Time moves in quarter seconds, so that work started by one step can finish in a later one. The
// length is rounded up: 0.3 takes two steps, or 0.5 s, and zero takes none.
void WeatherAppFixture::settle(double seconds) {
    for (double t = 0; t < seconds; t += 0.25) {
        clock->advance(0.25);
        base::RunLoop::main().runUntilIdle();
        if (window)
            window->layoutIfNeeded();
    }
}

// The count covers all forecast requests since the server started, so to wait for one more, pass
// the present count plus one.
bool WeatherAppFixture::waitForForecasts(size_t n, double timeout) {
    return base::RunLoop::main().runUntil([&] { return server.forecastRequestCount() >= n; },
                                          timeout);
}

std::vector<double> WeatherAppFixture::forecastLatitudes() const {
    std::vector<double> result;
    for (const auto& r : server.requests()) {
        if (r.path == "/v1/forecast" && r.latitude)
            result.push_back(*r.latitude);
    }
    return result;
}

std::vector<std::string> WeatherAppFixture::names(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    std::vector<std::string> result;
    for (const auto& city : cities)
        result.push_back(city->name());
    return result;
}

// The match is by part of a line and respects case, and it looks at everything captured since
// SetUp.
bool WeatherAppFixture::logged(const std::string& text) const {
    for (const auto& line : logLines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace weather_testing
