/*
 * Checks date formatting and parsing against fixed expected texts. A small wrapper pins locale and
 * zone, so most results do not depend on the machine; the test of the defaults is the exception.
 * The formatter takes its layout from a pattern, from a pair of styles or from a localized
 * template, and the latest of these settings wins. Tables run one instant through many locales,
 * zones or patterns, and the last test shares one formatter between threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/DateFormatter.h"

namespace {

using base::Date;
using base::DateFormatter;
using base::Locale;
using base::TimeZone;
using Style = DateFormatter::Style;

Date at(const char* iso) {
    // Dereferences without a check, so the text must be a valid ISO 8601 date; this is meant for
    // literals in the tests.
    return *Date::fromISO8601(iso);
}

// A formatter in a fixed locale and zone.
struct Formatter {
    explicit Formatter(const char* locale, const char* zone = "UTC") {
        formatter.setLocale(Locale(locale));
        // The zone name must be a known one, as the lookup result is dereferenced directly.
        formatter.setTimeZone(*TimeZone::named(zone));
    }
    DateFormatter formatter;
};

TEST(DateFormatter, FixedPatternsInThePOSIXLocale) {
    struct Case {
        const char* pattern;
        const char* zone;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss ZZZ", "UTC", "2024-03-31 14:05:09 +0000"},
        {"yyyy-MM-dd HH:mm:ss ZZZ", "Europe/Berlin", "2024-03-31 16:05:09 +0200"},
        {"yyyy-MM-dd HH:mm:ss ZZZ", "America/New_York", "2024-03-31 10:05:09 -0400"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "Asia/Kolkata", "2024-03-31T19:35:09.250+05:30"},
        {"EEE, dd MMM yyyy HH:mm:ss zzz", "UTC", "Sun, 31 Mar 2024 14:05:09 UTC"},
        {"h:mm a", "UTC", "2:05 PM"},
    };
    for (const auto& c : cases) {
        Formatter f("en_US_POSIX", c.zone);
        f.formatter.setDateFormat(c.pattern);
        EXPECT_EQ(f.formatter.dateFormat(), c.pattern);
        // One instant serves all rows: 14:05:09.25 UTC is 16:05 in Berlin, already on summer time
        // that day, and 19:35 in Kolkata at +05:30. Patterns ending in ss drop the quarter second,
        // while SSS prints it as 250.
        EXPECT_EQ(f.formatter.stringFromDate(at("2024-03-31T14:05:09.25Z")), c.text)
            << c.pattern << " " << c.zone;
    }
}

TEST(DateFormatter, ParsingFixedPatternsBack) {
    Formatter f("en_US_POSIX", "Europe/Berlin");
    f.formatter.setDateFormat("yyyy-MM-dd HH:mm:ss ZZZ");
    EXPECT_EQ(f.formatter.dateFromString("2024-03-31 16:05:09 +0200"), at("2024-03-31T14:05:09Z"));
    // The offset in the text overrides the formatter's Berlin zone: 16:05:09 at -0500 is 21:05:09
    // UTC.
    EXPECT_EQ(f.formatter.dateFromString("2024-03-31 16:05:09 -0500"), at("2024-03-31T21:05:09Z"));
    // Strict parsing needs the whole text to match, so missing parts and trailing words both fail.
    // February 30th is refused here instead of rolling over.
    struct Bad {
        const char* text;
    } bad[] = {{""},
               {"2024-03-31"},
               {"2024-03-31 16:05:09 +0200 trailing"},
               {"2024-02-30 10:00:00 +0000"},
               {"yesterday"},
               {"2024-13-01 10:00:00 +0000"}};
    for (const auto& b : bad)
        EXPECT_FALSE(f.formatter.dateFromString(b.text)) << b.text;

    // Missing fields come from 2000-01-01 in the formatter's zone.
    f.formatter.setDateFormat("HH:mm");
    // Berlin is one hour ahead of UTC in January, so 10:30 there is 09:30 UTC.
    EXPECT_EQ(f.formatter.dateFromString("10:30"), at("2000-01-01T09:30:00Z"));

    // Two-digit years fall in 1950 … 2049.
    f.formatter.setDateFormat("dd.MM.yy");
    EXPECT_EQ(f.formatter.dateFromString("01.02.49"), at("2049-01-31T23:00:00Z"));
    // Midnight on February 1st in Berlin falls at 23:00 UTC the day before, hence January 31st.
    // The step from 49 to 50 jumps back a century, from 2049 to 1950.
    EXPECT_EQ(f.formatter.dateFromString("01.02.50"), at("1950-01-31T23:00:00Z"));

    f.formatter.setLenient(true);
    f.formatter.setDateFormat("yyyy-MM-dd");
    // Leniency survives the change of pattern. 2024 has 29 days in February, so the 30th becomes
    // March 1st, whose Berlin midnight is 23:00 UTC on the 29th.
    EXPECT_EQ(f.formatter.dateFromString("2024-02-30"), at("2024-02-29T23:00:00Z"));  // March 1st
}

TEST(DateFormatter, StylesPerLocale) {
    Date date = at("2024-03-31T14:05:09Z");
    // The English times hold U+202F, a narrow no-break space, before PM. It looks like a plain
    // space in failure output but does not compare equal to one. With both styles off the result
    // is empty.
    struct Case {
        const char* locale;
        Style dateStyle, timeStyle;
        const char* text;
    } cases[] = {
        {"en_US", Style::Short, Style::None, "3/31/24"},
        {"en_US", Style::Medium, Style::None, "Mar 31, 2024"},
        {"en_US", Style::Long, Style::None, "March 31, 2024"},
        {"en_US", Style::Full, Style::None, "Sunday, March 31, 2024"},
        {"en_US", Style::None, Style::Short, "2:05\u202FPM"},
        {"en_US", Style::None, Style::Medium, "2:05:09\u202FPM"},
        {"en_GB", Style::Short, Style::Short, "31/03/2024, 14:05"},
        {"de_DE", Style::Short, Style::None, "31.03.24"},
        {"de_DE", Style::Medium, Style::Short, "31.03.2024, 14:05"},
        {"de_DE", Style::Full, Style::None, "Sonntag, 31. März 2024"},
        {"fr_FR", Style::Long, Style::None, "31 mars 2024"},
        {"ja_JP", Style::Long, Style::None, "2024年3月31日"},
        {"en_US", Style::None, Style::None, ""},
    };
    for (const auto& c : cases) {
        Formatter f(c.locale);
        f.formatter.setDateStyle(c.dateStyle);
        f.formatter.setTimeStyle(c.timeStyle);
        EXPECT_EQ(f.formatter.stringFromDate(date), c.text)
            << c.locale << " " << static_cast<int>(c.dateStyle) << "/"
            << static_cast<int>(c.timeStyle);
    }
}

TEST(DateFormatter, StylesAndPatternsReplaceEachOther) {
    Formatter f("en_US");
    f.formatter.setDateFormat("yyyy");
    f.formatter.setDateStyle(Style::Medium);
    // A style replaces the explicit pattern, and reading the format back gives the pattern the
    // locale uses for that style.
    EXPECT_EQ(f.formatter.dateFormat(), "MMM d, y");
    f.formatter.setDateFormat("yyyy");
    EXPECT_EQ(f.formatter.dateStyle(), Style::None);
    EXPECT_EQ(f.formatter.stringFromDate(at("2024-03-31T14:05:09Z")), "2024");
    // The style is set again after the locale, so its pattern is looked up in German.
    f.formatter.setLocale(Locale("de_DE"));
    f.formatter.setDateStyle(Style::Medium);
    EXPECT_EQ(f.formatter.dateFormat(), "dd.MM.y");
}

TEST(DateFormatter, TemplatesAreLocalized) {
    // A template names the wanted fields only; the locale decides order and punctuation, so "MMMd"
    // becomes "MMM d" in English and "d. MMM" in German. The letter j asks for the locale's usual
    // hour, 12-hour with a day period or 24-hour.
    struct Case {
        const char* dateTemplate;
        const char* locale;
        const char* pattern;
        const char* text;
    } cases[] = {
        {"MMMd", "en_US", "MMM d", "Mar 31"},
        {"MMMd", "de_DE", "d. MMM", "31. März"},
        {"MMMd", "fr_FR", "d MMM", "31 mars"},
        {"yMMMM", "en_US", "MMMM y", "March 2024"},
        {"yMMMM", "de_DE", "MMMM y", "März 2024"},
        {"jm", "en_US", "h:mm\u202Fa", "2:05\u202FPM"},
        {"jm", "de_DE", "HH:mm", "14:05"},
        {"EEEEd", "en_US", "d EEEE", "31 Sunday"},
        {"MMMMEEEEd", "en_US", "EEEE, MMMM d", "Sunday, March 31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFormatter::dateFormatFromTemplate(c.dateTemplate, Locale(c.locale)),
                  c.pattern)
            << c.dateTemplate << " " << c.locale;
        Formatter f(c.locale);
        f.formatter.setLocalizedDateFormatFromTemplate(c.dateTemplate);
        EXPECT_EQ(f.formatter.stringFromDate(at("2024-03-31T14:05:09Z")), c.text)
            << c.dateTemplate << " " << c.locale;
    }
}

TEST(DateFormatter, CalendarsZonesAndContext) {
    Date date = at("2024-03-31T23:30:00Z");
    Formatter f("en_US", "Asia/Tokyo");
    f.formatter.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(f.formatter.stringFromDate(date), "2024-04-01 08:30");
    // The pattern stays when the zone changes. 23:30 UTC is 08:30 the next day in Tokyo and 16:30
    // the same day in Los Angeles.
    f.formatter.setTimeZone(*TimeZone::named("America/Los_Angeles"));
    EXPECT_EQ(f.formatter.stringFromDate(date), "2024-03-31 16:30");

    Formatter thai("th_TH");
    thai.formatter.setDateFormat("y");
    // The Buddhist year runs 543 ahead: 2024 + 543 = 2567. Setting a calendar explicitly overrides
    // the one implied by the locale, without touching the pattern.
    EXPECT_EQ(thai.formatter.stringFromDate(date), "2567");  // the locale's Buddhist calendar
    thai.formatter.setCalendar(base::Calendar(base::Calendar::kGregorian));
    EXPECT_EQ(thai.formatter.stringFromDate(date), "2024");
    EXPECT_EQ(thai.formatter.calendar().identifier(), base::Calendar::kGregorian);

    Formatter german("de_DE");
    german.formatter.setDateFormat("LLLL");
    german.formatter.setFormattingContext(DateFormatter::Context::BeginningOfSentence);
    EXPECT_EQ(german.formatter.stringFromDate(date), "März");

    Formatter arabic("ar_EG");
    arabic.formatter.setDateFormat("d");
    EXPECT_EQ(arabic.formatter.stringFromDate(date), "\u0663\u0661");  // Arabic-Indic digits
}

TEST(DateFormatter, DefaultsFollowTheCurrentLocaleAndZone) {
    DateFormatter formatter;
    EXPECT_EQ(formatter.locale(), Locale::current());
    EXPECT_EQ(formatter.timeZone(), TimeZone::current());
    // A default-constructed date has no text, so formatting it gives an empty string rather than
    // some early date.
    EXPECT_EQ(formatter.stringFromDate(Date()), "");
    // Uses the current locale and zone, so it needs an environment with US English dates. The day
    // holds in zones less than about ten hours east of UTC.
    EXPECT_EQ(DateFormatter::localizedStringFromDate(at("2024-03-31T14:05:09Z"), Style::Medium,
                                                     Style::None),
              "Mar 31, 2024");
}

TEST(DateFormatter, SharedAcrossThreads) {
    Formatter f("en_US_POSIX");
    f.formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock; the vector is not resized while they run.
    // The formatter is fully configured before the first thread starts.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Threads begin 1000 hours apart and take 200 steps each, so their dates do not
                // overlap and a result mixed up between threads shows as a mismatch. Whole hours
                // lose nothing in a pattern that stops at seconds.
                Date date = at("2024-01-01T00:00:00Z").addingTimeInterval((t * 1000 + i) * 3600.0);
                auto back = f.formatter.dateFromString(f.formatter.stringFromDate(date));
                // An empty parse result also differs from the date, so failed parsing is counted
                // along with wrong values.
                if (back != date)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
