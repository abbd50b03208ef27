/*
 * Checks which night a moment belongs to and how times and date intervals are written. Both depend
 * on the current time zone, and the texts also on the current locale, so each case sets that
 * process-wide state before calling the formatter.
 */
#include "healthui/PVSleepListFormatting.h"

#include <gtest/gtest.h>

#include "base/Locale.h"
#include "support/ScopedTimeZone.h"

namespace healthui {
namespace {

base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// A moment before 18:00 local belongs to the night begun the day before, while 18:00 itself opens
// a new one: in UTC, 17:59:59 on the 19th gives the 18th.
TEST(PVSleepListFormatting, ANightRunsFrom6PMTo6PMInTheCurrentZone) {
    struct Row {
        const char* zone;
        const char* date;
        const char* nightStart;
    };
    const Row rows[] = {
        {"UTC", "2024-03-19T17:59:59Z", "2024-03-18T18:00:00Z"},
        {"UTC", "2024-03-19T18:00:00Z", "2024-03-19T18:00:00Z"},
        {"UTC", "2024-03-20T02:00:00Z", "2024-03-19T18:00:00Z"},
        // 18:00 in New York is 22:00 UTC (daylight time).
        {"America/New_York", "2024-03-19T21:59:00Z", "2024-03-18T22:00:00Z"},
        {"America/New_York", "2024-03-19T22:00:00Z", "2024-03-19T22:00:00Z"},
        // Across the spring change the night still starts at 18:00 local (23:00 UTC before).
        {"America/New_York", "2024-03-10T06:00:00Z", "2024-03-09T23:00:00Z"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.date);
        testing_support::ScopedTimeZone zone(row.zone);
        EXPECT_EQ(PVSleepStartDateForDate(at(row.date)), at(row.nightStart));
    }
}

TEST(PVSleepListFormatting, FormattersFollowTheCurrentLocaleAndZone) {
    base::Locale::setCurrent(base::Locale("en_US"));
    {
        testing_support::ScopedTimeZone zone("UTC");
        // A narrow no-break space (U+202F), not an ordinary one, separates the time from PM.
        EXPECT_EQ(PVTimeFormatter()->stringFromDate(at("2024-03-19T22:45:00Z")), "10:45\u202fPM");
    }
    {
        testing_support::ScopedTimeZone zone("Europe/Berlin");
        EXPECT_EQ(PVTimeFormatter()->stringFromDate(at("2024-03-19T22:45:00Z")), "11:45\u202fPM");
        base::Locale::setCurrent(base::Locale("de_DE"));
        EXPECT_EQ(PVTimeFormatter()->stringFromDate(at("2024-03-19T22:45:00Z")), "23:45");
        // The locale outlives this block, and the title checks below need English month names.
        base::Locale::setCurrent(base::Locale("en_US"));
    }
    testing_support::ScopedTimeZone zone("UTC");
    const std::string title = pv_sleepListDateIntervalFormatter()->stringFromDate(
        at("2024-03-19T18:00:00Z"), at("2024-03-20T18:00:00Z"));
    EXPECT_NE(title.find("Mar 19"), std::string::npos) << title;
    EXPECT_NE(title.find("20, 2024"), std::string::npos) << title;
}

}  // namespace
}  // namespace healthui
