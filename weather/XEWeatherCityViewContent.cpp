// What the city view shows: header texts, day rows, the belt's data, the
// card's name, temperature and local time, the description and the grid.

#include <algorithm>
#include <cmath>

#include "CollectionView Cells/HourlyScrollerBeltView.h"
#include "XECityDetailsView.h"
#include "XEDayForecastView.h"
#include "XEWeatherCardView.h"
#include "XEWeatherCityView.h"
#include "base/Bundle.h"
#include "base/Cache.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NumberFormatter.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherLog.h"
#include "weatherui/LayerPackage.h"
#include "weatherui/WeatherUIHelpers.h"
#include "weatherui/WeatherUnitFormatters.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

// Formatted card times, keyed by timeCacheKey and shared by the city views. The texts depend on
// the locale, so resetLocale must empty this cache as well as drop the formatter.
base::Cache<std::string, std::string>& timeStringCache() {
    static base::Cache<std::string, std::string> cache(20);
    return cache;
}

// Empty until updateTimeUI first misses the cache, and again after resetLocale; the next miss then
// builds a new formatter.
std::optional<base::DateFormatter>& cardDateFormatter() {
    static std::optional<base::DateFormatter> formatter;
    return formatter;
}

// Goes up only when updateTimeUI has to format a time; a cache hit leaves it as it is.
size_t gClockFormats = 0;

// The comparison is exact because the unset value is a marker, not a reading. Callers test it
// before they scale or format a number.
bool isUnset(double value) {
    return value == weather::CityUnsetValue;
}

// Takes a fraction, so 0.6 gives 60 percent with no decimals. The formatter is built on the first
// call and kept for the life of the process.
std::string percentText(double fraction) {
    static base::NumberFormatter* percent = [] {
        auto* formatter = new base::NumberFormatter();
        formatter->setNumberStyle(base::NumberFormatter::Style::Percent);
        formatter->setMaximumFractionDigits(0);
        return formatter;
    }();
    return percent->stringFromNumber(fraction);
}

// There is no separate setting for the other units: a temperature unit of Celsius also selects
// metric wind, precipitation, pressure and visibility in the grid.
bool metricUnits() {
    return weatherui::XEUserTemperatureUnit() == weather::KFTemperatureUnitCelsius;
}

}  // namespace

gfx::Font XEWeatherCityView::pageDigitFont(double size) {
    return gfx::Font::systemUIFont(gfx::Font::kUIFontTypeThin, size)
        .withFeature(6, 1)
        .withFeature(17, static_cast<int>(kWeatherPunctuation));
}

// Linear between 60 points at progress 0 and the layout's page size at 1. With a page size of 90,
// progress 0.5 gives 30 * 0.5 + 60 = 75. Progress is not clamped here.
double XEWeatherCityView::temperatureFontSizeForProgress(double progress) const {
    return (layoutOptions_.pageFontSize - 60) * progress + 60;
}

// Follows the user's text size up to AccessibilityMedium and stops there. Taking the minimum
// relies on the categories being ordered from small to large.
gfx::Font XEWeatherCityView::cappedConditionDescriptionFont() const {
    auto category = std::min(contentSizeCategory(), gfx::ContentSizeCategory::AccessibilityMedium);
    return gfx::Font::preferred(gfx::TextStyle::Body, category);
}

// The formatter is created once, but its unit is set again on each call, so a change of the user's
// unit shows in the next text that is made. The reference points into this view and must not
// outlive it.
const weatherui::KFTemperatureFormatter& XEWeatherCityView::temperatureFormatter() {
    if (!temperatureFormatter_)
        temperatureFormatter_.emplace();
    temperatureFormatter_->setOutputUnit(weatherui::XEUserTemperatureUnit());
    return *temperatureFormatter_;
}

bool XEWeatherCityView::isNilTemperatureString(const std::string& text) {
    return text == "--\u00B0" || text == weatherui::NilTemperatureString;
}

// The missing-value test comes first because "--°" also starts with a hyphen and would otherwise
// count as below zero. The empty test guards the read of the first character.
bool XEWeatherCityView::isNegativeTemperature(const std::string& text) {
    return !isNilTemperatureString(text) && !text.empty() && text[0] == '-';
}

std::string XEWeatherCityView::extendedDetailsStringWithName(const std::string& name,
                                                             const std::string& content) {
    return base::format(weatherui::WeatherFrameworkString("DETAIL_FORMAT_STRING"), name, content);
}

// Age 2 and code 3200 are the same values that make updateUIIncludingExtendedWeather hide the day
// rows and blank the condition line. A true result also promises a city, which
// updateExtendedWeather and fillDetails rely on.
bool XEWeatherCityView::shouldShowExtendedWeather() const {
    auto c = city();
    return c && c->weatherDataAge() != 2 && c->conditionCode() != 3200;
}

// The city is set first because updateUI reads it back through city(). The current mode is then
// applied again before the texts are filled in.
void XEWeatherCityView::showCity(const std::shared_ptr<weather::City>& c) {
    setCity(c, false);
    setMode(mode_);
    if (cardView_)
        cardView_->setIsLocalWeatherCity(c && c->isLocalWeatherCity());
    updateUI();
}

// Fills only what the mode can show: the page in page mode, the card in the modes other than page,
// and both during the two cross-fades. A null city is valid and yields empty names, "--°" and
// hidden day rows.
void XEWeatherCityView::updateUIIncludingExtendedWeather(bool extended) {
    auto c = city();
    weather::XELogForCategory(0).info(
        base::format("Updating weather for city view \"%@\"", c ? c->name() : std::string()));
    // Must run before a new overlay is made: the three header labels may sit inside the old one,
    // and they have to return to the header before the only pointer to that overlay is replaced.
    cleanupTextTreatmentView();
    if (c && pageTemperature_ && isTallDevice_ && !traitCollection().isReduceMotionEnabled() &&
        mode_ == XEWeatherCityViewModePage) {
        // The overlay is chosen by the remapped icon, not the raw condition code, so the result
        // can differ between day and night.
        int64_t icon = weatherui::RemapSmallIconForDayOrNight(c->conditionCode(), c->isDay());
        if (icon == 2 || icon == 24 || icon == 36) {
            textTreatmentView_ = newTextTreatmentViewForCondition(icon);
            // Without a package the result is null and the labels simply stay in the header.
            if (textTreatmentView_)
                addSubview(textTreatmentView_);
        }
    }
    // Set before the belt is refreshed below, since isDay() answers the belt from this flag.
    // Without a city the last value stays.
    if (c)
        setShowingDay(c->isDay());
    if (pageView_ && pageTemperature_ &&
        (mode_ == XEWeatherCityViewModePage || mode_ == XEWeatherCityViewModeCardToPage ||
         mode_ == XEWeatherCityViewModePageToCard)) {
        pageCityName_->setFont(gfx::Font::preferred(gfx::TextStyle::Title0, contentSizeCategory()));
        auto days = c ? c->dayForecasts() : std::vector<weather::CityDayForecast>{};
        // Rows without a forecast of this city are hidden: a reused view must
        // never show another city's days.
        std::vector<std::shared_ptr<XEDayForecastView>> rows = {todayForecastView_};
        // The pinned today row comes first so that row and forecast indices match: days[0] goes to
        // today, days[1] to the first row of the scroll view.
        rows.insert(rows.end(), dayForecastViews_.begin(), dayForecastViews_.end());
        bool tooOld = !c || c->weatherDataAge() == 2;
        double widest = 0;
        int64_t unit = temperatureUnit();
        for (size_t i = 0; i < rows.size(); ++i) {
            // With 6 forecasts, rows 0 to 5 are shown and the rest hidden; with data of age 2 no
            // row is shown.
            bool shown = !tooOld && i < days.size();
            rows[i]->setHidden(!shown);
            if (!shown)
                continue;
            // The forecast goes in before the width is read, as the width depends on the text just
            // set.
            rows[i]->setForecast(days[i], unit);
            widest = std::max(widest, rows[i]->lowTempWidth());
        }
        // A second pass, because the widest low temperature is known only after the first. Widths
        // of 18, 24 and 21 give a padding of 24 in each row, which keeps the high temperatures in
        // one column.
        for (const auto& row : rows) {
            row->setHighTempPadding(widest);
            row->setNeedsLayout();
        }
        pageCityName_->setText(c ? c->name() : std::string());
        std::string condition;
        if (c) {
            auto category = c->airQualityCategory();
            int64_t textIndex =
                weatherui::RemapStringIndexForDayOrNight(c->conditionCode(), c->isDay());
            // The order decides: an air quality category above 2 replaces the weather text, even
            // when there is no weather. Next, code 3200 or missing weather blanks the line, and a
            // city without a location ID leaves it empty too.
            if (category && *category > 2)
                condition = weatherui::XEAirQualityLongDescriptionForCategory(*category);
            else if (c->conditionCode() == 3200 || !c->hasWeather())
                condition.clear();
            else if (!c->locationID().empty())
                condition = weatherui::XEConditionsLineStringFromConditionCode(textIndex);
        }
        pageConditionDescription_->setText(condition);
        pageConditionDescription_->setTextColor(weatherui::XETextColor(0));
        // Progress 1 gives the full page size, here also during a cross-fade.
        pageTemperature_->setFont(pageDigitFont(temperatureFontSizeForProgress(1)));
        pageTemperature_->setText(
            c && c->hasWeather() ? temperatureFormatter().stringForTemperature(c->temperature())
                                 : std::string("--\u00B0"));
        hourlyBelt_->setLayoutOptions(layoutOptions_);
        // Data of age 2 passes an empty list, so the belt does not keep hours from an earlier city
        // or update.
        hourlyBelt_->updateForecasts(c && !tooOld ? c->hourlyForecasts()
                                                  : std::vector<weather::CityHourlyForecast>{});
    }
    if (cardView_ && mode_ != XEWeatherCityViewModePage) {
        updateTimeUI();
        cardView_->setCityName(c ? c->name() : std::string());
        cardView_->setTemperature(
            c && c->hasWeather() ? temperatureFormatter().stringForTemperature(c->temperature())
                                 : std::string("--\u00B0"));
        cardView_->setNeedsLayout();
    }
    setNeedsLayout();
    // With no city left, the belt goes back to its start, so the next city does not open at the
    // old scroll position.
    if (!c && hourlyBelt_)
        hourlyBelt_->resetScrollerOffsets();
    // Passing false leaves the description and the grid as they were.
    if (extended)
        updateExtendedWeather();
}

void XEWeatherCityView::updateExtendedWeather() {
    // The details grid stands for the whole extended part: the description label is used below
    // without a check of its own, so the two must exist together.
    if (!detailsView_)
        return;
    auto c = city();
    weather::XELogForCategory(0).info(
        base::format("Updating Extended Weather Data: %@", c ? c->name() : std::string()));
    if (!shouldShowExtendedWeather()) {
        // Clears the grid and the description, so a reused view does not show the previous city's
        // details, then sizes the scroll content without them.
        detailsView_->clearDetailsText();
        naturalLanguageDescriptionLabel_->setText(std::string());
        setContentSizeForExtendedWeatherVisible(false);
        setNeedsLayout();
        return;
    }
    naturalLanguageDescriptionLabel_->setText(extendedDetailsStringWithName(
        weatherui::WeatherFrameworkString("TODAY_TITLE"), c->naturalLanguageDescription()));
    fillDetails();
    setContentSizeForExtendedWeatherVisible(true);
    setNeedsLayout();
    hasExtendedWeatherData_ = true;
}

// Needs a city and a details grid; updateExtendedWeather checks both before calling. The last
// argument of each setTitle is the fixed cell, 0 to 11, so a cell must be written or cleared on
// each pass or it keeps its old text.
void XEWeatherCityView::fillDetails() {
    auto c = city();
    auto& grid = *detailsView_;
    auto title = [](const char* key) { return weatherui::WeatherFrameworkString(key); };
    auto sunTime = [](int64_t time) {
        if (time == static_cast<int64_t>(weather::CityUnsetValue))
            return std::string(weatherui::NilTemperatureString);
        return weatherui::XETimeInRegionFormatFromFourDigitTime(time);
    };
    bool metric = metricUnits();
    grid.setTitle(title("SUNRISE"), sunTime(c->sunriseTime()), 0);
    grid.setTitle(title("SUNSET"), sunTime(c->sunsetTime()), 1);
    int64_t kind = c->precipitationForecast();
    // Only kinds 3 and 4 have titles of their own; any other value falls back to rain.
    const char* chanceKey = kind == 3   ? "CHANCE_OF_SNOW"
                            : kind == 4 ? "CHANCE_OF_HAIL"
                                        : "CHANCE_OF_RAIN";
    // The highest hourly chance, not an average: hours of 10, 60 and 30 show 60 percent. An empty
    // list shows 0 percent.
    double chance = 0;
    for (const auto& hour : c->hourlyForecasts())
        chance = std::max(chance, hour.percentPrecipitation);
    // The percent sign and the wind's direction are set in small capitals.
    auto percentValue = [&](double fraction) {
        std::string text = percentText(fraction);
        // The sign is searched for because its place depends on the locale: "60%" styles one
        // character at index 2. If it is not found, the range is empty and nothing is styled.
        size_t at = text.find('%');
        return grid.styledValue(text, at == std::string::npos ? 0 : at,
                                at == std::string::npos ? 0 : 1);
    };
    // The forecast holds 0 to 100 while percentText takes a fraction, hence the division.
    grid.setTitle(title(chanceKey), percentValue(chance / 100), 2);
    // Tested before the division, or the unset marker would be printed as a percentage.
    if (isUnset(c->humidity()))
        grid.setTitle(title("HUMIDITY"), std::string(weatherui::NilTemperatureString), 3);
    else
        grid.setTitle(title("HUMIDITY"), percentValue(c->humidity() / 100), 3);
    auto wind = weatherui::WeatherWindSpeedText(c->windSpeed(), c->windDirection(), metric);
    grid.setTitle(title("WIND"),
                  grid.styledValue(wind.text, wind.directionStart, wind.directionLength), 4);
    grid.setTitle(title("FEELS_LIKE"), temperatureFormatter().stringForTemperature(c->feelsLike()),
                  5);
    grid.setTitle(title("PRECIPITATION"),
                  isUnset(c->precipitationPast24Hours())
                      ? weatherui::NilTemperatureString
                      : weatherui::WeatherPrecipitationText(c->precipitationPast24Hours(), metric),
                  6);
    grid.setTitle(title("PRESSURE"),
                  isUnset(c->pressure()) ? weatherui::NilTemperatureString
                                         : weatherui::WeatherPressureText(c->pressure(), metric),
                  7);
    grid.setTitle(title("VISIBILITY"),
                  isUnset(c->visibility())
                      ? weatherui::NilTemperatureString
                      : weatherui::WeatherVisibilityText(c->visibility(), metric),
                  8);
    base::NumberFormatter integer;
    integer.setMaximumFractionDigits(0);
    // Rounded to the nearest whole number, with halves away from zero: 5.5 shows as 6.
    grid.setTitle(title("UV_INDEX"),
                  integer.stringFromInt64(static_cast<int64_t>(std::lround(c->uvIndex()))), 9);
    // Both air quality cells are optional. Clearing them removes the values of a city shown
    // earlier.
    if (auto index = c->airQualityIdx())
        grid.setTitle(title("AQI"), integer.stringFromInt64(*index), 10);
    else
        grid.clearDetailsTextForDetail(10);
    if (auto category = c->airQualityCategory())
        grid.setTitle(title("AQ_DESCRIPTION"),
                      weatherui::XEAirQualityDescriptionForCategory(*category), 11);
    else
        grid.clearDetailsTextForDetail(11);
}

// --- Text effect ----------------------------------------------------------------------

std::shared_ptr<ui::View> XEWeatherCityView::newTextTreatmentViewForCondition(int64_t condition) {
    double scale = ui::Screen::main()->scale();
    // The package name is built from icon, screen scale and device height: icon 2 at scale 3 and
    // height 844 gives "02_treatment@3x-844h". A height of 480 uses the 568 package.
    int height = static_cast<int>(deviceHeight_);
    std::string name = base::format("%02d_treatment@%dx-%dh", static_cast<int>(condition),
                                    static_cast<int>(scale), height == 480 ? 568 : height);
    auto path = base::Bundle::main().pathForResource(name, "ca", "TextEffects");
    if (!path)
        return nullptr;
    auto package = weatherui::LayerPackage::load(*path);
    if (!package.ok()) {
        weather::XELogForCategory(0).error(
            base::format("Text effect package %@ could not be decoded: %@", name,
                         package.error().userInfoValue(base::Error::kDescriptionKey).value_or("")));
        return nullptr;
    }
    auto root = package->rootLayer();
    // Shrinks the package by the screen scale, so content 1170 units wide covers 390 points at
    // scale 3.
    root->setTransform(
        root->transform().concatenating(gfx::AffineTransform::scale(1 / scale, 1 / scale)));
    auto overlay = base::make<ui::View>();
    overlay->setFrame(bounds());
    // The overlay lies above the page, so it must let touches through to the scroll view.
    overlay->setUserInteractionEnabled(false);
    overlay->setBackgroundColor(gfx::Color::clear());
    root->setCenter({deviceWidth_ / 2, deviceHeight_ / 2});
    overlay->addSubview(root);
    auto effect = package->publishedLayer("Text_Effect_Layer");
    if (!effect) {
        // The labels stay where they are rather than vanish with the effect.
        weather::XELogForCategory(0).info("Missing Text Effect layer");
        return overlay;
    }
    // The labels leave the header only once the effect layer is known to exist. From here until
    // cleanupTextTreatmentView they belong to the overlay.
    for (const auto& label : {pageCityName_, pageConditionDescription_, pageTemperature_})
        label->removeFromSuperview();
    auto text = base::make<ui::View>();
    text->setUserInteractionEnabled(false);
    // The text view has the overlay's size and is centred in the effect layer. The centre includes
    // the origin of the layer's bounds, which need not be zero.
    text->setBounds({{0, 0}, overlay->bounds().size});
    auto effectBounds = effect->bounds();
    text->setCenter({effectBounds.origin.x + effectBounds.size.width / 2,
                     effectBounds.origin.y + effectBounds.size.height / 2});
    // Scales the text view to a width of 640 in the effect layer's units: an overlay 320 wide
    // gives a factor of 2.
    double factor = 640 / overlay->bounds().size.width;
    text->setTransform(gfx::AffineTransform::scale(factor, factor));
    effect->addSubview(text);
    for (const auto& label : {pageCityName_, pageConditionDescription_, pageTemperature_})
        text->addSubview(label);
    return overlay;
}

// Undoes newTextTreatmentViewForCondition by returning the three labels to the header before the
// overlay goes. It can be called at any time, as it does nothing without an overlay.
void XEWeatherCityView::cleanupTextTreatmentView() {
    if (!textTreatmentView_)
        return;
    for (const auto& label : {pageCityName_, pageConditionDescription_, pageTemperature_})
        pageHeaderView_->addSubview(label);
    textTreatmentView_->removeFromSuperview();
    textTreatmentView_.reset();
}

// --- Card clock -----------------------------------------------------------------------

std::string XEWeatherCityView::timeCacheKey(int64_t secondsFromGMT,
                                            double secondsSinceReferenceDate) {
    // 64 bits: 32-bit seconds since 2001 run out in 2069.
    auto minutes = static_cast<int64_t>(secondsSinceReferenceDate) / 60;
    // An offset of 3600 and 125 seconds give "3600-2". Cities with the same offset share an entry
    // within a minute, whatever their zones are called.
    return base::format("%lld-%lld", static_cast<long long>(secondsFromGMT),
                        static_cast<long long>(minutes));
}

size_t XEWeatherCityView::clockFormatCount() {
    return gClockFormats;
}

// The zone delivered with the weather wins over the city's own. If the name is unknown, the label
// keeps its last text.
void XEWeatherCityView::updateTimeUI() {
    auto c = city();
    if (!c || !cardView_ || !cardView_->timeLabel())
        return;
    std::string zoneName =
        c->weather() && !c->weather()->timeZone.empty() ? c->weather()->timeZone : c->timeZone();
    auto zone = base::TimeZone::named(zoneName);
    if (!zone)
        return;
    base::Date now = base::Date::now();
    // The offset is taken for this moment, so a daylight saving change leads to a new key. The
    // same instant is used for the key and the formatted text.
    std::string key = timeCacheKey(zone->secondsFromGMT(now), now.timeIntervalSinceReferenceDate());
    auto text = timeStringCache().objectForKey(key);
    if (!text) {
        auto& formatter = cardDateFormatter();
        if (!formatter) {
            formatter.emplace();
            formatter->setTimeStyle(base::DateFormatter::Style::Short);
        }
        // One formatter serves cities in different zones, so its zone is checked on each miss and
        // set only when it differs.
        if (formatter->timeZone().identifier() != zone->identifier())
            formatter->setTimeZone(*zone);
        text = formatter->stringFromDate(now);
        // The capitals are applied before the text is cached, so a hit can be shown as it is.
        if (weatherui::IsAllCapsMeridiemIndicatorRegion(*text))
            text = weatherui::UppercasedMeridiemIndicator(*text);
        ++gClockFormats;
        timeStringCache().setObject(key, *text);
    }
    auto label = cardView_->timeLabel();
    // Most calls within the same minute find the same text, and then the label is neither set nor
    // resized.
    if (label->text() != *text) {
        label->setText(*text);
        label->sizeToFit();
    }
}

// Both must go: with the old strings left in the cache, a hit would return them without reaching
// the new formatter. The label itself changes at the next updateTimeUI.
void XEWeatherCityView::resetLocale() {
    timeStringCache().removeAllObjects();
    cardDateFormatter().reset();
}

// --- Belt delegate ----------------------------------------------------------------------

weather::KFTemperature XEWeatherCityView::currentTemperature() {
    return city() ? city()->temperature() : weather::KFTemperature{};
}

// The time is hours times 100 plus minutes, so integer division leaves the hour: 1430 gives 14 and
// 45 gives 0.
int64_t XEWeatherCityView::currentHourIndex() {
    return city() ? city()->timeDigit() / 100 : 0;
}

int64_t XEWeatherCityView::currentCondition() {
    return city() ? city()->conditionCode() : 0;
}

std::vector<weather::CityHourlyForecast> XEWeatherCityView::hourlyForecasts() {
    return city() ? city()->hourlyForecasts() : std::vector<weather::CityHourlyForecast>{};
}

int64_t XEWeatherCityView::temperatureUnit() {
    return weatherui::XEUserTemperatureUnit();
}

int64_t XEWeatherCityView::sunriseTime() {
    return city() ? city()->sunriseTime() : 0;
}

int64_t XEWeatherCityView::sunsetTime() {
    return city() ? city()->sunsetTime() : 0;
}

int64_t XEWeatherCityView::observationTime() {
    return city() ? city()->observationTime() : 0;
}
