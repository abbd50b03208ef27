/*
 * Reads the clock, parses ISO 8601 text into a Date and writes a Date back as UTC text. Parsing
 * walks a position through the text with small helpers that advance it only on success, checks the
 * fields, then counts days by arithmetic. Writing goes the other way through gmtime_r, so neither
 * direction depends on the process's time zone.
 */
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
    // Counts years from March, so the leap day falls at the end of a year. For 2001-01-01, y
    // becomes 2000, era 5, yoe 0 and doy 306, giving 5 * 146097 + 306 - 719468 = 11323 days, which
    // is 978307200 seconds, the value of kUnixEpochOffset.
    y -= m <= 2;
    // Division truncates toward zero; the 399 makes negative years round down, keeping yoe in 0 to
    // 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; the parser tests it before calling.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads exactly count digits at pos.
bool digits(const std::string& text, size_t& pos, int count, int& value) {
    // On failure pos stays where it was, though value may already be changed.
    if (pos + static_cast<size_t>(count) > text.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + static_cast<size_t>(i)];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<size_t>(count);
    return true;
}

bool take(const std::string& text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<Date> Date::fromISO8601(const std::string& text) {
    // YYYY-MM-DD[(T| )hh:mm[:ss[.fraction]][Z|(+|-)hh[[:]mm]]], years 0001 to 9999.
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, whole = 0;
    double s = 0, offset = 0;
    if (!digits(text, pos, 4, y) || !take(text, pos, '-') || !digits(text, pos, 2, mo) ||
        !take(text, pos, '-') || !digits(text, pos, 2, d))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo))
        return std::nullopt;
    if (take(text, pos, 'T') || take(text, pos, ' ')) {
        if (!digits(text, pos, 2, h) || !take(text, pos, ':') || !digits(text, pos, 2, mi))
            return std::nullopt;
        if (take(text, pos, ':')) {
            if (!digits(text, pos, 2, whole))
                return std::nullopt;
            s = whole;
            if (take(text, pos, '.') || take(text, pos, ',')) {
                double scale = 0.1;
                const size_t first = pos;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    s += (text[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                }
                if (pos == first)
                    return std::nullopt;
            }
        }
        // 24:00 is the end of the day; nothing later. 60 is a leap second.
        if (h > 24 || mi > 59 || s >= 61 || (h == 24 && (mi != 0 || s != 0)))
            return std::nullopt;
        // Z needs no action, as offset is already 0; text without a zone is read as UTC too.
        if (take(text, pos, 'Z')) {
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const double sign = text[pos++] == '+' ? 1 : -1;
            int oh = 0, om = 0;
            if (!digits(text, pos, 2, oh))
                return std::nullopt;
            const bool colon = take(text, pos, ':');
            // Minutes may be left out only when the text ends after the hours: "+02" is accepted,
            // "+02:" is not.
            if (pos < text.size() || colon) {
                if (!digits(text, pos, 2, om))
                    return std::nullopt;
            }
            // Zones reach from -12:00 to +14:00; both ends are taken as 14 hours.
            if (om > 59 || oh * 60 + om > 14 * 60)
                return std::nullopt;
            offset = (oh * 3600 + om * 60) * sign;
        }
    }
    if (pos != text.size())
        return std::nullopt;
    // A zone ahead of UTC is subtracted, so 12:00+02:00 becomes 10:00 UTC. Hour 24 and second 60
    // simply carry over: 2024-03-31T24:00 equals 2024-04-01T00:00.
    double unix =
        static_cast<double>(daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) *
            86400.0 +
        h * 3600 + mi * 60 + s - offset;
    return fromUnixTime(unix);
}

std::string Date::iso8601() const {
    double unix = timeIntervalSince1970();
    // floor, not truncation, keeps the fraction positive before 1970: -0.25 splits into -1 and 750
    // ms.
    double whole = std::floor(unix);
    int millis = static_cast<int>(std::lround((unix - whole) * 1000));
    // A fraction such as 0.9996 rounds to 1000, which would not fit three digits, so it carries
    // into the seconds.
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
