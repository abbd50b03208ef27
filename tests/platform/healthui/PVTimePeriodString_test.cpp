// Durations in the numbered styles, their fonts, and clock times in a zone.
#include "healthui/PVTimePeriodString.h"

#include <gtest/gtest.h>

#include "gfx/AttributedText.h"
#include "healthui/PVHourMinuteDateFormatter.h"
#include "support/ScopedLocale.h"

namespace healthui {
namespace {

// Time is rounded to whole minutes before it is split: 29 s gives 0 min, while 3570 s is 59.5 min,
// which rounds up to 60 and reads as "1 hr". The sign is dropped, so -2700 reads as 45 min. Styles
// 0 and 4 leave out a zero part, style 6 keeps both parts, and style 8 writes decimal hours, 27000
// / 3600 = 7.5.
TEST(PVTimePeriodString, StylesWriteHoursAndMinutesTheirOwnWay) {
    const struct {
        double seconds;
        int64_t style;
        const char* text;
    } rows[] = {
        {27000, 0, "7 hr 30 min"}, {2700, 0, "45 min"},
        {28800, 0, "8 hr"},        {0, 0, "0 min"},
        {-2700, 0, "45 min"},      {29, 0, "0 min"},
        {3570, 0, "1 hr"},         {27000, 4, "7h 30m"},
        {2700, 4, "45m"},          {28800, 4, "8h"},
        {27000, 6, "7 hr 30 min"}, {2700, 6, "0 hr 45 min"},
        {28800, 6, "8 hr 0 min"},  {27000, 8, "7.5 hr"},
        {28800, 8, "8 hr"},        {0, 8, "0 hr"},
        {27000, 2, "7 hr 30 min"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.seconds << " in style " << row.style);
        EXPECT_EQ(PVTimePeriodString(row.seconds, row.style), row.text);
    }
    // The locale changes the decimal separator in style 8, but the unit word stays "hr".
    testing_support::ScopedLocale german("de_DE");
    EXPECT_EQ(PVTimePeriodString(27000, 8), "7,5 hr");
}

TEST(PVTimePeriodString, NumbersTakeTheValueFontAndWordsTheUnitFont) {
    const auto value = gfx::Font::systemFont(45, gfx::FontWeight::Light);
    const auto unit = gfx::Font::systemFont(22, gfx::FontWeight::Medium);
    const auto text = PVTimePeriodStringWithFonts(value, unit, 27000, 0);
    ASSERT_EQ(text.string(), "7 hr 30 min");
    // Indexes count characters of "7 hr 30 min": 0 is "7", 2 starts "hr", 5 starts "30" and 8
    // starts "min".
    const auto fontAt = [&](int64_t index) {
        return *text.attribute(gfx::kFontAttribute, index)->get<gfx::Font>();
    };
    EXPECT_EQ(fontAt(0), value);  // "7"
    EXPECT_EQ(fontAt(2), unit);   // "hr"
    EXPECT_EQ(fontAt(5), value);  // "30"
    EXPECT_EQ(fontAt(8), unit);   // "min"
    // An absent duration gives empty text, unlike a duration of zero, which reads "0 min".
    EXPECT_TRUE(PVTimePeriodStringWithFonts(value, unit, std::nullopt, 0).string().empty());
}

TEST(PVHourMinuteDateFormatter, WritesTheClockOfItsZone) {
    const base::Date noonUTC = *base::Date::fromISO8601("2024-03-20T12:00:00Z");
    // Tokyo is nine hours ahead of UTC all year, so noon UTC is 21:00 there. The space before PM
    // is U+202F, a narrow no-break space, and a plain space would not match.
    EXPECT_EQ(PVHourMinuteDateFormatterWithTimeZone(*base::TimeZone::named("Asia/Tokyo"))
                  ->stringFromDate(noonUTC),
              "9:00\u202fPM");
    EXPECT_EQ(PVHourMinuteDateFormatterWithTimeZone(base::TimeZone::gmt())->stringFromDate(noonUTC),
              "12:00\u202fPM");
}

}  // namespace
}  // namespace healthui
