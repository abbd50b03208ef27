// A clock's meridiem in capitals where the region's clocks show it so: only
// for those regions, only when the text has a lower-case indicator of the
// locale, and only the indicator changes.

#include <gtest/gtest.h>

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "support/ScopedLocale.h"
#include "weatherui/WeatherUIHelpers.h"

using weatherui::IsAllCapsMeridiemIndicatorRegion;
using weatherui::UppercasedMeridiemIndicator;

TEST(MeridiemIndicator, CapitalsOnlyWhereTheRegionWantsThemAndOnlyTheIndicator) {
    struct Case {
        const char* locale;
        const char* text;
        bool holds;
        const char* uppercased;
    };
    const Case cases[] = {
        {"en_AU", "1:05 pm", true, "1:05 PM"},     {"en_AU", "9:30 am", true, "9:30 AM"},
        {"en_AU", "1:05 PM", false, "1:05 PM"},  // already in capitals
        {"en_AU", "13:05", false, "13:05"},      // no indicator at all
        {"en_US", "1:05 pm", false, "1:05 PM"},  // the region shows its own
        {"en_CA", "1:05 p.m.", true, "1:05 P.M."},
    };
    for (const auto& c : cases) {
        testing_support::ScopedLocale locale(c.locale);
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.text);
        EXPECT_EQ(IsAllCapsMeridiemIndicatorRegion(c.text), c.holds);
        EXPECT_EQ(UppercasedMeridiemIndicator(c.text), c.uppercased);
    }
    // Letters other than the indicator keep their case.
    testing_support::ScopedLocale canadian("fr_CA");
    EXPECT_FALSE(IsAllCapsMeridiemIndicatorRegion("13 h 05"));
    EXPECT_EQ(UppercasedMeridiemIndicator("13 h 05"), "13 h 05");
}

TEST(MeridiemIndicator, TheLocalesOwnClockTextIsCaught) {
    testing_support::ScopedLocale locale("en_AU");
    base::DateFormatter formatter;
    formatter.setTimeStyle(base::DateFormatter::Style::Short);
    formatter.setTimeZone(*base::TimeZone::named("UTC"));
    std::string text = formatter.stringFromDate(base::Date(788918400 + 13 * 3600));
    ASSERT_NE(text.find(base::Calendar::current().PMSymbol()), std::string::npos) << text;
    EXPECT_TRUE(IsAllCapsMeridiemIndicatorRegion(text)) << text;
    EXPECT_NE(UppercasedMeridiemIndicator(text).find("PM"), std::string::npos);
}
