/*
 * Wraps ICU zones as values: a zone is built from a name, an offset, the process setting or the
 * host, and offset, daylight and name queries are then passed to the shared ICU zone. ICU counts
 * offsets in milliseconds, while this class reports seconds. The process-wide default sits behind
 * one mutex, and setDefault() and resetDefault() compare the zone before and after to decide
 * whether to post a notification. Names of fixed offsets come from a single helper, so equal
 * offsets get equal identifiers however they were written.
 */
#include "base/TimeZone.h"
#include "base/IcuSupport.h"

#include <unicode/basictz.h>
#include <unicode/simpletz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tzfmt.h>
#include <unicode/tznames.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/Assert.h"
#include "base/Locale.h"
#include "base/NotificationCenter.h"

namespace base {

namespace {

struct Settings {
    std::mutex mutex;
    // Empty until setDefault(); while it is empty, current() asks ICU for its default.
    std::optional<TimeZone> current;
};

// Allocated once and never destroyed, so the setting stays usable while other statics are torn
// down at exit.
Settings& settings() {
    static Settings* instance = new Settings;
    return *instance;
}

// The sign is written separately from the magnitude, so -1800 gives 30 minutes and "GMT-0030", and
// 19800 gives "GMT+0530". Seconds beyond a whole minute are dropped from the name.
std::string offsetIdentifier(int seconds) {
    if (seconds == 0)
        return "GMT";
    int magnitude = std::abs(seconds) / 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return buf;
}

// For an id it cannot resolve, ICU hands back a zone with a special unknown id instead of null, so
// a null check alone is not enough.
bool isUnknown(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV);
}

// Short US English names ("EST", "UTC") through a shared, lazily loaded name table.
std::string shortName(const icu::TimeZone& zone, Date date, bool daylight) {
    static std::mutex mutex;
    static icu::TimeZoneNames* names = nullptr;
    static icu::TimeZoneFormat* format = nullptr;
    // Held for the whole call, covering both the creation of the two static tables and their use.
    std::lock_guard lock(mutex);
    UErrorCode status = U_ZERO_ERROR;
    if (!names) {
        names = icu::TimeZoneNames::createInstance(icu::Locale("en_US"), status);
        // ICU calls return at once when handed a failed status, so it is reset before each
        // independent step.
        status = U_ZERO_ERROR;
        format = icu::TimeZoneFormat::createInstance(icu::Locale("en_US"), status);
    }
    icu::UnicodeString id, canonical;
    zone.getID(id);
    status = U_ZERO_ERROR;
    // Names are looked up by canonical id, so an alias finds the names of the zone it stands for.
    icu::TimeZone::getCanonicalID(id, canonical, status);
    if (names && U_SUCCESS(status)) {
        icu::UnicodeString name;
        names->getDisplayName(canonical, daylight ? UTZNM_SHORT_DAYLIGHT : UTZNM_SHORT_STANDARD,
                              toUDate(date), name);
        // An empty name means en_US has no short name here; the code below then writes the offset,
        // such as "GMT+1".
        if (!name.isEmpty())
            return icuToUtf8(name);
    }
    int32_t raw = 0, dst = 0;
    status = U_ZERO_ERROR;
    zone.getOffset(toUDate(date), false, raw, dst, status);
    if (!format || U_FAILURE(status))
        return offsetIdentifier((raw + dst) / 1000);
    icu::UnicodeString text;
    status = U_ZERO_ERROR;
    format->formatOffsetShortLocalizedGMT(raw + dst, text, status);
    return icuToUtf8(text);
}

}  // namespace

// getGMT() returns an object that ICU owns, so the shared pointer gets a clone it may delete.
TimeZone::TimeZone()
    : TimeZone("GMT", std::shared_ptr<const icu::TimeZone>(icu::TimeZone::getGMT()->clone())) {}

TimeZone::TimeZone(std::string identifier, std::shared_ptr<const icu::TimeZone> zone)
    : identifier_(std::move(identifier)), zone_(std::move(zone)) {}

std::optional<TimeZone> TimeZone::named(const std::string& identifier) {
    if (identifier.empty())
        return std::nullopt;
    // "UTC+0100" is looked up as "GMT+0100"; plain "UTC" has no sign after it and is left alone.
    std::string name = identifier;
    // ICU reads custom offsets only after "GMT".
    if (name.size() > 3 && name.compare(0, 3, "UTC") == 0 && (name[3] == '+' || name[3] == '-'))
        name = "GMT" + name.substr(3);
    icu::UnicodeString id = icu::UnicodeString::fromUTF8(name);
    std::shared_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (!zone || isUnknown(*zone))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystem = false;
    // isSystem separates ids of the tz database from custom offsets, which ICU parses but does not
    // list.
    icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
    if (U_FAILURE(status))
        return std::nullopt;
    if (!isSystem) {
        // A custom offset such as "GMT+2": name it as forSecondsFromGMT() would.
        int seconds = zone->getRawOffset() / 1000;
        // ICU accepts larger offsets than forSecondsFromGMT() allows: "GMT+20" is 72000 seconds,
        // above the limit of 64800. Refusing it here keeps input text from reaching that
        // assertion.
        if (seconds < -18 * 3600 || seconds > 18 * 3600)
            return std::nullopt;
        return forSecondsFromGMT(seconds);
    }
    // The caller's spelling is kept, so an alias and its canonical name give zones that operator==
    // treats as different.
    return TimeZone(identifier, std::move(zone));
}

// The caller owns the clone, so an ICU object that adopts and deletes it does not touch the shared
// zone.
icu::TimeZone* TimeZone::createICUTimeZone() const {
    return zone_->clone();
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
    BASE_ASSERT(seconds >= -18 * 3600 && seconds <= 18 * 3600);
    std::string id = offsetIdentifier(seconds);
    auto zone =
        std::make_shared<icu::SimpleTimeZone>(seconds * 1000, icu::UnicodeString::fromUTF8(id));
    return TimeZone(id, std::move(zone));
}

// Returns a copy made under the lock; the ICU lookup needs no lock and runs after it is released.
TimeZone TimeZone::current() {
    auto& s = settings();
    {
        std::lock_guard lock(s.mutex);
        if (s.current)
            return *s.current;
    }
    std::shared_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    if (isUnknown(*zone))
        return TimeZone();
    return TimeZone(icuToUtf8(id), std::move(zone));
}

void TimeZone::setDefault(const TimeZone& zone) {
    // Read before locking, because current() takes the same non-recursive mutex and would deadlock
    // inside the block below.
    TimeZone before = current();
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        s.current = zone;
    }
    // Posted with the lock released, since an observer may call current(). Setting an equal zone
    // notifies nobody.
    if (!(before == zone))
        NotificationCenter::defaultCenter().post(systemTimeZoneDidChangeNotification);
}

void TimeZone::resetDefault() {
    TimeZone before = current();
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        s.current.reset();
    }
    // Dropping the override is only announced if the zone that now applies differs from it.
    if (!(before == current()))
        NotificationCenter::defaultCenter().post(systemTimeZoneDidChangeNotification);
}

// Detects the host's zone anew on each call and ignores setDefault(), whereas ICU caches the zone
// behind createDefault().
TimeZone TimeZone::system() {
    std::shared_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || isUnknown(*zone))
        return TimeZone();
    icu::UnicodeString id;
    zone->getID(id);
    return TimeZone(icuToUtf8(id), std::move(zone));
}

std::vector<std::string> TimeZone::knownIdentifiers() {
    std::vector<std::string> identifiers;
    UErrorCode status = U_ZERO_ERROR;
    // This type leaves out aliases and zones without a location, such as "UTC", so named() accepts
    // more than this list. The null region and offset mean no filter.
    std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createTimeZoneIDEnumeration(
        UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
    if (U_FAILURE(status) || !ids)
        return identifiers;
    while (const char* id = ids->next(nullptr, status)) {
        if (U_FAILURE(status))
            break;
        identifiers.emplace_back(id);
    }
    return identifiers;
}

int TimeZone::secondsFromGMT(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says the date is a UTC instant, not local time. For New York in July, raw
    // -18000000 and dst 3600000 add up to -14400 seconds.
    zone_->getOffset(toUDate(date), false, raw, dst, status);
    return (raw + dst) / 1000;
}

int TimeZone::secondsFromGMT() const {
    return secondsFromGMT(Date::now());
}

std::string TimeZone::abbreviation(Date date) const {
    return shortName(*zone_, date, isDaylightSavingTime(date));
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    return daylightSavingTimeOffset(date) != 0;
}

double TimeZone::daylightSavingTimeOffset(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(toUDate(date), false, raw, dst, status);
    return dst / 1000.0;
}

std::optional<Date> TimeZone::nextDaylightSavingTimeTransition(Date after) const {
    // Only ICU's BasicTimeZone can list transitions; other kinds of zone answer as if they had
    // none.
    auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone_.get());
    if (!basic)
        return std::nullopt;
    UDate from = toUDate(after);
    // Transitions that only rename the zone keep the offset; skip them.
    for (int guard = 0; guard < 64; ++guard) {
        icu::TimeZoneTransition transition;
        if (!basic->getNextTransition(from, false, transition))
            return std::nullopt;
        const icu::TimeZoneRule* before = transition.getFrom();
        const icu::TimeZoneRule* next = transition.getTo();
        // Moves the search start to this transition, so that a skipped one is not found again.
        from = transition.getTime();
        // The daylight test catches changes that leave the total alone: from raw +1 h with dst 1 h
        // to raw +2 h with dst 0, the offset stays 7200 seconds but daylight time ends. A missing
        // rule also counts as a change.
        if (!before || !next ||
            before->getRawOffset() + before->getDSTSavings() !=
                next->getRawOffset() + next->getDSTSavings() ||
            (before->getDSTSavings() != 0) != (next->getDSTSavings() != 0))
            return Date::fromUnixTime(from / 1000.0);
    }
    // Reached after 64 transitions in a row without a change of offset or daylight state; the
    // bound keeps the loop finite.
    return std::nullopt;
}

// Splits the style into ICU's two parameters: ShortDaylightSaving becomes true with SHORT, Generic
// becomes false with LONG_GENERIC. No date is involved, so the caller chooses between standard and
// daylight names.
std::string TimeZone::localizedName(NameStyle style, const Locale& locale) const {
    bool daylight = style == NameStyle::DaylightSaving || style == NameStyle::ShortDaylightSaving;
    icu::TimeZone::EDisplayType type = icu::TimeZone::LONG;
    switch (style) {
        case NameStyle::Standard:
        case NameStyle::DaylightSaving:
            type = icu::TimeZone::LONG;
            break;
        case NameStyle::ShortStandard:
        case NameStyle::ShortDaylightSaving:
            type = icu::TimeZone::SHORT;
            break;
        case NameStyle::Generic:
            type = icu::TimeZone::LONG_GENERIC;
            break;
        case NameStyle::ShortGeneric:
            type = icu::TimeZone::SHORT_GENERIC;
            break;
    }
    icu::UnicodeString name;
    zone_->getDisplayName(daylight, type, locale.icuLocale(), name);
    return icuToUtf8(name);
}

bool TimeZone::operator==(const TimeZone& other) const {
    // Copies share the ICU zone, so the pointer test spares them the comparison of rules; zones
    // created separately are compared by ICU.
    return identifier_ == other.identifier_ && (zone_ == other.zone_ || *zone_ == *other.zone_);
}

}  // namespace base
