#pragma once
// A point in time: seconds since 2001-01-01 00:00:00 UTC. Calendars, zones
// and formatting live elsewhere (Calendar, TimeZone, DateFormatter).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace base {

class Date {
  public:
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kUnixEpochOffset = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate)
        : seconds_(secondsSinceReferenceDate) {}

    static Date now();  // reads Clock::current()
    static constexpr Date fromUnixTime(double seconds) { return Date(seconds - kUnixEpochOffset); }
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    // ISO 8601 in UTC or with an offset: "2024-03-31T12:00:00Z", "2024-03-31T12:00:00+02:00",
    // with optional fractional seconds; a date alone means midnight UTC. Refuses what the
    // standard does not allow (2024-02-30, 24:30, a zone past 14:00, the year 0000) rather
    // than rolling it over.
    static std::optional<Date> fromISO8601(const std::string& text);
    std::string iso8601() const;  // UTC, "2024-03-31T12:00:00Z" (milliseconds when not whole)

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + kUnixEpochOffset; }
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    double timeIntervalSinceNow() const;
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;

  private:
    double seconds_ = 0;
};

}  // namespace base
