/*
 * Checks the text that a date range gets: what both ends share is printed once, what differs
 * stands on both sides of the dash. The first test is a table, and each row sets up a new
 * formatter with a locale, UTC, two styles and sometimes a template. The second test keeps one
 * formatter and changes its template and calendar between calls, so its later expectations build
 * on the earlier settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/DateIntervalFormatter.h"

namespace {

using base::Date;
using base::DateIntervalFormatter;
using base::Locale;
using base::TimeZone;
using Style = DateIntervalFormatter::Style;

// Dereferences the parse result without looking at it, so a text passed here has to be valid ISO
// 8601.
Date at(const char* iso) {
    return *Date::fromISO8601(iso);
}

TEST(DateIntervalFormatter, LeavesOutWhatBothEndsShare) {
    struct Case {
        const char* locale;
        const char* dateTemplate;  // empty: the styles
        Style dateStyle, timeStyle;
        const char* from;
        const char* to;
        const char* text;
    } cases[] = {
        {"en_US", "", Style::Medium, Style::None, "2024-03-03T12:00:00Z", "2024-03-05T12:00:00Z",
         "Mar 3\u2009\u2013\u20095, 2024"},
        {"en_US", "", Style::Medium, Style::None, "2024-03-03T12:00:00Z", "2024-04-05T12:00:00Z",
         "Mar 3\u2009\u2013\u2009Apr 5, 2024"},
        {"en_US", "", Style::Medium, Style::None, "2024-12-30T12:00:00Z", "2025-01-02T12:00:00Z",
         "Dec 30, 2024\u2009\u2013\u2009Jan 2, 2025"},
        {"en_US", "", Style::None, Style::Short, "2024-03-03T10:00:00Z", "2024-03-03T11:30:00Z",
         "10:00\u2009\u2013\u200911:30\u202FAM"},
        {"en_US", "", Style::Medium, Style::Short, "2024-03-03T10:00:00Z", "2024-03-03T15:30:00Z",
         "Mar 3, 2024, 10:00\u202FAM\u2009\u2013\u20093:30\u202FPM"},
        {"de_DE", "", Style::Medium, Style::None, "2024-03-03T12:00:00Z", "2024-03-05T12:00:00Z",
         "03.\u201305.03.2024"},
        {"de_DE", "", Style::None, Style::Short, "2024-03-03T10:00:00Z", "2024-03-03T11:30:00Z",
         "10:00\u201311:30 Uhr"},
        {"en_US", "MMMd", Style::None, Style::None, "2024-03-03T12:00:00Z", "2024-03-05T12:00:00Z",
         "Mar 3\u2009\u2013\u20095"},
        {"de_DE", "MMMd", Style::None, Style::None, "2024-03-03T12:00:00Z", "2024-04-05T12:00:00Z",
         "3. M\u00E4rz\u2009\u2013\u20095. Apr."},
        {"en_US", "", Style::Medium, Style::None, "2024-03-03T12:00:00Z", "2024-03-03T13:00:00Z",
         "Mar 3, 2024"},
        {"en_US", "", Style::None, Style::None, "2024-03-03T12:00:00Z", "2024-03-05T12:00:00Z", ""},
    };
    for (const auto& c : cases) {
        // A new formatter for each row keeps a template set by one row from reaching the next.
        DateIntervalFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        // UTC makes the printed hours equal those in the Z texts: 10:00Z to 11:30Z reads 10:00 to
        // 11:30 AM.
        formatter.setTimeZone(*TimeZone::named("UTC"));
        formatter.setDateStyle(c.dateStyle);
        formatter.setTimeStyle(c.timeStyle);
        // The last row skips this and has no style either, which gives an empty text.
        if (*c.dateTemplate)
            formatter.setDateTemplate(c.dateTemplate);
        EXPECT_EQ(formatter.stringFromDate(at(c.from), at(c.to)), c.text)
            << c.locale << " " << c.dateTemplate << " " << c.from << " " << c.to;
    }
}

TEST(DateIntervalFormatter, ZoneAndCalendar) {
    DateIntervalFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setDateStyle(Style::None);
    formatter.setTimeStyle(Style::Short);
    formatter.setTimeZone(*TimeZone::named("Asia/Tokyo"));
    // Tokyo is nine hours ahead of UTC, so 01:00Z is 10:00 there, and 3600 seconds later it is
    // 11:00.
    EXPECT_EQ(
        formatter.stringFromDateInterval(base::DateInterval(at("2024-03-03T01:00:00Z"), 3600.0)),
        "10:00\u2009\u2013\u200911:00\u202FAM");
    EXPECT_EQ(formatter.timeZone().identifier(), "Asia/Tokyo");

    // The short time style is still set, yet only years are expected below: the template takes
    // precedence.
    formatter.setDateTemplate("y");
    formatter.setCalendar(base::Calendar(base::Calendar::kBuddhist));
    // Buddhist years run 543 ahead: 2024 becomes 2567 and 2025 becomes 2568, with the era written
    // once.
    EXPECT_EQ(formatter.stringFromDate(at("2024-03-03T01:00:00Z"), at("2025-03-03T01:00:00Z")),
              "2567\u2009\u2013\u20092568 BE");
    EXPECT_EQ(formatter.calendar().identifier(), base::Calendar::kBuddhist);
}

}  // namespace
