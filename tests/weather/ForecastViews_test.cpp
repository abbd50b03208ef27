// The forecast views: the compass, which belt entries draw as night, the
// chance texts, the belt's end padding, the shared temperature texts, the
// belt's entries from the parser, and the day rows' stacking and names.

#include <gtest/gtest.h>

#include "CardinalDirection.h"
#include "CollectionView Cells/HourlyForecastCell.h"
#include "CollectionView Cells/HourlyScrollerBeltView.h"
#include "XEDayForecastView.h"
#include "base/Make.h"
#include "support/CityViewFixture.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"
#include "weatherui/XEHourlyForecastParser.h"

namespace {

using weather_testing::CityViewFixture;
using weatherui::XEHourlyForecastEntry;

// Sixteen sectors of 22.5 degrees, with sector 0 running from 348.75 up to but not including
// 11.25. A lower edge belongs to the sector it opens, so 11.25 is already 1 and 348.75 is already
// 0. Angles outside one turn wrap first: -400 becomes 320, and (320 + 11.25) / 22.5 = 14.7 gives
// sector 14.
TEST(CardinalDirection, SectorsOfTwentyTwoAndAHalfDegreesCentredOnNorth) {
    struct Case {
        double degrees;
        int64_t sector;
    } cases[] = {{0, 0},   {11.2, 0}, {11.25, 1}, {180, 8},    {348.75, 0}, {359, 0},
                 {720, 0}, {-5, 0},   {-20, 15},  {-11.3, 15}, {-400, 14},  {250, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(CardinalDirectionFromAngle(c.degrees), c.sector) << c.degrees;
}

class ForecastViews : public CityViewFixture {};

// The words need the fixture's string tables, which is why this is a TEST_F while the angle test
// above is not. Indices just outside 0 to 15 give an empty string and do not wrap round.
TEST_F(ForecastViews, CompassWordsComeFromTheTableAndOnlyForSixteenSectors) {
    EXPECT_EQ(CardinalDirectionStringForIndex(0), "N");
    EXPECT_EQ(CardinalDirectionStringForIndex(15), "NNW");
    EXPECT_EQ(CardinalDirectionStringForIndex(-1), "");
    EXPECT_EQ(CardinalDirectionStringForIndex(16), "");
}

TEST(HourlyScrollerBeltView, HourIconsFollowTheSunTimes) {
    // The entry keeps its default eventType, which has to count as an ordinary hour for the sun
    // times to decide.
    auto hour = [](const char* time) {
        XEHourlyForecastEntry entry;
        entry.time = time;
        return entry;
    };
    // Sun times are hours and minutes read as one number, so 645 is 06:45. Both ends are
    // exclusive: 06:45 itself is still night and 19:30 is night again. With 2200/600 the sunrise
    // number is the larger one, so day runs over midnight: 23:00 and 05:00 are day, 12:00 is
    // night.
    struct Case {
        const char* time;
        int64_t sunrise, sunset;
        bool day;
    } cases[] = {{"06:45", 645, 1930, false}, {"06:46", 645, 1930, true},
                 {"19:30", 645, 1930, false}, {"23:00", 2200, 600, true},
                 {"05:00", 2200, 600, true},  {"12:00", 2200, 600, false},
                 {"03:00", 0, 0, true}};
    // The view's flag is passed as false throughout, so a true result can come only from the sun
    // times.
    for (const auto& c : cases)
        EXPECT_EQ(HourlyScrollerBeltView::isDayForEntry(hour(c.time), c.sunrise, c.sunset, false),
                  c.day)
            << c.time << " " << c.sunrise << "/" << c.sunset;
    // Other entries follow the view's own day flag.
    XEHourlyForecastEntry now;
    now.eventType = 3;
    EXPECT_TRUE(HourlyScrollerBeltView::isDayForEntry(now, 645, 1930, true));
    EXPECT_FALSE(HourlyScrollerBeltView::isDayForEntry(now, 645, 1930, false));
}

TEST_F(ForecastViews, ChancesShowInStepsOfTenPercent) {
    auto cell = base::make<HourlyForecastCell>();
    struct Case {
        double fraction;
        const char* text;
    } cases[] = {{0.36, "40%"}, {0.34, "30%"}, {0.35, "40%"}, {0, "0%"}, {-1, " "}};
    for (const auto& c : cases) {
        cell->setPrecipitation(c.fraction);
        EXPECT_EQ(cell->percentChanceLabel()->text(), c.text) << c.fraction;
    }
}

TEST_F(ForecastViews, TheBeltsEndsAlignWithThePagePadding) {
    auto belt = base::make<HourlyScrollerBeltView>();
    hostWindow->addSubview(belt);
    belt->setFrame({0, 0, 390, 120});
    XEWeatherCityViewLayoutOptions options;  // edge padding 20
    belt->setLayoutOptions(options);
    XEHourlyForecastEntry entry;
    entry.eventType = 0;
    entry.time = "13:00";
    entry.temperature = weather::KFTemperature{20};

    // A lone entry is both first and last, and it counts as first: it gets the left inset but no
    // right one.
    belt->setForecasts({entry});
    belt->layoutIfNeeded();
    ASSERT_EQ(belt->cells().size(), 1u);
    auto inset = belt->cells()[0]->contentInset();
    EXPECT_GT(inset.left, 0);
    EXPECT_EQ(inset.right, 0);
    // Kept for the check below that the first cell's width does not depend on how many entries
    // follow it.
    double firstWidth = belt->cellSizeAtIndex(0).width;

    // With three entries the padding is split between the ends: left on the first, right on the
    // last, none on the middle one.
    belt->setForecasts({entry, entry, entry});
    belt->layoutIfNeeded();
    EXPECT_EQ(belt->cells()[0]->contentInset().right, 0);
    EXPECT_GT(belt->cells()[2]->contentInset().right, 0);
    EXPECT_EQ(belt->cells()[2]->contentInset().left, 0);
    EXPECT_EQ(belt->cells()[1]->contentInset(), gfx::EdgeInsets());
    EXPECT_EQ(belt->cellSizeAtIndex(0).width, firstWidth);
    // Inner entries share the sample width.
    EXPECT_EQ(belt->cellSizeAtIndex(1).width, belt->cellSizeWithForecast(entry).width);
}

// The second text of a cell depends on the entry: a sun event shows its forecastDetail, not bold,
// and an hour shows its formatted temperature.
TEST_F(ForecastViews, SunEventsShowTheirTitleUnderTheTime) {
    auto belt = base::make<HourlyScrollerBeltView>();
    hostWindow->addSubview(belt);
    belt->setFrame({0, 0, 390, 120});
    XEHourlyForecastEntry hour;
    hour.eventType = 0;
    hour.time = "06:00";
    hour.temperature = weather::KFTemperature{12};
    XEHourlyForecastEntry sunrise;
    sunrise.eventType = 1;
    sunrise.time = "06:45";
    sunrise.forecastDetail = "Sunrise";
    belt->setForecasts({hour, sunrise});
    belt->layoutIfNeeded();
    ASSERT_EQ(belt->cells().size(), 2u);
    EXPECT_EQ(belt->cells()[1]->time(), "06:45");
    EXPECT_EQ(belt->cells()[1]->detail(), "Sunrise");
    EXPECT_FALSE(belt->cells()[1]->hasBoldDetail());
    EXPECT_EQ(belt->cells()[0]->detail(), "12\u00B0");
}

TEST_F(ForecastViews, TemperatureTextsAreKeyedByTheShownValue) {
    auto belt = base::make<HourlyScrollerBeltView>();
    // The cache is static and shared between belts, so texts stored by earlier tests must go
    // before the keys are checked.
    HourlyScrollerBeltView::clearCaches();
    EXPECT_EQ(belt->formattedTemperatureForTemperature(weather::KFTemperature{20.2}), "20\u00B0");
    // 20.2 and 20.7 share the whole part 20 but show different numbers. A key cut down to the
    // whole part would return the stored 20 here, so the key must be the rounded value.
    EXPECT_EQ(belt->formattedTemperatureForTemperature(weather::KFTemperature{20.7}), "21\u00B0");
    EXPECT_EQ(belt->formattedTemperatureForTemperature(weather::KFTemperature{20.2}), "20\u00B0");
    // Rounding -0.3 must not leave a minus sign on the zero.
    EXPECT_EQ(belt->formattedTemperatureForTemperature(weather::KFTemperature{-0.3}), "0\u00B0");
    EXPECT_EQ(belt->formattedTemperatureForTemperature(std::nullopt), std::nullopt);
}

// The event titles come from the string tables, which the fixture loads.
TEST_F(ForecastViews, TheParserGivesNowThenTheHoursWithTheSunEventsBetween) {
    std::vector<weather::CityHourlyForecast> hours;
    for (int64_t h = 5; h < 10; ++h)
        hours.push_back({h, (h < 10 ? "0" : "") + std::to_string(h) + ":00",
                         weather::KFTemperature{static_cast<double>(h)}, 26, 30});
    // Hour 5 is passed as the current one, so Now takes the place of 05:00 and carries the
    // separate temperature 4, not that hour's 5. Sunrise at 645 falls between 06:00 and 07:00.
    // Sunset at 1930 lies after the last hour, 09:00, and adds no entry.
    auto entries = weatherui::XEHourlyForecastParser::parseForecasts(
        hours, weather::KFTemperature{4}, 5, 26, 645, 1930);
    std::vector<std::string> times;
    for (const auto& e : entries)
        times.push_back(std::to_string(e.eventType) + " " + e.time);
    EXPECT_EQ(times, (std::vector<std::string>{"3 Now", "0 06:00", "1 06:45", "0 07:00", "0 08:00",
                                               "0 09:00"}));
    EXPECT_EQ(entries[0].temperature, weather::KFTemperature{4});
    EXPECT_EQ(entries[2].forecastDetail, "Sunrise");
    // Without hours there is not even a Now entry.
    EXPECT_TRUE(weatherui::XEHourlyForecastParser::parseForecasts({}, {}, 0, 0, 0, 0).empty());
}

TEST_F(ForecastViews, OnlyTheTodayRowStacksWhenNarrow) {
    auto today = base::make<XEDayForecastView>(true);
    auto day = base::make<XEDayForecastView>(false);
    weather::CityDayForecast forecast{4, weather::KFTemperature{21}, weather::KFTemperature{-12},
                                      26};
    for (const auto& row : {today, day}) {
        hostWindow->addSubview(row);
        row->setForecast(forecast, weather::KFTemperatureUnitCelsius);
        row->sizeToFitWidth(350);
        EXPECT_FALSE(row->isStacked());
    }
    // Read before the row is narrowed, since the next call replaces the frame.
    double oneLine = today->frame().size.height;
    today->sizeToFitWidth(120);
    day->sizeToFitWidth(120);
    EXPECT_TRUE(today->isStacked());
    EXPECT_GT(today->frame().size.height, oneLine);
    EXPECT_FALSE(day->isStacked());
    // The baselines are compared after a layout pass, once the labels have their stacked places.
    // Two different baselines show that the texts really stand on two lines.
    today->layoutIfNeeded();
    EXPECT_GT(today->lastBaselineOffsetFromTop(), today->firstBaselineOffsetFromTop());
}

// Weekday 4 is Wednesday, so the numbering starts with Sunday as 1. The short name begins with the
// accessibility sizes: the largest ordinary size still shows the full word.
TEST_F(ForecastViews, LargeTextSizesUseShortWeekdayNames) {
    weather::CityDayForecast wednesday{4, weather::KFTemperature{21}, weather::KFTemperature{12},
                                       26};
    struct Case {
        gfx::ContentSizeCategory category;
        const char* name;
    } cases[] = {{gfx::ContentSizeCategory::Large, "Wednesday"},
                 {gfx::ContentSizeCategory::ExtraExtraExtraLarge, "Wednesday"},
                 {gfx::ContentSizeCategory::AccessibilityMedium, "Wed"}};
    for (const auto& c : cases) {
        auto row = base::make<XEDayForecastView>(false);
        // The size is set before the row joins the window and gets its forecast, so the name is
        // chosen under it from the start.
        row->setOverrideTraitCollection(
            ui::TraitCollection::withPreferredContentSizeCategory(c.category));
        hostWindow->addSubview(row);
        row->setForecast(wednesday, weather::KFTemperatureUnitCelsius);
        EXPECT_EQ(row->dayNameLabel()->text(), c.name);
    }
}

TEST_F(ForecastViews, HighsLineUpWhateverTheLowsWidth) {
    auto view = pageView(cityWith(weatherData()));
    // Negative means no row has been measured yet. After that a row is compared with the one just
    // before it, within half a point.
    double trailing = -1;
    for (const auto& row : view->dayForecastViews()) {
        double edge = row->highTempLabel()->frame().maxX();
        if (trailing >= 0) {
            EXPECT_NEAR(edge, trailing, 0.5);
        }
        trailing = edge;
    }
}

}  // namespace
