/*
 * Checks time zones looked up by name or built from a fixed offset: their offsets, names, daylight
 * saving changes and the process-wide default. Offsets depend on the date asked about, so the
 * tests pass fixed UTC moments through at(). Fixed-offset zones have no transitions and get a
 * normalized identifier. Changing the default posts a notification, and the last test puts the
 * original zone back for those that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/Assert.h"
#include "base/Locale.h"
#include "base/NotificationCenter.h"
#include "base/TimeZone.h"

namespace {

using base::Date;
using base::TimeZone;

// The result is dereferenced unchecked, so pass only texts that parse.
Date at(const char* iso) {
    return *Date::fromISO8601(iso);
}

TEST(TimeZone, OffsetsAbbreviationsAndDaylightSaving) {
    struct Case {
        const char* zone;
        const char* date;
        // Seconds east of GMT with daylight saving included: New York is -5 h = -18000 in January
        // and -4 h = -14400 in July.
        int offset;
        const char* abbreviation;
        // Sydney is true in January because the seasons are reversed in the south.
        bool daylight;
    } cases[] = {
        {"Europe/Berlin", "2024-01-15T12:00:00Z", 3600, "GMT+1", false},
        {"Europe/Berlin", "2024-07-15T12:00:00Z", 7200, "GMT+2", true},
        {"America/New_York", "2024-01-15T12:00:00Z", -18000, "EST", false},
        {"America/New_York", "2024-07-15T12:00:00Z", -14400, "EDT", true},
        {"Asia/Kolkata", "2024-07-15T12:00:00Z", 19800, "GMT+5:30", false},
        {"Australia/Sydney", "2024-01-15T12:00:00Z", 39600, "GMT+11", true},
        {"UTC", "2024-01-15T12:00:00Z", 0, "UTC", false},
        {"GMT", "2024-01-15T12:00:00Z", 0, "GMT", false},
    };
    for (const auto& c : cases) {
        auto zone = TimeZone::named(c.zone);
        ASSERT_TRUE(zone) << c.zone;
        EXPECT_EQ(zone->identifier(), c.zone);
        EXPECT_EQ(zone->secondsFromGMT(at(c.date)), c.offset) << c.zone << " " << c.date;
        EXPECT_EQ(zone->abbreviation(at(c.date)), c.abbreviation) << c.zone << " " << c.date;
        EXPECT_EQ(zone->isDaylightSavingTime(at(c.date)), c.daylight) << c.zone << " " << c.date;
        EXPECT_EQ(zone->daylightSavingTimeOffset(at(c.date)), c.daylight ? 3600 : 0) << c.zone;
    }
}

TEST(TimeZone, NextTransition) {
    auto berlin = *TimeZone::named("Europe/Berlin");
    EXPECT_EQ(berlin.nextDaylightSavingTimeTransition(at("2024-01-01T00:00:00Z"))->iso8601(),
              "2024-03-31T01:00:00Z");
    // Asking at the very moment of the March change gives the October one.
    EXPECT_EQ(berlin.nextDaylightSavingTimeTransition(at("2024-03-31T01:00:00Z"))->iso8601(),
              "2024-10-27T01:00:00Z");  // strictly after
    EXPECT_FALSE(
        TimeZone::named("UTC")->nextDaylightSavingTimeTransition(at("2024-01-01T00:00:00Z")));
    EXPECT_FALSE(TimeZone::forSecondsFromGMT(3600).nextDaylightSavingTimeTransition(
        at("2024-01-01T00:00:00Z")));
}

TEST(TimeZone, FixedOffsetsAndTheirNames) {
    struct Case {
        const char* name;
        // Different spellings lead to one form, GMT with a sign and four digits. The sign covers
        // hours and minutes together: "GMT-05:30" is -(5 * 3600 + 30 * 60) = -19800.
        const char* identifier;
        int offset;
    } cases[] = {
        {"GMT+2", "GMT+0200", 7200},
        {"GMT-05:30", "GMT-0530", -19800},
        {"UTC+0100", "GMT+0100", 3600},
        {"GMT+14:00", "GMT+1400", 50400},
        {"GMT", "GMT", 0},
    };
    for (const auto& c : cases) {
        auto zone = TimeZone::named(c.name);
        ASSERT_TRUE(zone) << c.name;
        EXPECT_EQ(zone->identifier(), c.identifier) << c.name;
        EXPECT_EQ(zone->secondsFromGMT(at("2024-07-01T00:00:00Z")), c.offset) << c.name;
    }
    EXPECT_EQ(TimeZone::forSecondsFromGMT(-3 * 3600 - 1800).identifier(), "GMT-0330");
    EXPECT_EQ(TimeZone::forSecondsFromGMT(0).identifier(), "GMT");
    EXPECT_EQ(TimeZone::forSecondsFromGMT(5400).secondsFromGMT(Date()), 5400);
    // An offset of 19 hours is out of range and asserts, whereas an out-of-range name such as
    // "GMT+99" below just gives nothing.
    EXPECT_THROW(TimeZone::forSecondsFromGMT(19 * 3600), base::AssertionFailure);
    EXPECT_EQ(TimeZone(), TimeZone::gmt());
}

TEST(TimeZone, UnknownNamesGiveNothing) {
    for (const char* name : {"", "Mars/Olympus_Mons", "Etc/Unknown", "GMT+99", "Europe/"}) {
        EXPECT_FALSE(TimeZone::named(name)) << name;
    }
}

TEST(TimeZone, LocalizedNames) {
    auto berlin = *TimeZone::named("Europe/Berlin");
    EXPECT_EQ(berlin.localizedName(TimeZone::NameStyle::Standard, base::Locale("en_US")),
              "Central European Standard Time");
    // No date is passed: the style alone picks the standard or daylight name, and the locale picks
    // its language.
    EXPECT_EQ(berlin.localizedName(TimeZone::NameStyle::DaylightSaving, base::Locale("de_DE")),
              "Mitteleuropäische Sommerzeit");
    EXPECT_EQ(TimeZone::named("America/Los_Angeles")
                  ->localizedName(TimeZone::NameStyle::ShortStandard, base::Locale("en_US")),
              "PST");
}

TEST(TimeZone, KnownIdentifiersAreNamedZones) {
    auto ids = TimeZone::knownIdentifiers();
    EXPECT_GT(ids.size(), 300u);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Europe/Berlin"), ids.end());
    // Whatever the list offers must also be accepted by named().
    for (const auto& id : ids)
        EXPECT_TRUE(TimeZone::named(id)) << id;
}

TEST(TimeZone, DefaultZoneIsSettableAndPostsChanges) {
    TimeZone original = TimeZone::current();
    EXPECT_EQ(original.identifier(), "UTC");  // the test main pins it
    int posts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        TimeZone::systemTimeZoneDidChangeNotification, nullptr, nullptr,
        [&](const base::Notification&) { ++posts; });
    TimeZone::setDefault(*TimeZone::named("Asia/Tokyo"));
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
    // The count is checked without running the loop, so the observer has to be called before
    // setDefault() returns.
    EXPECT_EQ(posts, 1);
    TimeZone::setDefault(*TimeZone::named("Asia/Tokyo"));
    // Setting an equal zone is no change and posts nothing; the reset below does change the zone
    // and brings the count to 2.
    EXPECT_EQ(posts, 1);
    TimeZone::resetDefault();
    EXPECT_EQ(TimeZone::current(), original);
    EXPECT_EQ(posts, 2);
}

}  // namespace
