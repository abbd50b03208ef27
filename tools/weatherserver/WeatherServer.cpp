/*
 * Serves canned weather answers over HTTP and lets a test steer them while the server runs. The
 * constructor loads the places once; start then registers the routes, which log the request, wait
 * in hold and build the answer. The log and the settings are shared with the test's thread and
 * guarded by mutex_, whereas the places do not change after construction and are read without it.
 * stop wakes held requests before it stops the runner, so a long delay does not have to run out.
 */
#include "WeatherServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace weatherserver {
namespace {

// None means the file could not be opened; an empty file gives an empty text, so the two cases
// stay apart.
std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<double> number(const httplib::Request& request, const char* key) {
    if (!request.has_param(key))
        return std::nullopt;
    std::string text = request.get_param_value(key);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must be a finite number: "48.1x" stops at the x, and "nan" and "inf" fail the
    // last test. Empty text needs its own test, because strtod then leaves end on the terminator
    // as if all had been read.
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool near(double a, double b) {
    return std::fabs(a - b) < 0.01;
}

std::string lower(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::filesystem::path WeatherServer::defaultFixturesDirectory() {
    return WEATHERSERVER_FIXTURES_DIR;
}

WeatherServer::WeatherServer(std::filesystem::path fixtures) : fixtures_(std::move(fixtures)) {
    loadPlaces();
}

WeatherServer::~WeatherServer() {
    stop();
}

// A missing or malformed places.json leaves the list empty: searches then find nothing and
// forecasts use the default fixture.
void WeatherServer::loadPlaces() {
    auto text = readText(fixtures_ / "places.json");
    if (!text)
        return;
    // With exceptions off, bad JSON yields a discarded value, which is not an array and so ends
    // the load below.
    auto list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array())
        return;
    for (const auto& item : list) {
        if (!item.is_object() || !item.contains("latitude") || !item.contains("longitude"))
            continue;
        Place place;
        place.name = item.value("name", "");
        place.latitude = item.value("latitude", 0.0);
        place.longitude = item.value("longitude", 0.0);
        place.forecast = item.value("forecast", "");
        nlohmann::json entry = item;
        // The fixture's file name is internal, so it is dropped before the entry is stored as the
        // text that searches send.
        entry.erase("forecast");
        place.json = entry.dump();
        places_.push_back(std::move(place));
    }
}

std::optional<std::string> WeatherServer::fixture(const std::string& name) const {
    // Names must be plain file names inside the fixtures folder; a slash or two dots in a row
    // anywhere counts as not found.
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    return readText(fixtures_ / name);
}

std::string WeatherServer::baseURL() const {
    return runner_.address();
}

void WeatherServer::setDelay(double seconds) {
    std::lock_guard lock(mutex_);
    delay_ = seconds;
}

void WeatherServer::setFailureStatus(std::optional<int> status) {
    std::lock_guard lock(mutex_);
    failureStatus_ = status;
}

void WeatherServer::setForecastBody(std::optional<std::string> body) {
    std::lock_guard lock(mutex_);
    forecastBody_ = std::move(body);
}

void WeatherServer::setForecastBodyFor(double latitude,
                                       double longitude,
                                       std::optional<std::string> body) {
    std::lock_guard lock(mutex_);
    // Removing first means a new body replaces the old one for that place, and passing none just
    // clears it. The tolerance is the one used for matching requests.
    std::erase_if(overrides_, [&](const Override& o) {
        return near(o.latitude, latitude) && near(o.longitude, longitude);
    });
    if (body)
        overrides_.push_back(Override{latitude, longitude, std::move(*body)});
}

std::vector<std::string> WeatherServer::searchedNames() const {
    std::vector<std::string> names;
    // requests() takes mutex_ itself, so this method must not hold it: the mutex is not recursive.
    for (const auto& request : requests()) {
        if (request.path == "/v1/search")
            names.push_back(request.name.value_or(""));
    }
    return names;
}

std::vector<WeatherServer::Request> WeatherServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t WeatherServer::forecastRequestCount() const {
    std::lock_guard lock(mutex_);
    return std::count_if(requests_.begin(), requests_.end(),
                         [](const Request& r) { return r.path == "/v1/forecast"; });
}

size_t WeatherServer::forecastRequestCount(double latitude, double longitude) const {
    std::lock_guard lock(mutex_);
    return std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) {
        // A request without usable coordinates belongs to no place, so it counts only in the
        // overload without arguments.
        return r.path == "/v1/forecast" && r.latitude && r.longitude &&
               near(*r.latitude, latitude) && near(*r.longitude, longitude);
    });
}

void WeatherServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Called by the routes after logging and without mutex_ held. The wait releases the mutex, so
// other requests and the setters carry on meanwhile. A delay changed during the wait affects later
// requests only.
void WeatherServer::hold() {
    std::unique_lock lock(mutex_);
    if (delay_ <= 0)
        return;
    // Comparing with the number seen on entry means a stop ends this wait even if the server has
    // been started again before the thread wakes; a plain flag would have to be reset.
    uint64_t generation = stopGeneration_;
    wake_.wait_for(lock, std::chrono::duration<double>(delay_),
                   [&] { return stopGeneration_ != generation; });
}

void WeatherServer::setNow(std::optional<double> unixTime) {
    std::lock_guard lock(mutex_);
    now_ = unixTime;
}

// Moves the times by whole hours or whole days, so minutes within the hour and sunrise clock times
// survive. Text without a numeric current time comes back untouched.
std::string WeatherServer::rebasedForecast(const std::string& body, double unixTime) {
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("current") ||
        !json["current"].contains("time") || !json["current"]["time"].is_number())
        return body;
    // Division that rounds down, also before 1970: plain division puts -1 s in hour 0, this puts
    // it in hour -1.
    auto floorDiv = [](int64_t a, int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    int64_t offset = json.value("utc_offset_seconds", int64_t{0});
    int64_t observed = json["current"]["time"].get<int64_t>();
    auto now = static_cast<int64_t>(unixTime);
    int64_t hours = floorDiv(now, 3600) - floorDiv(observed, 3600);
    // Days are counted in the place's local time. With offset 3600, observed 8100 and now 84000,
    // the local day goes from 0 to 1 although the UTC day is still 0. The hours go from 2 to 23,
    // so the observation moves by 21 hours to 83700.
    int64_t days = floorDiv(now + offset, 86400) - floorDiv(observed + offset, 86400);
    auto shift = [](nlohmann::json& values, int64_t seconds) {
        if (!values.is_array())
            return;
        for (auto& value : values)
            if (value.is_number())
                value = value.get<int64_t>() + seconds;
    };
    json["current"]["time"] = observed + hours * 3600;
    if (json.contains("hourly"))
        shift(json["hourly"]["time"], hours * 3600);
    if (json.contains("daily"))
        for (const char* key : {"time", "sunrise", "sunset"})
            shift(json["daily"][key], days * 86400);
    return json.dump();
}

void WeatherServer::install(httplib::Server& server) {
    server.Get("/v1/forecast", [this](const httplib::Request& req, httplib::Response& res) {
        Request record{req.path, "", number(req, "latitude"), number(req, "longitude"), {}};
        // Rebuilt from the parsed parameters, so order and escaping can differ from the URL that
        // was sent.
        for (const auto& [k, v] : req.params)
            record.query += (record.query.empty() ? "" : "&") + k + "=" + v;
        {
            // Logged before the wait, so a test can see a request arrive while its answer is still
            // held.
            std::lock_guard lock(mutex_);
            requests_.push_back(record);
        }
        hold();
        std::optional<int> failure;
        std::optional<std::string> body;
        {
            // Read after the wait, so a failure or body set during the delay still applies. A body
            // for the place beats the general one, and where two places both match, the one added
            // later wins.
            std::lock_guard lock(mutex_);
            failure = failureStatus_;
            body = forecastBody_;
            if (record.latitude && record.longitude) {
                for (const auto& o : overrides_) {
                    if (near(o.latitude, *record.latitude) && near(o.longitude, *record.longitude))
                        body = o.body;
                }
            }
        }
        // The failure status comes first, so it also covers requests without coordinates; those
        // get a 400 even when a replacement body is set.
        if (failure) {
            res.status = *failure;
            res.set_content(R"({"error":true,"reason":"Service unavailable"})", "application/json");
            return;
        }
        if (!record.latitude || !record.longitude) {
            res.status = 400;
            res.set_content(R"({"error":true,"reason":"latitude and longitude are required"})",
                            "application/json");
            return;
        }
        if (!body) {
            std::string file = "forecast-default.json";
            for (const auto& place : places_) {
                if (near(place.latitude, *record.latitude) &&
                    near(place.longitude, *record.longitude) && !place.forecast.empty())
                    file = place.forecast;
            }
            body = fixture(file);
        }
        if (!body) {
            res.status = 500;
            return;
        }
        std::optional<double> now;
        {
            std::lock_guard lock(mutex_);
            now = now_;
        }
        // With a time set, replacement bodies are moved as well as fixtures.
        res.set_content(now ? rebasedForecast(*body, *now) : *body, "application/json");
    });
    server.Get("/v1/air-quality", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(
                Request{req.path, "", number(req, "latitude"), number(req, "longitude"), {}});
        }
        hold();
        auto body = fixture("air-quality.json");
        if (!body) {
            res.status = 404;
            return;
        }
        res.set_content(*body, "application/json");
    });
    server.Get("/v1/search", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.has_param("name") ? req.get_param_value("name") : "";
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(Request{req.path, "", {}, {}, name});
        }
        hold();
        std::string wanted = lower(name);
        std::string results;
        // An empty text is a prefix of everything, so without this test a blank search would
        // return all places.
        if (!wanted.empty()) {
            for (const auto& place : places_) {
                // Searching backwards from position 0 can only match at the start, which makes
                // this a prefix test: "mun" finds "Munich" but "nich" does not.
                if (lower(place.name).rfind(wanted, 0) == 0)
                    results += (results.empty() ? "" : ",") + place.json;
            }
        }
        // The service leaves "results" out when nothing matched.
        res.set_content(results.empty() ? std::string(R"({"generationtime_ms":0.1})")
                                        : R"({"results":[)" + results + "]}",
                        "application/json");
    });
    // The fixture place nearest a coordinate, within about 50 km, in the
    // search's answer format.
    server.Get("/v1/reverse", [this](const httplib::Request& req, httplib::Response& res) {
        auto number = [&](const char* key) {
            // A missing coordinate becomes NaN, which makes the distances below NaN too. No
            // comparison with NaN is true, so the answer is the empty one.
            return req.has_param(key) ? std::atof(req.get_param_value(key).c_str()) : NAN;
        };
        double latitude = number("latitude"), longitude = number("longitude");
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(Request{req.path, "", latitude, longitude, ""});
        }
        hold();
        const Place* nearest = nullptr;
        double best = 0.5 * 0.5;  // squared degrees: about 50 km
        for (const auto& place : places_) {
            double dLat = place.latitude - latitude, dLon = place.longitude - longitude;
            double d = dLat * dLat + dLon * dLon;
            // The limit is also the first best value, so a place 0.3 degrees off both ways (0.18)
            // qualifies and one 0.4 off (0.32) does not. On a tie the earlier place stays.
            if (d < best) {
                nearest = &place;
                best = d;
            }
        }
        res.set_content(nearest ? R"({"results":[)" + nearest->json + "]}"
                                : std::string(R"({"generationtime_ms":0.1})"),
                        "application/json");
    });
}

bool WeatherServer::start(int port) {
    // Port 0 asks for the runner's previous port again, so clients keep their base address across
    // a stop and a start.
    return runner_.start(port ? port : runner_.port(),
                         [this](httplib::Server& server) { install(server); }) != 0;
}

void WeatherServer::stop() {
    if (!runner_.isRunning())
        return;
    {
        std::lock_guard lock(mutex_);
        // The number must change before the notify, or woken requests would find their condition
        // unmet and sleep on. The lock ends before the runner stops, since those requests need
        // mutex_ to leave the wait and finish.
        ++stopGeneration_;
    }
    wake_.notify_all();
    runner_.stop();
}

}  // namespace weatherserver
