#include "base/Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/Clock.h"

namespace base {

Date Date::now() {
    return Clock::current().now();
}

double Date::timeIntervalSinceNow() const {
    return seconds_ - now().seconds_;
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::optional<Date> Date::fromISO8601(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, consumed = 0;
    double s = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3)
        return std::nullopt;
    size_t pos = static_cast<size_t>(consumed);
    double offset = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        int n = 0;
        if (std::sscanf(text.c_str() + pos + 1, "%2d:%2d%n", &h, &mi, &n) != 2)
            return std::nullopt;
        pos += 1 + static_cast<size_t>(n);
        if (pos < text.size() && text[pos] == ':') {
            if (std::sscanf(text.c_str() + pos + 1, "%lf%n", &s, &n) != 1)
                return std::nullopt;
            pos += 1 + static_cast<size_t>(n);
        }
        if (pos < text.size()) {
            char sign = text[pos];
            if (sign == 'Z') {
                ++pos;
            } else if (sign == '+' || sign == '-') {
                int oh = 0, om = 0;
                if (std::sscanf(text.c_str() + pos + 1, "%2d:%2d%n", &oh, &om, &n) == 2) {
                    pos += 1 + static_cast<size_t>(n);
                } else if (std::sscanf(text.c_str() + pos + 1, "%2d%2d%n", &oh, &om, &n) >= 1) {
                    pos += 1 + static_cast<size_t>(n);
                } else {
                    return std::nullopt;
                }
                offset = (oh * 3600 + om * 60) * (sign == '+' ? 1 : -1);
            }
        }
    }
    if (pos != text.size())
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 24 || mi > 59 || s < 0 || s >= 61)
        return std::nullopt;
    double unix =
        static_cast<double>(daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) *
            86400.0 +
        h * 3600 + mi * 60 + s - offset;
    return fromUnixTime(unix);
}

std::string Date::iso8601() const {
    double unix = timeIntervalSince1970();
    double whole = std::floor(unix);
    int millis = static_cast<int>(std::lround((unix - whole) * 1000));
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    if (millis) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    return buf;
}

}  // namespace base
