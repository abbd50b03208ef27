// What the city view shows from its city: day rows (and what a reused view
// hides), the details grid's lines, titles and emptying, the condition line,
// the digits' size, the card's clock and the stacked card's rules.

#include <gtest/gtest.h>

#include "CollectionView Cells/HourlyScrollerBeltView.h"
#include "XECityDetailsView.h"
#include "XEDayForecastView.h"
#include "XEWeatherCardView.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedText.h"
#include "support/CityViewFixture.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutItem.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"
#include "weather/WeatherPreferences.h"
#include "weatherui/WeatherUIHelpers.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

using weather_testing::CityViewFixture;

// Adds label-reading helpers to the shared fixture, which supplies the sample data, the hosted
// view, the window and the clock used below.
class CityViewContent : public CityViewFixture {
  public:
    static std::string text(const std::shared_ptr<ui::Label>& label) { return label->text(); }
    std::string gridTitle(XEWeatherCityView& view, size_t row) {
        return view.detailsView()->titleLabelForDetail(row)->text();
    }
    std::string gridValue(XEWeatherCityView& view, size_t row) {
        return view.detailsView()->valueLabelForDetail(row)->text();
    }
    // Counts the rows below today's. Today has its own view and is left out, so a city with ten
    // days gives 9 here.
    size_t visibleRows(XEWeatherCityView& view) {
        size_t n = 0;
        for (const auto& row : view.dayForecastViews())
            n += row->isHidden() ? 0 : 1;
        return n;
    }
};

TEST_F(CityViewContent, DayBaselinesAreOnePitchApartStartingOnePitchBelowTheBelt) {
    auto view = pageView(cityWith(weatherData()));
    const auto& rows = view->dayForecastViews();
    // A row's text baseline in its superview's coordinates: the row's top plus the label offset
    // inside it. Comparing baselines rather than frames keeps the check about where the text
    // stands, whatever the row's own height.
    auto baseline = [&](size_t i) {
        return rows[i]->frame().origin.y + rows[i]->firstBaselineOffsetFromTop();
    };
    // The belt and the day rows have different parents, so their frames can't be compared
    // directly. The belt's bottom edge is converted to the city view's coordinates and the
    // container's own offset is taken off; the next statement then measures it from the top of the
    // scroll view, where the rows are placed.
    double beltBottom =
        view->pinnedContainer()
            ->convertPointToView({0, view->hourlyBelt()->frame().maxY()}, view.get())
            .y -
        view->pinnedContainer()->frame().origin.y;
    double top = beltBottom - view->pageScrollView()->frame().origin.y;
    EXPECT_NEAR(baseline(0) - top, 32, 0.01);
    // Starts at 1 because each row is compared with the one before it; the first was measured
    // against the belt above.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(baseline(i) - baseline(i - 1), 32, 0.01) << i;
}

TEST_F(CityViewContent, AReusedViewHidesTheRowsPastItsCitysDays) {
    auto view = pageView(cityWith(weatherData(10)));
    EXPECT_FALSE(view->todayForecastView()->isHidden());
    EXPECT_EQ(visibleRows(*view), 9u);
    // Copied as a string before the view is reused, since the label itself may be given other text
    // by the next city. The check at the end shows that the ninth row really had content to hide.
    std::string ninth = text(view->dayForecastViews()[8]->dayNameLabel());

    // The first switch goes through the reuse call and the later one to the empty city does not,
    // so hiding surplus rows has to work in showCity itself as well.
    view->prepareForResuse();
    view->showCity(cityWith(weatherData(5), "Oslo"));
    layout(view);
    EXPECT_EQ(visibleRows(*view), 4u);
    // Five days fill today's view and rows 0 to 3, so index 4 is the first row that must
    // disappear.
    EXPECT_TRUE(view->dayForecastViews()[4]->isHidden());

    view->showCity(cityWith(weatherData(0), "Nowhere"));
    layout(view);
    EXPECT_TRUE(view->todayForecastView()->isHidden());
    EXPECT_EQ(visibleRows(*view), 0u);
    EXPECT_FALSE(ninth.empty());
}

TEST_F(CityViewContent, TheGridPairsRowsUnlessAValueIsTooWide) {
    auto view = pageView(cityWith(weatherData()));
    auto grid = view->detailsView();
    // The last field is an index, so 11 means twelve rows. In pairs they take 6 lines with 5
    // dividers between them; one wide value puts every row on its own line, giving 12 lines and 11
    // dividers. Ten rows give 5 and 4, or 10 and 9.
    struct Case {
        const char* name;
        size_t last;
        bool wide;
        size_t lines, dividers;
    } cases[] = {{"12 rows", 11, false, 6, 5},
                 {"12 rows, one too wide", 11, true, 12, 11},
                 {"10 rows", 9, false, 5, 4},
                 {"10 rows, one too wide", 9, true, 10, 9}};
    for (const auto& c : cases) {
        // All twelve rows are rewritten in each case, so a wide value from the case before can't
        // linger. The wide one is row 3, which is shown whether the grid ends at row 9 or at row
        // 11.
        for (size_t row = 0; row < 12; ++row)
            grid->setTitle("Title", row == 3 && c.wide ? std::string(40, 'W') : "12", row);
        // Sets the opposite limit first, so that the following call is a real change even when the
        // grid already ended at the wanted row. Without it a case could be checked against the
        // pairing worked out for older texts.
        grid->setLastDetailToShow(c.last == 11 ? 9 : 11);  // a change re-measures
        grid->setLastDetailToShow(c.last);
        grid->prepareLayoutForSubviews();
        EXPECT_EQ(grid->dividers().size(), c.dividers) << c.name;
        EXPECT_NEAR(grid->intrinsicContentSize().height, grid->lineHeight() * c.lines, 1e-6)
            << c.name;
    }
}

TEST_F(CityViewContent, ThaiLinesAreTallerThanEnglishOnes) {
    auto english = pageView(cityWith(weatherData()));
    // Taken as a plain number before the locale changes, so the later comparison doesn't depend on
    // how the English view reacts to the switch.
    double englishLine = english->detailsView()->lineHeight();
    EXPECT_EQ(english->detailsView()->titleLabelInsets().top, 0);
    base::Locale::setCurrent(base::Locale("th_TH"));
    auto thai = pageView(cityWith(weatherData()));
    EXPECT_GT(thai->detailsView()->lineHeight(), englishLine);
    EXPECT_GT(thai->detailsView()->valueLabelInsets().top +
                  thai->detailsView()->valueLabelInsets().bottom,
              0);
}

TEST_F(CityViewContent, TheChanceRowIsTitledByThePrecipitationKind) {
    // The wording follows the icon of the first day's forecast: 16 gives snow, 17 hail and 12
    // rain. The row stays at index 2 in each case.
    struct Case {
        int64_t dayIcon;
        const char* title;
    } cases[] = {{16, "CHANCE OF SNOW"}, {17, "CHANCE OF HAIL"}, {12, "CHANCE OF RAIN"}};
    for (const auto& c : cases) {
        auto data = weatherData();
        data.dayForecasts[0].icon = c.dayIcon;
        auto view = pageView(cityWith(data));
        EXPECT_EQ(gridTitle(*view, 2), c.title) << c.dayIcon;
        // Takes this case's view out of its superview before the next one is built.
        view->removeFromSuperview();
    }
}

TEST_F(CityViewContent, TheGridShowsTheCitysValuesAndTheNilTextForUnsetOnes) {
    auto data = weatherData();
    // Leaves pressure without a value, which must come out as the two dashes expected in row 7
    // rather than as a zero.
    data.pressure.reset();
    data.airQualityIndex = 42;
    auto view = pageView(cityWith(data));
    EXPECT_EQ(gridTitle(*view, 0), "SUNRISE");
    EXPECT_EQ(gridValue(*view, 0), "08:15");
    EXPECT_EQ(gridValue(*view, 1), "16:05");
    EXPECT_EQ(gridValue(*view, 3), "81%");
    // The percent sign is set in small capitals, the digits are not.
    auto humidity = view->detailsView()->valueLabelForDetail(3)->attributedText();
    // Reads the font feature string at one character index of the humidity text. In "81%" index 0
    // is the digit 8 and index 2 the percent sign.
    auto fontAt = [&](int64_t i) {
        return humidity.attribute(gfx::kFontAttribute, i)->get<gfx::Font>()->featureString();
    };
    // c2sc is the OpenType feature that turns capitals into small capitals; the digits must carry
    // no feature at all.
    EXPECT_EQ(fontAt(2), "c2sc=1");
    EXPECT_EQ(fontAt(0), "");
    EXPECT_EQ(gridValue(*view, 4), "WSW 12 km/h");
    EXPECT_EQ(gridValue(*view, 5), "2\u00B0");
    EXPECT_EQ(gridValue(*view, 7), "--");
    EXPECT_EQ(gridValue(*view, 8), "20 km");
    EXPECT_EQ(gridValue(*view, 10), "42");
    EXPECT_EQ(gridValue(*view, 11), "Good");
    // With an air quality index present the grid runs through row 11: row 10 holds the number and
    // row 11 its category.
    EXPECT_EQ(view->detailsView()->lastDetailToShow(), 11u);
    // The sentence is put together from the current condition and temperature and today's high and
    // low, so a change to any of those sample values changes this text too.
    EXPECT_EQ(
        view->naturalLanguageDescriptionLabel()->text(),
        "Today: Cloudy currently. It is 4\u00B0; the high will be 7\u00B0 and the low -1\u00B0.");
}

TEST_F(CityViewContent, PolarDaysShowTheNilTextForTheSun) {
    auto data = weatherData();
    // Sunrise and sunset are optional, as the sun may not rise or set on a polar day. Both are
    // cleared here, and each row must fall back to the dashes by itself.
    data.dayForecasts[0].sunrise.reset();
    data.dayForecasts[0].sunset.reset();
    auto view = pageView(cityWith(data));
    EXPECT_EQ(gridValue(*view, 0), "--");
    EXPECT_EQ(gridValue(*view, 1), "--");
}

TEST_F(CityViewContent, TheConditionLineGivesWayToBadAirAndToMissingData) {
    // An index of 80 leaves the condition in place and 160 replaces it, with the same condition
    // code in both, so the index alone decides. The last case has neither an index nor a usable
    // condition, and the line must be empty.
    struct Case {
        const char* name;
        std::optional<int64_t> aqi;
        int64_t code;
        const char* line;
    } cases[] = {{"moderate air keeps the condition", 80, 26, "Cloudy"},
                 {"unhealthy air replaces it", 160, 26, "Air quality is unhealthy"},
                 {"no data", std::nullopt, 3200, ""}};
    for (const auto& c : cases) {
        auto data = weatherData();
        data.airQualityIndex = c.aqi;
        auto city = cityWith(data);
        // The code is set on the city before the view is built, so the first showing already picks
        // it up and no refresh is needed.
        city->setConditionCode(c.code);
        auto view = pageView(city);
        EXPECT_EQ(view->pageConditionDescription()->text(), c.line) << c.name;
        view->removeFromSuperview();
    }
}

TEST_F(CityViewContent, AForcedConditionTakesItsAbsoluteCodeInTheDaysForm) {
    auto view = pageView(cityWith(weatherData()));
    // The sign is dropped, giving 31, and that night code is then changed to its day counterpart,
    // 32. The expected text comes from the same helper the app uses, so the test checks which code
    // is chosen and not the wording.
    view->forceWeatherDescription(-31);  // clear night, shown by day
    EXPECT_EQ(view->pageConditionDescription()->text(),
              weatherui::XEConditionsLineStringFromConditionCode(32));
}

TEST_F(CityViewContent, DataTooOldHidesTheRowsAndEmptiesTheGrid) {
    auto data = weatherData();
    // Puts the observation 25,200 seconds before now, which is older than the view accepts.
    data.observationTime =
        base::Date(base::Date::now().timeIntervalSinceReferenceDate() - 7 * 3600);
    auto view = pageView(cityWith(data));
    EXPECT_TRUE(view->todayForecastView()->isHidden());
    EXPECT_EQ(visibleRows(*view), 0u);
    // Stale data empties the value labels altogether. This differs from a single unset value in
    // fresh data, which shows dashes.
    for (size_t row = 0; row < 12; ++row)
        EXPECT_EQ(gridValue(*view, row), "") << row;
    EXPECT_EQ(view->naturalLanguageDescriptionLabel()->text(), "");
    // The page ends after the (hidden) day rows.
    EXPECT_LE(view->pageScrollView()->contentSize().height,
              view->dayForecastViews().back()->frame().maxY() + 7);
}

TEST_F(CityViewContent, DigitsGrowFromSixtyPointsToThePageSize) {
    auto view = pageView(cityWith(weatherData()));
    // Progress 0 is the card's end of the transition and 1 the page's. The upper size comes from
    // the layout options, so it varies with the view's size; the 100 checked below is the value
    // for the fixture's default page.
    EXPECT_EQ(view->temperatureFontSizeForProgress(0), 60);
    EXPECT_EQ(view->temperatureFontSizeForProgress(1), view->layoutOptions().pageFontSize);
    EXPECT_EQ(view->pageTemperature()->font().pointSize(), 100);
    EXPECT_EQ(view->pageTemperature()->text(), "4\u00B0");
}

TEST_F(CityViewContent, TheCardClockFormatsOncePerMinuteAndZone) {
    auto view = pageView(cityWith(weatherData()));
    view->setMode(XEWeatherCityViewModeCard);
    // Drops any time text kept from earlier, so that the first update below has to format again.
    view->resetLocale();
    // The counter belongs to the class and may already have been raised by other views, so the
    // test compares with a starting value instead of with zero.
    size_t before = XEWeatherCityView::clockFormatCount();
    view->updateTimeUI();
    // Ten seconds stay inside the same minute, so the second update must reuse the text and two
    // updates add one format. The 60 seconds added later reach the next minute and add one more.
    clock->advance(10);
    view->updateTimeUI();
    EXPECT_EQ(XEWeatherCityView::clockFormatCount(), before + 1);
    EXPECT_EQ(view->cardView()->timeLabel()->text(), "01:00");
    clock->advance(60);
    view->updateTimeUI();
    EXPECT_EQ(XEWeatherCityView::clockFormatCount(), before + 2);

    // Where the region's clocks show the meridiem in capitals, so does the card.
    auto previous = base::Locale::current();
    base::Locale::setCurrent(base::Locale("en_AU"));
    // The cache key holds the zone offset and the minute but no locale, and neither has changed
    // since the last update. Without this reset the 24-hour text could be shown again.
    view->resetLocale();
    view->updateTimeUI();
    // The character between the time and AM is a narrow no-break space, so an ordinary space in
    // the expected text would not match.
    EXPECT_EQ(view->cardView()->timeLabel()->text(), "1:01\u202FAM");
    // The locale is shared by the whole process, so it is put back, and the view is reset once
    // more to drop what it kept for en_AU.
    base::Locale::setCurrent(previous);
    view->resetLocale();
}

TEST(XEWeatherCityViewClock, KeysStayRightPast2069) {
    // 2070-01-01 is past 2^31 seconds since 2001.
    double seconds2070 = 2177452800.0;
    // A key is the zone offset in seconds, a dash and the whole minutes: 2177452800 / 60 gives
    // "3600-36290880". The seconds must be held in 64 bits before the division, as they don't fit
    // a signed 32-bit integer.
    EXPECT_EQ(XEWeatherCityView::timeCacheKey(3600, seconds2070),
              "3600-" + std::to_string(static_cast<int64_t>(seconds2070) / 60));
    // Part of a minute is cut off, not rounded, so 59.9 seconds is still minute 0. The leading
    // minus belongs to the zone offset.
    EXPECT_EQ(XEWeatherCityView::timeCacheKey(-18000, 59.9), "-18000-0");
}

TEST_F(CityViewContent, AStackedCardKeepsOneTemperatureBaselineRule) {
    auto card = base::make<XEWeatherCardView>(false);
    hostWindow->addSubview(card);
    card->setFrame({0, 0, 390, 100});
    // Counts the active constraints on the card that place the temperature label's last baseline.
    // Inactive ones are ignored, since a rule may be kept and switched off while the other layout
    // is in use.
    auto temperatureBaselines = [&] {
        size_t n = 0;
        for (const auto& c : card->constraints())
            if (c->isActive() && c->firstItem().view() == card->temperatureLabel() &&
                c->firstAttribute() == ui::LayoutAttribute::LastBaseline)
                ++n;
        return n;
    };
    EXPECT_EQ(temperatureBaselines(), 1u);
    card->setIsViewStacked(true);
    // Repeats the same value on purpose: a setter that added its rule on each call would leave
    // two, and they could conflict.
    card->setIsViewStacked(true);
    EXPECT_EQ(temperatureBaselines(), 1u);
    card->setIsViewStacked(false);
    EXPECT_EQ(temperatureBaselines(), 1u);
}

TEST_F(CityViewContent, HotConditionsDrawTheHeaderThroughTheTextEffect) {
    auto plain = pageView(cityWith(weatherData()));
    // The label has a different parent once the effect is on, so raw frames of the two views can't
    // be compared. Converting from whichever parent it has, with a null target, gives both in the
    // same coordinates.
    auto screenFrame = [](const std::shared_ptr<ui::Label>& label) {
        return label->superview()->convertRectToView(label->frame(), nullptr);
    };
    auto plainName = screenFrame(plain->pageCityName());
    EXPECT_FALSE(plain->textTreatmentView());
    plain->removeFromSuperview();

    auto city = cityWith(weatherData());
    city->setConditionCode(36);
    auto hot = pageView(city);
    ASSERT_TRUE(hot->textTreatmentView());
    // With the effect on, the labels are moved out of the header, so code that looks for them
    // among the header's subviews won't find them there.
    EXPECT_NE(hot->pageCityName()->superview(), hot->pageHeaderView());
    // The effect's layers bring the labels back to where they stood.
    auto name = screenFrame(hot->pageCityName());
    EXPECT_NEAR(name.origin.x, plainName.origin.x, 0.5);
    EXPECT_NEAR(name.origin.y, plainName.origin.y, 0.5);
    EXPECT_NEAR(name.size.width, plainName.size.width, 0.5);

    // The next refresh without the condition gives the labels back.
    city->setConditionCode(26);
    // Changing the city's code alone isn't relied on: the refresh is what makes the view drop the
    // effect and return the labels.
    hot->updateUI();
    layout(hot);
    EXPECT_FALSE(hot->textTreatmentView());
    EXPECT_EQ(hot->pageCityName()->superview(), hot->pageHeaderView());
    // Conditions without a package get no overlay.
    EXPECT_FALSE(hot->newTextTreatmentViewForCondition(24));
}

TEST_F(CityViewContent, AUnitChangeRequestReshowsEveryCellInTheNewUnit) {
    auto cell = base::make<XEWeatherCollectionViewCell>();
    cell->setFrame({0, 0, 390, 844});
    hostWindow->addSubview(cell);
    cell->setCityAndMode(cityWith(weatherData()), XEWeatherCityViewModePage);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->cityView()->pageTemperature()->text(), "4\u00B0");
    int notices = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        weatherui::XEUserTemperatureUnitDidUpdateNotification, nullptr, nullptr,
        [&](const auto&) { ++notices; });
    // The test doesn't refresh the cell itself. The text and the notice count are checked straight
    // after this call, so the cell must have been updated before the call returns.
    weatherui::KFTemperatureUnitChangeRequest(weather::KFTemperatureUnitFahrenheit);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(cell->cityView()->pageTemperature()->text(), "40\u00B0");
    EXPECT_FALSE(weather::WeatherPreferences::sharedPreferences()->isCelsius());
    weatherui::KFTemperatureUnitChangeRequest(weather::KFTemperatureUnitFahrenheit);
    EXPECT_EQ(notices, 1);  // the same unit again: nothing to announce
    // The choice outlives a locale change.
    weather::WeatherPreferences::sharedPreferences()->resetLocale();
    EXPECT_FALSE(weather::WeatherPreferences::sharedPreferences()->isCelsius());
}

}  // namespace
