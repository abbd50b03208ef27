/*
 * Pins down the texts the formatting functions give for numbers, durations, heights, dates and
 * units, mostly in en_US and de_DE. Expected strings are compared exactly, down to the kind of
 * space, or searched for pieces where only those matter. The current locale, time zone, clock and
 * main screen are shared by the whole process, so a test that changes one has to put it back
 * before the next test runs. Zones and clocks are held by scoped objects, while locales and the
 * screen are restored by hand on the last line. Later tests count on finding en_US again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Clock.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVHeightNumberFormatter.h"
#include "healthui/PVTimePeriodNumberFormatter.h"
#include "healthui/PVUnitPreferenceController.h"
#include "healthui/PVWorkoutDurationNumberFormatter.h"
#include "support/ScopedTimeZone.h"

namespace healthui {
namespace {

TEST(PVFormatting, SeparatesDurationsIntoTheAskedParts) {
    struct Row {
        double seconds;
        // A bit mask of the parts wanted. A part that was not asked for must come back unset,
        // which is different from zero.
        unsigned parts;
        std::optional<int64_t> days, hours, minutes, seconds_;
    };
    // 90000 s is 25 h. Without the days bit all of it lands in the hours; with it, 86400 s become
    // one day and the 3600 s left over one hour. 3599.6 s rounds to 60 minutes, which has to carry
    // into 1 h 0 min instead of showing as 60.
    const unsigned hm = PVTimeIntervalHours | PVTimeIntervalMinutes;
    const Row rows[] = {
        {5400, hm, {}, 1, 30, {}},
        {90000, hm, {}, 25, 0, {}},  // no days asked: hours pass 23
        {90000, PVTimeIntervalDays | hm, 1, 1, 0, {}},
        {1740, hm, {}, 0, 29, {}},
        {3599.6, hm, {}, 1, 0, {}},  // whole minutes when seconds are not asked
        {3661, hm | PVTimeIntervalSeconds, {}, 1, 1, 1},
        {0, hm, {}, 0, 0, {}},
    };
    for (const auto& row : rows) {
        // Adds the duration to any failure below, as the four comparisons look the same for each
        // row.
        SCOPED_TRACE(row.seconds);
        auto parts = PVSeparateTimeIntervalComponents(row.seconds, row.parts);
        EXPECT_EQ(parts.days, row.days);
        EXPECT_EQ(parts.hours, row.hours);
        EXPECT_EQ(parts.minutes, row.minutes);
        EXPECT_EQ(parts.seconds, row.seconds_);
    }
}

TEST(PVFormatting, FeetAndInchesRoundToTheInch) {
    // 5.9 ft is 70.8 in, which rounds to 71 in, or 5 ft 11 in. Rounding has to come before the
    // split into feet, as the last case shows.
    EXPECT_EQ(PVFormattedFeetAndInches(5.9), "5′ 11″");
    EXPECT_EQ(PVFormattedFeetAndInches(6.0), "6′ 0″");
    EXPECT_EQ(PVFormattedFeetAndInches(5.999), "6′ 0″");  // 71.99 in is 6 ft, not 5 ft 12 in
}

TEST(PVFormatting, TimePeriodsAndTheirRoundingToHours) {
    PVTimePeriodNumberFormatter formatter;
    EXPECT_TRUE(formatter.returnsUnitWithValueForDisplay());
    EXPECT_EQ(formatter.stringFromNumber(5400, nullptr, nullptr), "1 hr 30 min");
    EXPECT_EQ(formatter.stringFromNumber(1740, nullptr, nullptr), "29 min");
    EXPECT_EQ(formatter.stringFromNumber(7200, nullptr, nullptr), "2 hr");
    // With rounding on, 5400 s is 1.5 h and goes up to 2 hr. 1740 s is about 0.48 h and goes down
    // to nothing, which is written in minutes, not as 0 hr.
    formatter.setShouldRoundToHours(true);
    EXPECT_EQ(formatter.stringFromNumber(5400, nullptr, nullptr), "2 hr");
    EXPECT_EQ(formatter.stringFromNumber(1740, nullptr, nullptr), "0 min");
    // A value that is not a number gives no text at all here; the "No Data" wording comes from
    // PVFormattedStringFromValue.
    EXPECT_EQ(formatter.stringFromNumber(NAN, nullptr, nullptr), std::nullopt);
}

TEST(PVFormatting, HeightsInFeetOrInTheirPrecision) {
    auto height = PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(3);
    PVUnitPreferenceController units(nullptr);  // en_US: feet
    // An assertion, not an expectation: the texts below make sense only when the preferred unit is
    // feet, so the test stops here otherwise.
    ASSERT_EQ(units.unitForDisplayType(*height), health::PVUnit::footUnit());
    auto shared = PVHeightNumberFormatter::sharedFormatter();
    // Compares pointers: two calls must hand out the same formatter.
    EXPECT_EQ(shared, PVHeightNumberFormatter::sharedFormatter());
    EXPECT_EQ(shared->stringFromNumber(5.9, height.get(), &units), "5′ 11″");
    // Through the display type's own formatter too.
    EXPECT_EQ(PVFormattedStringFromValue(5.9, height.get(), &units, true, nullptr), "5′ 11″");
}

TEST(PVFormatting, ValuesFollowTheDisplayTypesPrecision) {
    auto controller = PVDisplayTypeController::sharedInstance();
    PVUnitPreferenceController units(nullptr);
    auto weight = controller->displayTypeWithIdentifier(22);  // one digit
    auto steps = controller->displayTypeWithIdentifier(85);   // whole numbers
    EXPECT_EQ(PVFormattedStringFromValue(72.46, weight.get(), &units, true, nullptr), "72.5");
    EXPECT_EQ(PVFormattedStringFromValue(12345.6, steps.get(), &units, true, nullptr), "12,346");
    // With the fourth argument false the type's precision is not applied: the same whole-number
    // type that rounds 12345.6 to 12,346 now keeps all three decimals, while the grouping stays.
    EXPECT_EQ(PVFormattedStringFromValue(12345.678, steps.get(), &units, false, nullptr),
              "12,345.678");
    EXPECT_EQ(PVFormattedStringFromValue(NAN, steps.get(), &units, true, nullptr), "No Data");
    EXPECT_EQ(PVLocalizedNoDataString(), "No Data");
}

TEST(PVFormatting, GermanNumbersUseTheDecimalComma) {
    // The locale is global. A failed EXPECT does not leave the test, so the restoring line at the
    // end still runs; an ASSERT between the two could skip it and leave German texts to later
    // tests.
    base::Locale::setCurrent(base::Locale("de_DE"));
    auto weight = PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(22);
    PVUnitPreferenceController units(nullptr);
    EXPECT_EQ(PVFormattedStringFromValue(1072.46, weight.get(), &units, true, nullptr), "1.072,5");
    base::Locale::setCurrent(base::Locale("en_US"));
}

TEST(PVFormatting, DatesByTemplateNumberInTwoLocales) {
    // No zone is set in this test, so the rows with a time of day hold only while the current zone
    // has the same offset as UTC.
    const base::Date date = *base::Date::fromISO8601("2020-03-15T15:04:00Z");  // a Sunday
    struct Row {
        int64_t number;
        const char* en;
        const char* de;
    };
    // ICU puts a narrow no-break space before the day period.
    const Row rows[] = {
        {0, "March", "März"},
        {1, "Mar", "Mär"},
        {3, "2020", "2020"},
        {4, "March 2020", "März 2020"},
        {5, "Mar 2020", "März 2020"},
        {6, "Mar 15", "15. März"},
        {7, "2020", "2020"},
        {8, "Mar 15, 2020", "15. März 2020"},
        {9, "Sun, Mar 15", "So., 15. März"},
        {14, "3\u202FPM", "15 Uhr"},
        {17, "3:04\u202FPM", "15:04"},
        {18, "Sunday, March 15", "Sonntag, 15. März"},
        {23, "March 15, 2020", "15. März 2020"},
    };
    for (const char* locale : {"en_US", "de_DE"}) {
        base::Locale::setCurrent(base::Locale(locale));
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(row.number));
            auto text = PVLocalizedStringForDateAndTemplate(date, row.number);
            // The result is an optional. Comparing it whole with a string makes a missing text
            // fail this row without dereferencing an empty value.
            EXPECT_EQ(text, std::string(std::string(locale) == "en_US" ? row.en : row.de));
        }
        // Titles that set the month and the year apart find both inside template 4.
        auto both = PVLocalizedStringForDateAndTemplate(date, 4).value_or("");
        // The search is for the exact text of templates 0 and 3, so the month must have the same
        // form in both: "März" is found in "März 2020", but an abbreviation would not be found if
        // template 4 spelled the month out differently.
        EXPECT_NE(both.find(*PVLocalizedStringForDateAndTemplate(date, 0)), std::string::npos);
        EXPECT_NE(both.find(*PVLocalizedStringForDateAndTemplate(date, 3)), std::string::npos);
    }
    base::Locale::setCurrent(base::Locale("en_US"));
    // Numbers without a template, the negative one included, give no text and do not fall back to
    // some other format.
    for (int64_t number : {2, 10, 24, -1})
        EXPECT_EQ(PVLocalizedStringForDateAndTemplate(date, number), std::nullopt) << number;
}

TEST(PVFormatting, ListDatesAndJoinedPiecesFollowTheLocale) {
    testing_support::ScopedTimeZone zone{"UTC"};
    const base::Date date = *base::Date::fromISO8601("2020-03-15T15:04:00Z");
    base::Locale::setCurrent(base::Locale("en_US"));
    const std::string english = PVFormattedStringForDate(date);
    // Only the date and the time are looked for, which leaves open how the locale joins them and
    // which space stands before the day period.
    EXPECT_NE(english.find("Mar 15, 2020"), std::string::npos) << english;
    EXPECT_NE(english.find("3:04"), std::string::npos) << english;
    EXPECT_EQ(PVUIJoinStringsForLocale({"4.5", " ", "U"}), "4.5 U");
    base::Locale::setCurrent(base::Locale("de_DE"));
    const std::string german = PVFormattedStringForDate(date);
    EXPECT_NE(german.find("15:04"), std::string::npos) << german;
    base::Locale::setCurrent(base::Locale("ar_EG"));
    // In a right-to-left locale the pieces are joined in reverse order. An empty list gives an
    // empty string in any order.
    EXPECT_EQ(PVUIJoinStringsForLocale({"a", "b", "c"}), "cba");
    EXPECT_EQ(PVUIJoinStringsForLocale({}), "");
    base::Locale::setCurrent(base::Locale("en_US"));
}

TEST(PVFormatting, HourMinuteFormattersWriteTheirOwnZone) {
    testing_support::ScopedTimeZone zone{"UTC"};
    const base::Date date = *base::Date::fromISO8601("2024-03-20T06:30:00Z");
    struct Row {
        const char* locale;
        const char* zone;
        const char* expected;
    };
    // At 06:30 UTC on this day New York already has summer time, four hours behind, and reads
    // 2:30. Tokyo is nine hours ahead and reads 15:30, written with a day period in English and in
    // 24 hours in German.
    const Row rows[] = {
        {"en_US", "America/New_York", "2:30\u202fAM"},
        {"en_US", "Asia/Tokyo", "3:30\u202fPM"},
        {"de_DE", "Asia/Tokyo", "15:30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.zone);
        base::Locale::setCurrent(base::Locale(row.locale));
        EXPECT_EQ(PVHourMinuteDateFormatterWithTimeZone(*base::TimeZone::named(row.zone))
                      ->stringFromDate(date),
                  row.expected);
    }
    // The zone belongs to the formatter alone. Were it set by switching the current zone, other
    // date texts would shift with it.
    EXPECT_EQ(base::TimeZone::current().identifier(), "UTC") << "the current zone is left alone";
    base::Locale::setCurrent(base::Locale("en_US"));
}

TEST(PVFormatting, WorkoutDurationsReadLikeAStopwatch) {
    base::Locale::setCurrent(base::Locale("en_US"));
    const PVWorkoutDurationNumberFormatter formatter;
    // Minutes stand unpadded until there are hours before them: 630 s is 10:30, but 3900 s is
    // 1:05:00. 59.6 s rounds to 60 s and carries into 1:00 instead of showing 0:60.
    const std::pair<double, const char*> rows[] = {
        {3900, "1:05:00"}, {630, "10:30"}, {59.6, "1:00"}, {0, "0:00"}, {36005, "10:00:05"}};
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(formatter.stringFromNumber(seconds, nullptr, nullptr), text) << seconds;
    // A negative duration or one that is not a number has no stopwatch reading, while zero has
    // one, 0:00.
    EXPECT_EQ(formatter.stringFromNumber(-1, nullptr, nullptr), std::nullopt);
    EXPECT_EQ(formatter.stringFromNumber(std::nan(""), nullptr, nullptr), std::nullopt);
}

TEST(PVFormatting, DaysShowTheirYearOnlyBeforeThisYearAndCountsTheirGrouping) {
    testing_support::ScopedTimeZone zone{"UTC"};
    // "This year" is taken from the clock, so it is fixed at 2024. Without that, the row for 15
    // March 2024 would gain a year once 2024 is over.
    base::ScopedManualClock clock(*base::Date::fromISO8601("2024-03-20T14:00:00Z"));
    base::Locale::setCurrent(base::Locale("en_US"));
    // This one reference is used again after the switch to German below, so the object behind it
    // must follow the current locale at each call and not keep the one it first saw.
    const auto& days = PVPriorYearsDateFormatterNoTime();
    EXPECT_EQ(days.stringFromDate(*base::Date::fromISO8601("2024-03-15T23:59:00Z")), "Mar 15");
    EXPECT_EQ(days.stringFromDate(*base::Date::fromISO8601("2023-12-31T10:00:00Z")),
              "Dec 31, 2023");
    EXPECT_EQ(PVLocalizedStringForNumberWithTemplate(1234, 1), "1,234");
    base::Locale::setCurrent(base::Locale("de_DE"));
    EXPECT_EQ(days.stringFromDate(*base::Date::fromISO8601("2023-12-31T10:00:00Z")),
              "31. Dez. 2023");
    EXPECT_EQ(PVLocalizedStringForNumberWithTemplate(1234, 1), "1.234");
    base::Locale::setCurrent(base::Locale("en_US"));
}

TEST(PVFormatting, TemplateFormattersAreSharedUntilLocaleOrZoneChange) {
    const base::Date date = *base::Date::fromISO8601("2020-03-15T23:30:00Z");
    base::Locale::setCurrent(base::Locale("en_US"));
    const auto first = PVDateFormatterFromTemplate(17);
    // Stops the test before a null formatter is used as the yardstick for the comparisons that
    // follow.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PVDateFormatterFromTemplate(17), first);
    EXPECT_NE(PVDateFormatterFromTemplate(6), first);
    // An unknown number gives a null formatter, in step with the missing text
    // PVLocalizedStringForDateAndTemplate returns for the same number.
    EXPECT_EQ(PVDateFormatterFromTemplate(2), nullptr);

    // Another language or zone never reuses the old formatter's texts.
    base::Locale::setCurrent(base::Locale("de_DE"));
    EXPECT_EQ(PVDateFormatterFromTemplate(17)->stringFromDate(date).find("PM"), std::string::npos);
    {
        // 23:30 UTC on the 15th is 08:30 on the 16th in Tokyo. A formatter kept from the zone
        // before would still say 15. The inner block ends this zone before the next check.
        testing_support::ScopedTimeZone zone("Asia/Tokyo");
        EXPECT_EQ(PVDateFormatterFromTemplate(6)->stringFromDate(date), "16. März");
    }
    // Back in the earlier zone, the shared formatter and the direct function must agree again, so
    // the one made for Tokyo must not be reused.
    EXPECT_EQ(PVDateFormatterFromTemplate(6)->stringFromDate(date),
              PVLocalizedStringForDateAndTemplate(date, 6));
    base::Locale::setCurrent(base::Locale("en_US"));
    EXPECT_EQ(PVDateFormatterFromTemplate(6)->locale().identifier(), "en_US");
}

TEST(PVFormatting, LastUpdatedTextNamesTodayAndYesterday) {
    // Today and yesterday are judged against this clock and by calendar day, not by elapsed hours:
    // 23:59 on the 14th is under 19 hours back and still reads "Yesterday". Older dates drop the
    // time.
    base::ScopedManualClock clock(*base::Date::fromISO8601("2020-03-15T18:00:00Z"));
    auto cache = base::make<PVDateCache>();
    EXPECT_EQ(PVLastUpdatedText(*base::Date::fromISO8601("2020-03-15T09:30:00Z"), *cache),
              "Today, 9:30\u202FAM");
    EXPECT_EQ(PVLastUpdatedText(*base::Date::fromISO8601("2020-03-14T23:59:00Z"), *cache),
              "Yesterday, 11:59\u202FPM");
    EXPECT_EQ(PVLastUpdatedText(*base::Date::fromISO8601("2020-03-01T08:00:00Z"), *cache), "Mar 1");
}

// The period of a context strip's item by time scope and options.
TEST(PVFormatting, LastUpdatedIntervalTextByScopeAndOptions) {
    base::ScopedManualClock clock(*base::Date::fromISO8601("2020-03-15T18:00:00Z"));
    auto cache = base::make<PVDateCache>();
    const auto at = [](const char* iso) { return *base::Date::fromISO8601(iso); };
    const base::DateInterval today(at("2020-03-15T00:00:00Z"), at("2020-03-16T00:00:00Z"));
    // The hour lies on the day before the clock's, so its relative name is "Yesterday", while the
    // day interval above gives "Today".
    const base::DateInterval hour(at("2020-03-14T09:00:00Z"), at("2020-03-14T10:00:00Z"));
    // Intervals end at the first moment that is no longer part of them. This week ends at midnight
    // on the 15th, so its last day shown is the 14th.
    const base::DateInterval week(at("2020-03-08T00:00:00Z"), at("2020-03-15T00:00:00Z"));
    const base::DateInterval month(at("2020-03-01T00:00:00Z"), at("2020-04-01T00:00:00Z"));
    const base::DateInterval year(at("2020-01-01T00:00:00Z"), at("2021-01-01T00:00:00Z"));
    struct Case {
        const char* name;
        base::DateInterval interval;
        int64_t scope;
        // As the rows show, the value 2 brings in the relative day names, and adding 1 to it drops
        // the hours: the same hour reads "Yesterday, 9:00 – 10:00 AM" with 2 and just "Yesterday"
        // with 3.
        uint64_t options;
        const char* expected;
    };
    // The expected ranges hold thin spaces round an en dash and a narrow no-break space before the
    // day period. Plain spaces look the same on screen but fail the comparison.
    const Case cases[] = {
        {"year", year, 0, 0, "2020"},
        {"month", month, 1, 0, "Mar 2020"},
        {"week ends the day before its end", week, 2, 0, "Mar 8\u2009\u2013\u200914, 2020"},
        {"day, plain", today, 3, 0, "Mar 15, 2020"},
        {"day, relative", today, 3, 2, "Today"},
        {"day only, relative", today, 3, 3, "Today"},
        {"hour, relative", hour, 4, 2, "Yesterday, 9:00\u2009\u2013\u200910:00\u202FAM"},
        {"hour, day only", hour, 4, 3, "Yesterday"},
        {"hour, plain", hour, 4, 0, "Mar 14, 2020, 9:00\u2009\u2013\u200910:00\u202FAM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PVLastUpdatedIntervalText(c.interval, c.scope, *cache, c.options), c.expected)
            << c.name;
}

TEST(PVFormatting, SpacingAndImagePrefixes) {
    // The gap is a single character whose "kern" attribute holds the width, so the spacing takes
    // up one index in the string, whatever its size.
    auto space = pv_attributedStringForSpacing(2);
    EXPECT_EQ(space.length(), 1);
    const auto* kern = space.attributesAtIndex(0).find("kern")->second.value();
    ASSERT_NE(kern, nullptr);
    EXPECT_DOUBLE_EQ(kern->asDouble(), 2);
    // With a null image there is nothing to put in front, and the text comes back without a
    // placeholder or extra space.
    auto plain = pv_attributedStringPrefixedWithImage(base::AttributedString("x"), nullptr, 0, 0);
    EXPECT_EQ(plain.string(), "x");
}

}  // namespace
}  // namespace healthui

#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/views/Screen.h"

namespace healthui {
namespace {

TEST(PVUIFonts, FollowTheScreensTextSize) {
    // Kept so that the last line can put it back; otherwise later tests would draw and measure
    // with this test's screen.
    auto previous = ui::Screen::main();
    auto device = ui::Screen::deviceNamed("390x844");
    // Comes before the main screen is replaced, so leaving the test here changes nothing global.
    ASSERT_TRUE(device);
    auto screen = std::make_shared<ui::Screen>(*device);
    ui::Screen::setMain(screen);
    EXPECT_DOUBLE_EQ(PVUIOnePixel(), 1.0 / screen->scale());
    // Fixes the starting point: the new screen's text size is at most this category, so large-text
    // layouts stay off.
    EXPECT_FALSE(PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(
        gfx::ContentSizeCategory::ExtraExtraExtraLarge));
    // The expected size is asked for with the application's current category, so the check is that
    // the font follows that category, not that it has one certain size.
    EXPECT_EQ(pv_preferredFontForTextStyle(gfx::TextStyle::Body).pointSize(),
              gfx::Font::preferredSize(gfx::TextStyle::Body, PVUIApplicationContentSizeCategory()));
    ui::Screen::setMain(previous);
}

}  // namespace
}  // namespace healthui

namespace healthui {
namespace {

TEST(PVFormatting, ListValuesNameTheirUnitOnlyWhereTheFormatterWritesIt) {
    base::Locale::setCurrent(base::Locale("en_US"));
    auto controller = PVDisplayTypeController::sharedInstance();
    PVUnitPreferenceController units(nullptr);
    auto heartRate = controller->displayTypeWithIdentifier(6);
    // A list names the heart rate's unit in its title, so its values go bare.
    EXPECT_FALSE(
        PVFormatterIncludesUnitForDisplayTypeInContext(*heartRate, units, PVFormattingContextList));
    // The same value and display type are formatted twice, and only the context differs. The unit
    // here depends on the context, and the predicate above must agree with the text.
    EXPECT_EQ(PVFormattedStringFromValueForContext(72, heartRate.get(), &units, nullptr,
                                                   PVFormattingContextList),
              "72");
    // Elsewhere the value carries it.
    EXPECT_EQ(PVFormattedStringFromValueForContext(72, heartRate.get(), &units, nullptr,
                                                   PVFormattingContextDefault),
              PVUIJoinStringsForLocale(
                  {"72", " ",
                   units.localizedDisplayNameForUnit(*units.unitForDisplayType(*heartRate), 72,
                                                     heartRate.get())}));
    // Durations write their own units, in either context, never twice.
    auto mindful = controller->displayTypeWithIdentifier(90);
    EXPECT_TRUE(
        PVFormatterIncludesUnitForDisplayTypeInContext(*mindful, units, PVFormattingContextList));
    // The formatter's own text is the whole answer in both contexts. Appending a unit in the
    // default context would name it twice.
    for (int64_t context : {PVFormattingContextList, PVFormattingContextDefault})
        EXPECT_EQ(
            PVFormattedStringFromValueForContext(600, mindful.get(), &units, nullptr, context),
            PVTimePeriodNumberFormatter().stringFromNumber(600, mindful.get(), &units));
    // The missing-value text stands alone: no unit follows it, even in the context that adds one
    // to numbers.
    EXPECT_EQ(PVFormattedStringFromValueForContext(NAN, heartRate.get(), &units, nullptr,
                                                   PVFormattingContextDefault),
              PVLocalizedNoDataString());
}

}  // namespace
}  // namespace healthui
