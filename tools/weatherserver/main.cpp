// The loopback forecast service from the command line, for demo runs of the
// weather app without a network:
//   weatherserver [--port N] [--fixtures DIR] [--delay SECONDS] [--fail STATUS]
//                 [--now ISO-8601]
// With --now the fixtures' times are moved to that day and hour.
// Prints the base address; point the app at it with SUITE_WEATHER_BASE_URL.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "WeatherServer.h"
#include "loopback/CommandLine.h"

namespace {

// "2026-01-15T09:30:00Z" or with an offset ("+01:00"); seconds may be left out.
std::optional<double> parseISO8601(const std::string& text) {
    int year, month, day, hour, minute, second = 0;
    char rest[16] = {0};
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%15s", &year, &month, &day, &hour,
                        &minute, &second, rest);
    if (n < 6) {
        second = 0;
        n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%15s", &year, &month, &day, &hour,
                        &minute, rest);
        if (n < 5)
            return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    double seconds = static_cast<double>(timegm(&tm));
    std::string zone = rest;
    if (!zone.empty() && zone != "Z") {
        int hours = 0, minutes = 0;
        if (std::sscanf(zone.c_str() + 1, "%2d:%2d", &hours, &minutes) < 1)
            return std::nullopt;
        double shift = hours * 3600.0 + minutes * 60.0;
        seconds += zone[0] == '-' ? shift : -shift;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::filesystem::path fixtures = weatherserver::WeatherServer::defaultFixturesDirectory();
    double delay = 0;
    std::optional<int> failure;
    std::optional<double> now;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (arg == "--fixtures" && hasValue)
            fixtures = argv[++i];
        else if (arg == "--delay" && hasValue)
            delay = std::atof(argv[++i]);
        else if (arg == "--fail" && hasValue)
            failure = std::atoi(argv[++i]);
        else if (arg == "--now" && hasValue) {
            now = parseISO8601(argv[++i]);
            if (!now) {
                std::fprintf(stderr,
                             "weatherserver: --now wants a time like 2026-01-15T09:30:00Z\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: weatherserver [--port N] [--fixtures DIR] [--delay SECONDS] "
                         "[--fail STATUS] [--now ISO-8601]\n");
            return 2;
        }
    }
    weatherserver::WeatherServer server(fixtures);
    server.setDelay(delay);
    server.setFailureStatus(failure);
    server.setNow(now);
    if (!server.start(port)) {
        std::fprintf(stderr, "weatherserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    loopback::announceAndWaitForStop({server.baseURL()});
    server.stop();
    return 0;
}
