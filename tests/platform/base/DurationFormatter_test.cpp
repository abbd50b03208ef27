/*
 * Checks how a number of seconds is split into allowed units, rounded and written in each style,
 * locale and zero-handling mode. The tests all go through one helper that builds a fresh formatter
 * and turns a missing text into a marker, so tables can compare plain strings. The units are bit
 * flags joined with |, and their choice decides both the split and the smallest unit that is
 * rounded to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/DurationFormatter.h"

namespace {

using base::CalendarUnit;
using base::DurationFormatter;
using base::Locale;
using Style = DurationFormatter::UnitsStyle;

constexpr CalendarUnit kHoursMinutes = CalendarUnit::Hour | CalendarUnit::Minute;
constexpr CalendarUnit kHMS = CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;

// Applies every option on each call, so the default arguments stand for default zero handling and,
// with a maximum of 0, no limit on the number of units.
std::string format(double seconds,
                   Style style,
                   CalendarUnit units,
                   const char* locale = "en_US",
                   uint32_t zeros = DurationFormatter::ZeroDefault,
                   int maximumUnits = 0) {
    DurationFormatter formatter;
    formatter.setLocale(Locale(locale));
    formatter.setUnitsStyle(style);
    formatter.setAllowedUnits(units);
    formatter.setZeroFormattingBehavior(zeros);
    formatter.setMaximumUnitCount(maximumUnits);
    // The marker keeps "no text at all" apart from an empty text, which would show up as "".
    return formatter.stringFromTimeInterval(seconds).value_or("<none>");
}

TEST(DurationFormatter, BriefHoursAndMinutes) {
    // The smallest allowed unit is the minute, so 3900 s is 65 minutes or 1hr 5min. A negative
    // value carries one sign in front of the whole text, not one for each unit.
    struct Case {
        double seconds;
        const char* locale;
        const char* text;
    } cases[] = {
        {3900, "en_US", "1hr 5min"},
        {3600, "en_US", "1hr"},
        {300, "en_US", "5min"},
        {0, "en_US", "0min"},
        {29, "en_US", "0min"},  // rounds to the nearest minute
        {30, "en_US", "1min"},
        {3599.5, "en_US", "1hr"},  // rounding carries into the hour
        {27000, "en_US", "7hr 30min"},
        {100 * 3600 + 60, "en_US", "100hr 1min"},  // no day unit allowed: hours grow
        {-3900, "en_US", "-1hr 5min"},
        {3900, "fr_FR", "1h 5min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(c.seconds, Style::Brief, kHoursMinutes, c.locale), c.text)
            << c.seconds << " " << c.locale;
    }
}

TEST(DurationFormatter, Styles) {
    // Positional keeps at least two fields, so 5 s is 0:05 under hours, minutes and seconds, while
    // the worded styles drop a zero unit and 3600 s is just 1 hour. The value 90061 is 86400 +
    // 3600 + 60 + 1, one of each unit.
    struct Case {
        Style style;
        double seconds;
        CalendarUnit units;
        const char* text;
    } cases[] = {
        {Style::Positional, 3900, kHoursMinutes, "1:05"},
        {Style::Positional, 3905, kHMS, "1:05:05"},
        {Style::Positional, 65, kHMS, "1:05"},
        {Style::Positional, 5, kHMS, "0:05"},
        {Style::Positional, 0, kHMS, "0:00"},
        {Style::Positional, -65, kHMS, "-1:05"},
        {Style::Abbreviated, 3900, kHoursMinutes, "1h 5m"},
        {Style::Short, 3900, kHoursMinutes, "1 hr, 5 min"},
        {Style::Full, 3900, kHoursMinutes, "1 hour, 5 minutes"},
        {Style::Full, 3600, kHoursMinutes, "1 hour"},
        {Style::SpellOut, 3900, kHoursMinutes, "one hour, five minutes"},
        {Style::Full, 90061, CalendarUnit::Day | kHMS, "1 day, 1 hour, 1 minute, 1 second"},
        {Style::Short, 2 * 604800 + 86400, CalendarUnit::WeekOfMonth | CalendarUnit::Day,
         "2 wks, 1 day"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(c.seconds, c.style, c.units), c.text)
            << static_cast<int>(c.style) << " " << c.seconds;
    }
}

TEST(DurationFormatter, ZerosAndUnitLimits) {
    using F = DurationFormatter;
    // The zero options are flags too: dropping leading and trailing zeros together still keeps a
    // zero in the middle, as in 1h 0m 5s. A unit limit rounds at the last unit kept: 5399 s is
    // just under 1.5 hours and gives 1h, 5400 s is exactly 1.5 and gives 2h.
    struct Case {
        const char* label;
        double seconds;
        Style style;
        uint32_t zeros;
        int maximumUnits;
        const char* text;
    } cases[] = {
        {"pad", 300, Style::Positional, F::ZeroPad, 0, "0:05:00"},
        {"pad labeled", 3600, Style::Abbreviated, F::ZeroPad, 0, "1h 0m 0s"},
        {"keep middle", 3605, Style::Abbreviated, F::ZeroDropLeading | F::ZeroDropTrailing, 0,
         "1h 0m 5s"},
        {"drop middle", 3605, Style::Abbreviated, F::ZeroDropAll, 0, "1h 5s"},
        {"one unit rounds", 5399, Style::Abbreviated, F::ZeroDefault, 1, "1h"},
        {"one unit rounds up", 5400, Style::Abbreviated, F::ZeroDefault, 1, "2h"},
        {"two units", 3661, Style::Abbreviated, F::ZeroDefault, 2, "1h 1m"},
        {"two units of a small value", 61.4, Style::Abbreviated, F::ZeroDefault, 2, "1m 1s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(c.seconds, c.style, kHMS, "en_US", c.zeros, c.maximumUnits), c.text)
            << c.label;
    }
}

TEST(DurationFormatter, NothingToShow) {
    // A minute cannot be expressed in years and months, and the result is no text rather than a
    // zero.
    EXPECT_EQ(format(60, Style::Brief, CalendarUnit::Year | CalendarUnit::Month), "<none>");
    // Values that are not finite have no units to split into, whatever the style.
    EXPECT_EQ(format(NAN, Style::Brief, kHoursMinutes), "<none>");
    EXPECT_EQ(format(INFINITY, Style::Positional, kHoursMinutes), "<none>");
}

TEST(DurationFormatter, LocaleDigitsAndWords) {
    EXPECT_EQ(format(3900, Style::Full, kHoursMinutes, "de_DE"), "1 Stunde, 5 Minuten");
    // The Arabic text is 1:05 in Arabic-Indic digits, so padding has to use the locale's own zero.
    EXPECT_EQ(format(3900, Style::Positional, kHoursMinutes, "ar_EG"), "\u0661:\u0660\u0665");
}

}  // namespace
