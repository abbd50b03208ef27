// The page view's internal-install diagnostics: the debug overlay and its
// text, the debug notifications, showing the debug location in the maps app,
// condition cycling and forcing, the sun-height override and the background
// update status.

#include <chrono>
#include <cmath>

#include "WeatherDebugAdditions.h"
#include "XEPageCollectionViewController.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "gfx/Font.h"
#include "maps/MapItem.h"
#include "ui/app/Application.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/CollectionView.h"
#include "ui/text/Label.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherInternalPreferences.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherLog.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherCondition.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"
#include "weatherui/KFTemperatureFormatter.h"
#include "weatherui/WeatherUIHelpers.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

std::shared_ptr<weather::WeatherInternalPreferences> internalPreferences() {
    return weather::WeatherInternalPreferences::sharedInternalPreferences();
}

// Process-wide, as the design keeps it; 3200 means not started.
constexpr int64_t kCyclingNotStarted = 3200;
// Returned by reference, so that _iterateConditions and resetConditionCycling move the same static
// value and every page controller in the process continues from it.
int64_t& conditionCyclingPosition() {
    static int64_t position = kCyclingNotStarted;
    return position;
}

// With no application object the answer is false, so _setUpDebugHooks goes on to register its
// hooks.
bool launchedToTest() {
    auto app = ui::Application::shared();
    return app && app->launchedToTest();
}

// The service gives neither heat index nor wind chill; both follow from the
// temperature (°C), the humidity (%) and the wind (km/h) by the usual formulas.
double heatIndexCelsius(double t, double humidity) {
    // Below 80 °F (27 °C) the heat index is the temperature.
    double f = t * 9 / 5 + 32;
    // The regression below is fitted to warm air, so cooler input is returned untouched: 26 °C is
    // 78.8 °F and stays 26, while 30 °C is 86 °F and goes on.
    if (f < 80)
        return t;
    double h = humidity;
    // The coefficients expect °F and a humidity in percent, not a fraction. For 90 °F at 70 % the
    // sum is about 106 °F, which the last line returns as about 41 °C.
    double index = -42.379 + 2.04901523 * f + 10.14333127 * h - 0.22475541 * f * h -
                   0.00683783 * f * f - 0.05481717 * h * h + 0.00122874 * f * f * h +
                   0.00085282 * f * h * h - 0.00000199 * f * f * h * h;
    return (index - 32) * 5 / 9;
}

double windChillCelsius(double t, double wind) {
    // Wind chill is defined for cold air and a noticeable wind; outside that range the formula
    // would give misleading values, so the temperature stands.
    if (t > 10 || wind <= 4.8)
        return t;
    // The formula needs the wind in km/h. At −10 °C and 20 km/h the power is about 1.615 and the
    // result about −18 °C.
    double v = std::pow(wind, 0.16);
    return 13.12 + 0.6215 * t - 11.37 * v + 0.3965 * t * v;
}

// The service's dew point, else the Magnus approximation.
double dewPointCelsius(const weather::City& city, double t) {
    if (city.weather() && city.weather()->dewPoint)
        return *city.weather()->dewPoint;
    // The logarithm below has no finite value at zero humidity, so missing humidity gives NaN
    // instead of an invented dew point.
    double humidity = city.humidity();
    if (humidity <= 0)
        return NAN;
    constexpr double a = 17.62, b = 243.12;
    // At 100 % the logarithm is 0 and the result is the temperature itself. At 20 °C and 50 %, g
    // is about 0.646 and the dew point about 9.3 °C.
    double g = std::log(humidity / 100) + a * t / (b + t);
    return b * g / (a - g);
}

// Day of the year (1 ... 366) and hour (0 ... 24) at `date` shifted by an offset.
std::pair<int64_t, double> localDayAndHour(base::Date date, int64_t offsetSeconds) {
    using namespace std::chrono;
    // Adding the offset first lets the plain UTC calendar types below yield the local day and
    // hour.
    double local = date.timeIntervalSince1970() + static_cast<double>(offsetSeconds);
    // Rounding down, not toward zero, keeps moments before 1970 on the right day: −1 second
    // belongs to day −1, just before midnight, not to day 0.
    auto days = static_cast<int64_t>(std::floor(local / 86400));
    sys_days day{std::chrono::days(days)};
    year_month_day ymd(day);
    sys_days newYear{ymd.year() / January / 1};
    double hour = (local - static_cast<double>(days) * 86400) / 3600;
    // The difference is 0 on 1 January, hence the added 1. The year is taken from the shifted day,
    // so around New Year the count follows the local date.
    return {(day - newYear).count() + 1, hour};
}

// Hours * 100 + minutes at `date` in a place `offsetSeconds` east of GMT.
int64_t timeDigit(base::Date date, int64_t offsetSeconds) {
    double local = date.timeIntervalSince1970() + static_cast<double>(offsetSeconds);
    auto minutes = static_cast<int64_t>(std::floor(local / 60));
    // The % operator keeps the sign of a negative left side, so a day's minutes are added and the
    // remainder taken again: −30 becomes 1410, which is shown as 2330.
    int64_t ofDay = ((minutes % 1440) + 1440) % 1440;
    // Minute 870 of the day gives 14 * 100 + 30 = 1430, a number that reads as a clock time but
    // can't be used for arithmetic.
    return ofDay / 60 * 100 + ofDay % 60;
}

// Unset sun times (no sunrise or sunset that day) show as 0.
uint64_t sunTime(int64_t digit) {
    // Without the test a negative digit would wrap to a huge unsigned number in the overlay.
    return digit < 0 ? 0 : static_cast<uint64_t>(digit);
}

// A missing date still yields text, so the overlay's update lines keep their form before any
// update has been recorded or planned.
std::string shortDateMediumTime(const std::optional<base::Date>& date) {
    if (!date)
        return "(null)";
    return base::DateFormatter::localizedStringFromDate(*date, base::DateFormatter::Style::Short,
                                                        base::DateFormatter::Style::Medium);
}

std::string switchText(const std::string& key) {
    auto value = internalPreferences()->valueForKey(key);
    if (!value)
        return "(null)";
    // Text is returned exactly as stored, while a number is cut to six significant digits:
    // 37.33490001 shows as 37.3349.
    if (const std::string* text = value->getString())
        return *text;
    // Numbers as a settings field shows them, not to the last binary digit.
    if (value->isNumber())
        return base::format("%g", value->asDouble());
    return value->description();
}

}  // namespace

// --- Hook-up and overlay -------------------------------------------------------------------

void XEPageCollectionViewController::_setUpDebugHooks() {
    auto prefs = internalPreferences();
    // On other installs no label, recogniser or observer is made here, which is why the methods
    // below test the labels before using them.
    if (!prefs->isInternalInstall())
        return;
    auto view = this->view();
    descriptionLabel_ = base::make<ui::Label>();
    descriptionLabel_->setFont(gfx::Font::systemFont(15, gfx::FontWeight::Medium));
    descriptionLabel_->setTextColor(gfx::Color::white());
    descriptionLabel_->setTextAlignment(ui::TextAlignment::Center);
    descriptionLabel_->setNumberOfLines(2);
    // The label lies over the pages, so it must not take the touches meant for them.
    descriptionLabel_->setUserInteractionEnabled(false);
    view->addSubview(descriptionLabel_);
    conditionLabel_ = base::make<ui::Label>();
    conditionLabel_->setFont(gfx::Font::systemFont(12));
    conditionLabel_->setNumberOfLines(0);
    conditionLabel_->setUserInteractionEnabled(false);
    view->addSubview(conditionLabel_);
    // Both labels exist by now, so a test launch can still show condition texts, but it gets no
    // debug taps and no notification handlers.
    if (launchedToTest())
        return;

    // The handlers hold the controller weakly. The controller keeps their tokens, and a strong
    // capture could keep it alive for as long as they stay registered.
    std::weak_ptr<XEPageCollectionViewController> weak = base::sharedFrom(this);
    auto& centre = base::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, void (XEPageCollectionViewController::*action)()) {
        // The token goes into debugObservers_ so that the registration is held together with the
        // controller. The handler locks the weak pointer, which also keeps the controller alive
        // during the call.
        debugObservers_.push_back(
            centre.addObserver(name, nullptr, nullptr, [weak, action](const base::Notification&) {
                if (auto me = weak.lock())
                    ((*me).*action)();
            }));
    };
    // The three switches are read here and not again by the handlers, so a changed switch has no
    // effect on hooks already set up.
    if (prefs->boolForKey("kShowInternalWeatherDetails")) {
        debugModeRecognizer_ =
            _makeDebugTap(2, &XEPageCollectionViewController::updateLocInformation);
        observe(weather::kBeganTrackingLocationNotification,
                &XEPageCollectionViewController::_setLocationState);
        observe(weather::kBeganDataRequestNotification,
                &XEPageCollectionViewController::_setNetworkState);
        observe(weather::kRestStateNotification, &XEPageCollectionViewController::_setRestState);
    }
    if (prefs->boolForKey("EasyConditionToggling")) {
        observe(kXEDebugNextQuilletCondition, &XEPageCollectionViewController::_nextCondition);
        observe(kXEDebugPreviousQuilletCondition,
                &XEPageCollectionViewController::_previousCondition);
    }
    if (prefs->boolForKey("ScrollHourlySunHeight")) {
        // This handler is registered directly because it needs the notification's object, which
        // the helper above doesn't pass on.
        debugObservers_.push_back(
            centre.addObserver(kXEDebugUpdateBackgroundSunHeight, nullptr, nullptr,
                               [weak](const base::Notification& notification) {
                                   auto me = weak.lock();
                                   // The cast below is unchecked, so whoever posts this
                                   // notification must attach a std::shared_ptr<double>; a null
                                   // object is ignored.
                                   if (me && notification.object)
                                       me->_updateBackgroundForSunHeightChange(
                                           *std::static_pointer_cast<double>(notification.object));
                               }));
    }
}

std::shared_ptr<ui::TapGestureRecognizer> XEPageCollectionViewController::_makeDebugTap(
    size_t touches,
    void (XEPageCollectionViewController::*action)()) {
    std::weak_ptr<XEPageCollectionViewController> weak = base::sharedFrom(this);
    auto tap = base::make<ui::TapGestureRecognizer>([weak, action](ui::GestureRecognizer& g) {
        // Acting on the ended state alone makes one tap run the action once, whatever other states
        // the recogniser reports.
        if (auto me = weak.lock(); me && g.state() == ui::GestureRecognizer::State::Ended)
            ((*me).*action)();
    });
    // The finger count is what tells the overlay's toggle (2) from the tap that opens the maps app
    // (3), as both sit on the same view.
    tap->setNumberOfTouchesRequired(touches);
    view()->addGestureRecognizer(tap);
    // The caller keeps the result when it has to take the recogniser off the view later, as
    // updateLocInformation does.
    return tap;
}

void XEPageCollectionViewController::_layoutDebugViews() {
    if (!isViewLoaded())
        return;
    auto view = this->view();
    // The frames start from the bounds' origin, not from zero. With an origin of 780 and a width
    // of 390, the description label starts at 795 and is 360 wide.
    gfx::Point origin = view->bounds().origin;
    double w = view->bounds().size.width;
    // Like the chrome, the debug views keep their place on screen while the pages scroll.
    if (descriptionLabel_) {
        descriptionLabel_->setFrame(
            {origin.x + 15, origin.y + view->safeAreaInsets().top + 60, w - 30, 44});
        view->bringSubviewToFront(descriptionLabel_);
    }
    if (conditionLabel_) {
        conditionLabel_->setFrame({origin.x + 15, origin.y + 15, 290, 75});
        view->bringSubviewToFront(conditionLabel_);
    }
    // Handled last, so the overlay ends up in front of both other labels when all three exist.
    if (debugLabel_) {
        debugLabel_->setFrame({origin.x, origin.y, w, 250});
        view->bringSubviewToFront(debugLabel_);
    }
}

void XEPageCollectionViewController::updateLocInformation() {
    if (!isViewLoaded())
        return;
    auto view = this->view();
    // A second call closes the overlay. The three-finger recogniser has to leave the view with it,
    // or it would stay active and each reopening would add another.
    if (debugLabel_) {
        view->removeGestureRecognizer(debugShowInCartolaRecognizer_);
        debugShowInCartolaRecognizer_.reset();
        debugLabel_->removeFromSuperview();
        debugLabel_.reset();
        return;
    }
    debugLabel_ = base::make<ui::Label>();
    debugLabel_->setBackgroundColor(gfx::Color(0.1, 0.1, 0.1, 0.75));
    debugLabel_->setFont(gfx::Font::systemFont(9.5));
    debugLabel_->setTextColor(gfx::Color::white());
    debugLabel_->setNumberOfLines(0);
    debugLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Touches pass through the overlay, so the taps on the view beneath still work, including the
    // one that dismisses it.
    debugLabel_->setUserInteractionEnabled(false);

    debugShowInCartolaRecognizer_ =
        _makeDebugTap(3, &XEPageCollectionViewController::_showLocation);

    std::string text = _debugString();
    weather::XELogForCategory(weather::kLogCategoryInterface)
        .debug(base::format("updated debug string: %@", text));
    debugLabel_->setText(text);
    view->addSubview(debugLabel_);
    // The label has no frame until this call, which also brings it in front of the other views.
    _layoutDebugViews();
}

std::string XEPageCollectionViewController::_debugString() {
    if (!isViewLoaded())
        return {};
    // The page comes from the scroll offset and not from activeCity_, so the text describes what
    // is on screen even before the active city has caught up.
    int32_t page = _documentForOffset(collectionView()->contentOffset().x);
    const auto& list = cities();
    // The page is −1 while there is no page width, and the city list may be empty; both give an
    // empty text.
    if (page < 0 || page >= static_cast<int64_t>(list.size()))
        return {};
    const weather::City& city = *list[static_cast<size_t>(page)];
    base::Date now = base::Clock::current().now();
    int64_t offset = city.utcOffsetSeconds();

    weatherui::KFTemperatureFormatter formatter;
    formatter.setOutputUnit(weatherui::XEUserTemperatureUnit());
    // Takes °C and answers the rounded value in the user's unit. It is applied after the formulas,
    // which need °C themselves.
    auto shown = [&](double celsius) { return formatter.roundedValue({celsius}); };
    double t = city.temperature().celsius;
    // Feels-like is what its text shows.
    double feelsLike =
        std::strtod(formatter.stringForTemperature(city.feelsLike()).c_str(), nullptr);

    // Day, hour and the offset below all come from the device's time zone. SunHeight receives them
    // together, so they must stay in the same zone, even for a city elsewhere.
    auto [day, hour] = localDayAndHour(now, base::TimeZone::system().secondsFromGMT(now));
    // Division by 3600.0 keeps part hours: 19800 seconds become 5.5.
    double systemHours = base::TimeZone::system().secondsFromGMT(now) / 3600.0;
    double altitude = weatherui::SunHeight(day, static_cast<float>(city.latitude()),
                                           static_cast<float>(city.longitude()), systemHours, hour);
    int64_t forecast = city.precipitationForecast();

    std::string text;
    text += base::format("#\u20E3 %@\t\u2B06\u27A1 %.4f, %.4f\n", city.locationID(),
                         city.latitude(), city.longitude());
    text += base::format(
        "Condition  %lu - %@\n", static_cast<uint64_t>(std::llabs(city.conditionCode())),
        weatherui::XEConditionsLineStringFromConditionCode(std::llabs(city.conditionCode())));
    // The times are hours * 100 + minutes. The current time uses the city's own offset, unlike the
    // sun altitude, which is worked out from the device's zone.
    text += base::format("Observed  %lu\tCurrent  %d\t GMT%ld\t %lu / %lu\n",
                         sunTime(city.observationTime()), timeDigit(now, offset), offset / 3600,
                         sunTime(city.sunriseTime()), sunTime(city.sunsetTime()));
    text += base::format("Heat Index \u2600 %.0f\tWind Chill \u26C4 %.0f\tFeels Like  %.0f\n",
                         shown(heatIndexCelsius(t, city.humidity())),
                         shown(windChillCelsius(t, city.windSpeed())), feelsLike);
    text += base::format("Visiblity  %.1f\tHumidity \u2668 %.0f\tDew Point  %.0f\n",
                         city.visibility(), city.humidity(), shown(dewPointCelsius(city, t)));
    text += base::format(" %.2f\t Sun Altitude  %.4f\u00B0\n", city.windSpeed(), altitude);
    text += city.naturalLanguageDescription() + "\n";
    text += base::format("Prediciting %@", forecast == 3   ? "Snow"
                                           : forecast == 4 ? "Hail"
                                                           : "Rain");
    // What follows describes location tracking, which concerns the local city alone; for other
    // cities the text ends here.
    if (!city.isLocalWeatherCity())
        return text;

    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    text += "\n**2 Finger Tap - Dismiss** **3 Finger Tap - See Location In Cartola**\n\n";
    text += base::format("State: %@\n", debugState_);
    // While a location is simulated, the raw preference values are shown in place of the used and
    // current locations.
    if (internalPreferences()->boolForKey(weather::WeatherSimulationEnabledKey)) {
        text += base::format("Simulating: %@ %@ %@m\n",
                             switchText(weather::WeatherSimulationLatitudeKey),
                             switchText(weather::WeatherSimulationLongitudeKey),
                             switchText(weather::WeatherSimulationHorizontalAccuracyKey));
    } else {
        auto describe =
            [](const std::optional<weather::GeoLocation>& l) -> std::optional<std::string> {
            // An absent location is passed on as an empty optional, so the line is still printed
            // and the missing value is visible.
            if (!l)
                return std::nullopt;
            return weatherDescription(*l);
        };
        text += base::format("Used: %@\n", describe(debugLocation_));
        text += base::format("Now: %@\n\n", describe(manager->location()));
    }
    text +=
        base::format("Last Update: %@\n", shortDateMediumTime(manager->lastLocationUpdateTime()));
    text += base::format("Next Update: %@", shortDateMediumTime(manager->nextPlannedUpdate()));
    return text;
}

void XEPageCollectionViewController::_updateDebugDisplay() {
    // Stored even while the overlay is closed, since the text of a later opening and _showLocation
    // both read debugLocation_.
    debugLocation_ = weather::WeatherLocationManager::sharedWeatherLocationManager()->location();
    if (debugLabel_)
        debugLabel_->setText(_debugString());
}

void XEPageCollectionViewController::_setLocationState() {
    // The state is set before the refresh because _debugString reads it while building the text;
    // the two methods below follow the same order.
    debugState_ = "Locating...";
    _updateDebugDisplay();
}

void XEPageCollectionViewController::_setNetworkState() {
    debugState_ = "Requesting Weather...";
    _updateDebugDisplay();
}

void XEPageCollectionViewController::_setRestState() {
    debugState_ = "Done";
    _updateDebugDisplay();
}

void XEPageCollectionViewController::_showLocation() {
    // Coordinates of exactly 0, 0 are treated like a missing location. One zero alone is accepted,
    // so places on the equator or the prime meridian still open.
    if (!debugLocation_ || (debugLocation_->latitude == 0 && debugLocation_->longitude == 0))
        return;
    if (auto item =
            maps::MapItem::withCoordinate(debugLocation_->latitude, debugLocation_->longitude))
        item->openInMaps();
}

// --- Conditions ----------------------------------------------------------------------------

void XEPageCollectionViewController::resetConditionCycling() {
    // The next step then shows entry 0, whichever direction it is asked for.
    conditionCyclingPosition() = kCyclingNotStarted;
}

void XEPageCollectionViewController::_nextCondition() {
    _iterateConditions(true);
}

void XEPageCollectionViewController::_previousCondition() {
    _iterateConditions(false);
}

const std::vector<std::string>& _XEDebugSupportedQuilletConditions() {
    // Built once on first use and then shared, so the returned reference stays valid. The list has
    // 80 entries, and their order is the order of cycling.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int code = 0; code <= 26; ++code) {
            // Night comes before day, so for codes up to 26 the night form sits at index 2 * code
            // and the day form right after it: "3_night" is 6 and "3_day" is 7.
            list.push_back(std::to_string(code) + "_night");
            list.push_back(std::to_string(code) + "_day");
        }
        for (int code = 27; code <= 34; ++code)
            list.push_back(std::to_string(code));
        // The day form of 37 takes the place where a second "35_day" could stand.
        for (const char* name : {"35_night", "35_day", "36_night", "36_day", "37_night", "37_day",
                                 "38", "39", "40_night", "40_day", "41", "42_night", "42_day",
                                 "43_night", "43_day", "45", "46", "47"})
            list.push_back(name);
        return list;
    }();
    return names;
}

std::string XEPageCollectionViewController::_iterateConditions(bool forward) {
    // A reference, so the step made here is remembered for the next call.
    int64_t& position = conditionCyclingPosition();
    const auto& names = _XEDebugSupportedQuilletConditions();
    auto count = static_cast<int64_t>(names.size());
    // The first call lands on entry 0 in either direction. After that the position wraps: forward
    // from 79 to 0, and back from 0 to 79.
    if (position == kCyclingNotStarted)
        position = 0;
    else if (forward)
        position = (position + 1) % count;
    else
        position = position == 0 ? count - 1 : position - 1;
    const std::string& name = names[static_cast<size_t>(position)];
    // "3_night" splits into code 3 and night. A plain "31" has no underscore, so the whole name is
    // the code and night is false.
    size_t underscore = name.find('_');
    int64_t code = std::stoll(name.substr(0, underscore));
    bool night = underscore != std::string::npos && name.substr(name.rfind('_') + 1) == "night";
    std::string text =
        base::format("%@%d %@", night ? "(Night) " : "", code,
                     weatherui::XEConditionsLineStringFromConditionCode(std::llabs(code)));
    setDebugConditionCode(code, night);
    // The label may still hold a background update status; it stays hidden until
    // updatePivraDebugMessage shows it again.
    if (conditionLabel_)
        conditionLabel_->setHidden(true);
    auto prefs = weather::WeatherInternalPreferences::sharedInternalPreferences();
    // The preference suppresses just the text on screen; the condition is forced and logged all
    // the same.
    if (descriptionLabel_ && !prefs->boolForKey("XEHideDescriptionLabel"))
        descriptionLabel_->setText(text);
    weather::XELogForCategory(weather::kLogCategoryInterface)
        .debug(base::format("conditionString: %@", text));
    return name;
}

void XEPageCollectionViewController::setDebugConditionCode(int64_t code, bool isNight) {
    // Some codes take the low sun without the night flag: 31 with isNight false gives −59, while
    // 32 gives 59. Negative codes count as low too.
    bool low =
        code < 0 || isNight || code == 27 || code == 29 || code == 31 || code == 33 || code == 47;
    double sunHeight = low ? -59 : 59;
    if (conditionBackgroundView_) {
        const auto& conditions = conditionBackgroundView_->conditions();
        for (size_t k = 0; k < conditions.size(); ++k) {
            const auto& view = conditions[k];
            // The entry at index 1 is the one that shows the forced condition; its neighbours are
            // made transparent so that they don't show over or beside it.
            if (k == 1) {
                auto scene = view->condition();
                scene->setForcesCondition(true);
                scene->setForcesNight(isNight);
                scene->setCondition(code);
                if (auto city = view->city())
                    city->setConditionCode(code);
                view->setSunHeightOverride(sunHeight);
                // The same city is handed over again last, once its code and the sun height are
                // changed, so the view works from the new values.
                view->setCity(view->city());
            } else {
                view->setAlpha(0);
            }
            // The code rides as the notification's object.
            base::NotificationCenter::defaultCenter().post("ForceCityConditionCode",
                                                           std::make_shared<int64_t>(code));
        }
    }
    if (descriptionLabel_)
        view()->bringSubviewToFront(descriptionLabel_);
    if (!isViewLoaded())
        return;
    for (const auto& visible : collectionView()->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(visible);
        // Cells of another class and cells without a city have nothing to force and are left as
        // they are.
        if (!cell || !cell->city())
            continue;
        auto city = cell->city();
        city->setConditionCode(std::llabs(code));
        // The cell is emptied first, so that the next call reaches it as a new city and not as the
        // one it already shows.
        cell->setCityAndMode(nullptr, XEWeatherCityViewModePage);
        cell->setCityAndMode(city, XEWeatherCityViewModePage);
    }
}

void XEPageCollectionViewController::_updateBackgroundForSunHeightChange(double value) {
    if (!conditionBackgroundView_)
        return;
    // NaN would pass through std::clamp unchanged, so values that aren't finite become 0, the
    // lowest sun.
    value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    auto background = conditionBackgroundView_->background();
    // Maps the fraction linearly onto 40 degrees around the horizon: 0.5 gives 0° and 0.75 gives
    // 10°.
    background->setSunHeightOverride(value * 40 - 20);
    // Set after the override, so the background takes up the city with the new sun height. The
    // city comes from index 1, so at least two conditions must exist by now.
    background->setCity(conditionBackgroundView_->conditions()[1]->city());
}

// --- Background update status --------------------------------------------------------------

void XEPageCollectionViewController::updatePivraDebugMessage(
    int64_t result,
    const std::optional<base::Error>& userCitiesUpdateError,
    const std::optional<base::Error>& localWeatherUpdateError) {
    const char* text = result == 2 ? "Failed" : result == 0 ? "Found New Data" : "No New Data";
    const auto& log = weather::XELogForCategory(weather::kLogCategoryBackground);
    // An absent error stays an empty optional, so the log gets a line for each of the two errors
    // even when the update went well.
    auto describe = [](const std::optional<base::Error>& e) -> std::optional<std::string> {
        if (!e)
            return std::nullopt;
        return e->localizedDescription();
    };
    log.debug(base::format("Pivra Debug status: %@", text));
    log.debug(
        base::format("Pivra Debug: UserCitiesUpdateError %@", describe(userCitiesUpdateError)));
    log.debug(
        base::format("Pivra Debug: localWeatherUpdateError %@", describe(localWeatherUpdateError)));
    // The message is stored before the display checks below, so pivraDebugMessage() answers the
    // latest status even when nothing is shown.
    pivraDebugMessage_ = base::format("Background Update: %@", text);
    // On screen, unlike in the log, an error adds a line only when there is one; the test also
    // makes dereferencing the description valid.
    if (userCitiesUpdateError)
        pivraDebugMessage_ +=
            base::format("\nuserCitiesUpdateError: %@", *describe(userCitiesUpdateError));
    if (localWeatherUpdateError)
        pivraDebugMessage_ +=
            base::format("\nlocalWeatherUpdateError: %@", *describe(localWeatherUpdateError));
    auto prefs = internalPreferences();
    // The logging key counts as on when it has any value at all, because its presence is tested
    // and not what it holds.
    if (!conditionLabel_ || !prefs->valueForKey("ExpandedPivraLogging") ||
        !prefs->isInternalInstall())
        return;
    // Undoes the hiding done by _iterateConditions, which uses the other label for its own text.
    conditionLabel_->setHidden(false);
    conditionLabel_->setTextColor(gfx::Color::red());
    conditionLabel_->setText(pivraDebugMessage_);
    // Gives the label its place for the current scroll position and brings it to the front.
    _layoutDebugViews();
}
