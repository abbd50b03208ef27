#pragma once
// A forecast service on 127.0.0.1 that answers from fixture files in the
// format the weather library speaks: /v1/forecast (the fixture of the place
// within 0.01 degrees of the asked coordinates, else forecast-default.json),
// /v1/air-quality and /v1/search (places.json, matched by name prefix). It
// can hold every answer for a while, answer with an HTTP error or a body of
// the test's choosing, and go away (stop) and come back on the same port.
// It records each request for tests. Not a real service: no units, no
// variable selection, no rate limits.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "loopback/ServerRunner.h"

namespace httplib {
class Server;
}

namespace weatherserver {

class WeatherServer {
  public:
    struct Request {
        std::string path;
        std::string query;
        std::optional<double> latitude;
        std::optional<double> longitude;
        std::optional<std::string> name;  // /v1/search
    };

    // The fixtures that ship with the tool.
    static std::filesystem::path defaultFixturesDirectory();

    explicit WeatherServer(std::filesystem::path fixtures = defaultFixturesDirectory());
    ~WeatherServer();
    WeatherServer(const WeatherServer&) = delete;
    WeatherServer& operator=(const WeatherServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port; after a stop, the same port
    // as before). False when the port cannot be bound.
    bool start(int port = 0);
    // Goes away: stops listening and drops held answers.
    void stop();
    bool isRunning() const { return runner_.isRunning(); }
    int port() const { return runner_.port(); }
    std::string baseURL() const;

    // Every answer waits this long (real seconds) first.
    void setDelay(double seconds);
    // Forecast answers with this HTTP status (and a short JSON error) instead.
    void setFailureStatus(std::optional<int> status);
    // Forecast answers with exactly this body (status 200) instead of the fixture.
    void setForecastBody(std::optional<std::string> body);
    // Forecast answers for one place only (coordinates within 0.01 degrees).
    void setForecastBodyFor(double latitude, double longitude, std::optional<std::string> body);

    // Fixture answers are moved in time so that their observation falls in
    // the hour of `unixTime` and their days start on that day (hourly times by
    // whole hours, days by whole days, so both keep their alignment). None
    // serves the fixtures' own times.
    void setNow(std::optional<double> unixTime);
    // A forecast text moved so; the text unchanged when it is not a forecast.
    static std::string rebasedForecast(const std::string& body, double unixTime);

    std::vector<Request> requests() const;
    // The names of the place searches asked, in arrival order.
    std::vector<std::string> searchedNames() const;
    // Forecast requests, for one place when coordinates are given.
    size_t forecastRequestCount() const;
    size_t forecastRequestCount(double latitude, double longitude) const;
    void clearRequests();

    // A fixture's text (for tests that change it).
    std::optional<std::string> fixture(const std::string& name) const;

  private:
    struct Place {
        std::string name;
        double latitude = 0;
        double longitude = 0;
        std::string json;      // the search entry
        std::string forecast;  // fixture file name
    };
    struct Override {
        double latitude, longitude;
        std::string body;
    };

    void loadPlaces();
    void install(httplib::Server& server);
    void hold();

    std::filesystem::path fixtures_;
    std::vector<Place> places_;
    loopback::ServerRunner runner_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    double delay_ = 0;
    std::optional<int> failureStatus_;
    std::optional<std::string> forecastBody_;
    std::optional<double> now_;
    std::vector<Override> overrides_;
    std::vector<Request> requests_;
    uint64_t stopGeneration_ = 0;
};

}  // namespace weatherserver
