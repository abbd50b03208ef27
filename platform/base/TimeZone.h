#pragma once
// A time zone on ICU: a named zone of the tz database ("Europe/Berlin") or a
// fixed offset from GMT. A value that shares its immutable ICU zone. The
// process's default zone is a process-wide setting the host fills from
// --time-zone; without it the system's zone (TZ) is used.

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace base {

class Locale;

class TimeZone {
  public:
    enum class NameStyle {
        Standard,
        ShortStandard,
        DaylightSaving,
        ShortDaylightSaving,
        Generic,
        ShortGeneric
    };

    // Posted on NotificationCenter::defaultCenter() after setDefault() changed the zone.
    static constexpr const char* systemTimeZoneDidChangeNotification =
        "SystemTimeZoneDidChangeNotification";

    // GMT.
    TimeZone();

    // A zone of the tz database ("America/New_York"), "UTC", "GMT", or an offset written
    // "GMT+2", "GMT-05:30", "UTC+0100"; absent for a name ICU does not know.
    static std::optional<TimeZone> named(const std::string& identifier);
    // A fixed offset, named "GMT" for 0 and "GMT+0130" / "GMT-0500" otherwise. The offset
    // must lie within ±18 hours.
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone gmt() { return TimeZone(); }

    // The default zone: as last set by setDefault() (the host's --time-zone), otherwise the
    // system's.
    static TimeZone current();
    static void setDefault(const TimeZone& zone);
    // Forgets setDefault(); current() answers the system's zone again.
    static void resetDefault();
    // The machine's zone from TZ or /etc/localtime, GMT when it cannot be told.
    static TimeZone system();

    static std::vector<std::string> knownIdentifiers();

    const std::string& identifier() const { return identifier_; }

    // Offset from GMT at a date, daylight saving included.
    int secondsFromGMT(Date date) const;
    int secondsFromGMT() const;
    // The short name in US English: "EST" / "EDT", "UTC"; "GMT+1" for zones without one there.
    std::string abbreviation(Date date) const;
    bool isDaylightSavingTime(Date date) const;
    // The daylight-saving part of the offset (3600 in summer, 0 otherwise).
    double daylightSavingTimeOffset(Date date) const;
    // The first change of offset strictly after the date, absent for a zone without any.
    std::optional<Date> nextDaylightSavingTimeTransition(Date after) const;
    // "Central European Summer Time", "GMT+01:00" … in a locale.
    std::string localizedName(NameStyle style, const Locale& locale) const;

    // The shared ICU zone; never null. Callers include <unicode/timezone.h>.
    const icu::TimeZone& icuTimeZone() const { return *zone_; }
    // A clone for ICU APIs that adopt a zone.
    icu::TimeZone* createICUTimeZone() const;

    bool operator==(const TimeZone& other) const;

  private:
    TimeZone(std::string identifier, std::shared_ptr<const icu::TimeZone> zone);

    std::string identifier_;
    std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace base
