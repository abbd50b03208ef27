/*
 * Keeps one place's identity and its latest weather, and works out display values from them on
 * demand. update() hands the city to an updater; applyWeatherData() and weatherUpdateDidFail()
 * both end in notifyFinish(), which clears the updating flag and tells the observers. Clock times
 * and day numbers are computed in the weather data's own time zone, and "today" is the day of the
 * observation, not of the device's clock. Without weather data each getter returns a fixed
 * fallback.
 */
#include "weather/City.h"

#include <cmath>

#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/LocationWeatherUpdater.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherPreferences.h"

namespace weather {

// A city locked for demo mode ignores the new name, also when populateWithDataFromCity() calls
// this. cityFromDictionary() sets the field directly instead.
void City::setName(std::string name) {
    if (lockedForDemoMode_)
        return;
    name_ = std::move(name);
}

void City::setWfLocation(std::optional<KFLocation> location) {
    wfLocation_ = std::move(location);
    // A location without an ID, or no location, leaves the earlier locationID_ in place.
    if (wfLocation_ && !wfLocation_->locationID().empty())
        locationID_ = wfLocation_->locationID();
}

std::string City::locationID() const {
    if (isLocalWeatherCity_)
        return kLocalWeatherCityID;
    return locationID_;
}

// Two local-weather cities are duplicates wherever they are, and a local one never matches an
// ordinary one. Ordinary cities match by the same non-empty ID, or, when both have IDs that
// differ, by name and nearby coordinates together.
bool City::isDuplicateOfCity(const City& other) const {
    if (isLocalWeatherCity_ != other.isLocalWeatherCity_)
        return false;
    if (isLocalWeatherCity_)
        return true;
    std::string mine = locationID();
    if (!mine.empty() && mine == other.locationID())
        return true;
    return containsLatitude(other.latitude(), other.longitude()) && !other.locationID().empty() &&
           !mine.empty() && name_ == other.name_;
}

// Each axis is compared on its own and the limit is exclusive: latitudes 52.520 and 52.524 are
// close enough, 52.520 and 52.526 are not.
bool City::containsLatitude(double latitude, double longitude) const {
    constexpr double kTolerance = 0.005;  // degrees, about 500 m
    return std::fabs(this->latitude() - latitude) < kTolerance &&
           std::fabs(this->longitude() - longitude) < kTolerance;
}

int64_t City::conditionCode() const {
    // A forced code wins over the weather data, and applies even when there is none.
    if (forcedConditionCode_)
        return *forcedConditionCode_;
    return weather_ ? weather_->conditionCode : 44;  // 44: not available
}

bool City::isDay() const {
    if (forcedIsDay_)
        return *forcedIsDay_;
    return weather_ ? weather_->isDay : true;
}

std::optional<double> City::age() const {
    if (!updateTime_)
        return std::nullopt;
    return base::Date::now().timeIntervalSince(*updateTime_);
}

bool City::isDataStale() const {
    auto seconds = age();
    // A city never updated is stale, and so is one whose update time lies in the future, as after
    // the clock was set back.
    return !seconds || *seconds >= XEUpdateIntervalMinutes * 60.0 || *seconds < 0;
}

// Weather with no update time is discarded as well. Data and time go together, so age() never
// describes data that is gone. Observers are not told.
void City::discardDataIfNeeded() {
    auto seconds = age();
    if (weather_ && (!seconds || *seconds > kDiscardAge)) {
        weather_.reset();
        updateTime_.reset();
    }
}

void City::update() {
    // The city must be owned by a shared_ptr, or this throws std::bad_weak_ptr.
    auto self = shared_from_this();
    if (isLocalWeatherCity_) {
        // A local city with no location yet has nothing to ask for: it returns without starting an
        // update or calling an observer.
        if (hasLocation())
            LocationWeatherUpdater::sharedLocationUpdater()->updateWeatherForLocation(location_,
                                                                                      self);
        return;
    }
    CityWeatherUpdater::sharedCityUpdater()->updateWeatherForCity(self);
}

// Copies the weather along with its update time, so the copy is as old as its source. Observers
// hear a finish even though no update ran; copying a city to itself does nothing.
void City::populateWithDataFromCity(const City& other) {
    if (&other == this)
        return;
    setName(other.name_);
    location_ = other.location_;
    hasLocation_ = other.hasLocation_;
    timeZone_ = other.timeZone_;
    // Tests the stored field, not locationID(), which would return the fixed ID for a local
    // source. A local city keeps its own stored ID when the source has none.
    if (!isLocalWeatherCity_ || !other.locationID_.empty())
        locationID_ = other.locationID_;
    wfLocation_ = other.wfLocation_;
    weather_ = other.weather_;
    updateTime_ = other.updateTime_;
    notifyFinish();
}

void City::localWeatherDidBeginUpdate() {
    weatherUpdateDidBegin();
}

void City::weatherUpdateDidBegin() {
    updating_ = true;
    for (auto& observer : observers_.allObjects())
        observer->cityDidStartWeatherUpdate(*this);
}

void City::applyWeatherData(WeatherData data) {
    // Read before the data is moved away below. Data without a zone leaves the city's earlier zone
    // in place.
    if (!data.timeZone.empty())
        timeZone_ = data.timeZone;
    weather_ = std::move(data);
    updateTime_ = base::Date::now();
    notifyFinish();
}

// The old weather and its update time stay, so the data goes on ageing. Observers get the same
// finish call as after a success.
void City::weatherUpdateDidFail() {
    notifyFinish();
}

void City::notifyFinish() {
    // Cleared first, so observers already see the city as no longer updating.
    updating_ = false;
    for (auto& observer : observers_.allObjects())
        observer->cityDidFinishWeatherUpdate(*this);
}

void City::addUpdateObserver(const std::shared_ptr<CityUpdateObserver>& observer) {
    observers_.add(observer);
}

void City::removeUpdateObserver(const std::shared_ptr<CityUpdateObserver>& observer) {
    observers_.remove(observer);
}

// For a local city this writes the fixed ID, which cityFromDictionary() does not read back into
// locationID_. Location, weather and update time are written only when present.
base::Value City::dictionaryRepresentation() const {
    base::Value v = base::Value::dictionary({
        {"name", name_},
        {"latitude", location_.latitude},
        {"longitude", location_.longitude},
        {"timeZone", timeZone_},
        {"locationID", locationID()},
        {"isLocalWeatherCity", isLocalWeatherCity_},
    });
    if (wfLocation_)
        v.set("wfLocation", wfLocation_->toValue());
    if (weather_)
        v.set("weather", weather_->toValue());
    if (updateTime_)
        v.set("updateTime", updateTime_->timeIntervalSinceReferenceDate());
    return v;
}

std::shared_ptr<City> City::cityFromDictionary(const base::Value& v) {
    // Name and both coordinates are required, and the coordinates must be valid; otherwise the
    // result is null.
    if (!v.isDictionary() || !v["name"].isString() || !v["latitude"].isNumber() ||
        !v["longitude"].isNumber())
        return nullptr;
    auto city = std::make_shared<City>();
    city->name_ = v["name"].asString();
    city->location_.latitude = v["latitude"].asDouble();
    city->location_.longitude = v["longitude"].asDouble();
    if (!city->location_.isValid())
        return nullptr;
    city->hasLocation_ = true;
    city->timeZone_ = v["timeZone"].asString();
    city->isLocalWeatherCity_ = v["isLocalWeatherCity"].asBool();
    if (!city->isLocalWeatherCity_)
        city->locationID_ = v["locationID"].asString();
    if (const auto* location = v.find("wfLocation"))
        city->wfLocation_ = KFLocation::fromValue(*location);
    if (const auto* weather = v.find("weather"))
        city->weather_ = WeatherData::fromValue(*weather);
    // A time without weather is ignored, so such a city has no age and counts as stale.
    if (v["updateTime"].isNumber() && city->weather_)
        city->updateTime_ = base::Date(v["updateTime"].asDouble());
    return city;
}

std::string City::description() const {
    return base::format("<City %@ (%@)>", name_, locationID());
}

}  // namespace weather

// --- Derived values ---------------------------------------------------------------------

namespace weather {

namespace {

constexpr double kSecondsPerDay = 86400;

// Seconds east of GMT at a date in the data's zone; the offset the service
// gave when the zone is unknown here.
int64_t offsetAt(const WeatherData& data, base::Date date) {
    if (!data.timeZone.empty())
        if (auto zone = base::TimeZone::named(data.timeZone))
            return zone->secondsFromGMT(date);
    return data.utcOffsetSeconds;
}

// Seconds since local midnight of 1970-01-01.
double localSeconds(const WeatherData& data, base::Date date) {
    return date.timeIntervalSince1970() + static_cast<double>(offsetAt(data, date));
}

// Rounds down instead of towards zero, so an hour before local 1970 is day -1, not day 0. With an
// offset of 3600, 23:30 GMT already belongs to the next day.
int64_t localDay(const WeatherData& data, base::Date date) {
    return static_cast<int64_t>(std::floor(localSeconds(data, date) / kSecondsPerDay));
}

// Packs the local time of day as hours times 100 plus minutes: 49500 seconds after midnight are 13
// hours and 2700 seconds, giving 1345. 09:05 gives 905, and midnight gives 0.
int64_t fourDigitTime(const WeatherData& data, base::Date date) {
    double seconds = localSeconds(data, date);
    auto ofDay =
        static_cast<int64_t>(seconds - std::floor(seconds / kSecondsPerDay) * kSecondsPerDay);
    return (ofDay / 3600) * 100 + (ofDay % 3600) / 60;
}

// Twelve hours past midnight is 11:00 or 13:00 on a day when the clock shifts by an hour, still
// well inside the same day.
base::Date noon(base::Date midnight) {
    return base::Date::fromUnixTime(midnight.timeIntervalSince1970() + 12 * 3600);
}

// Returns the forecast for the local day of the observation, or null when the list has no such
// day. The pointer leads into data and lasts only as long as its forecast list is unchanged.
const DayForecast* dayOfObservation(const WeatherData& data) {
    int64_t today = localDay(data, data.observationTime);
    for (const auto& day : data.dayForecasts)
        if (localDay(data, noon(day.date)) == today)
            return &day;
    return nullptr;
}

std::string wholeDegrees(double celsius) {
    bool metric = WeatherPreferences::sharedPreferences()->isCelsius();
    double value = std::round(KFTemperature{celsius}.temperatureForUnit(
        metric ? KFTemperatureUnitCelsius : KFTemperatureUnitFahrenheit));
    // Rounding -0.4 gives negative zero, which would print as "-0"; comparing it with 0 swaps in a
    // plain zero.
    return base::format("%.0f\u00B0", value == 0 ? 0.0 : value);
}

}  // namespace

bool isSnowCondition(int64_t code) {
    switch (code) {
        case 5:
        case 7:
        case 13:
        case 14:
        case 15:
        case 16:
        case 41:
        case 42:
        case 43:
        case 46:
            return true;
        default:
            return false;
    }
}

KFTemperature City::temperature() const {
    // Zero is also a real temperature, so the value alone does not show that data is missing.
    return {weather_ ? weather_->temperature : 0};
}

KFTemperature City::feelsLike() const {
    return {weather_ ? weather_->feelsLike : 0};
}

int64_t City::utcOffsetSeconds() const {
    return weather_ ? offsetAt(*weather_, weather_->observationTime) : 0;
}

int64_t City::timeDigit() const {
    return weather_ ? fourDigitTime(*weather_, weather_->observationTime) : 0;
}

int64_t City::sunriseTime() const {
    const DayForecast* day = weather_ ? dayOfObservation(*weather_) : nullptr;
    // Unset when there is no weather, when the forecasts lack the observation's day, or when that
    // day has no sunrise.
    if (!day || !day->sunrise)
        return static_cast<int64_t>(CityUnsetValue);
    return fourDigitTime(*weather_, *day->sunrise);
}

int64_t City::sunsetTime() const {
    const DayForecast* day = weather_ ? dayOfObservation(*weather_) : nullptr;
    if (!day || !day->sunset)
        return static_cast<int64_t>(CityUnsetValue);
    return fourDigitTime(*weather_, *day->sunset);
}

double City::humidity() const {
    return weather_ ? weather_->humidity : CityUnsetValue;
}

double City::windSpeed() const {
    return weather_ ? weather_->windSpeed : 0;
}

double City::windDirection() const {
    return weather_ ? weather_->windDirection : 0;
}

double City::pressure() const {
    return weather_ && weather_->pressure ? *weather_->pressure : CityUnsetValue;
}

double City::visibility() const {
    // Scales the stored value down by a thousand: 10000 becomes 10. Weather without a visibility
    // gives the unset value, just as no weather does.
    return weather_ && weather_->visibility ? *weather_->visibility / 1000.0 : CityUnsetValue;
}

double City::uvIndex() const {
    return weather_ && weather_->uvIndex ? *weather_->uvIndex : 0;
}

double City::precipitationPast24Hours() const {
    // A stored 25 becomes 2.5; a missing amount is unset, not zero.
    return weather_ && weather_->precipitation ? *weather_->precipitation / 10.0 : CityUnsetValue;
}

int64_t City::precipitationForecast() const {
    if (!weather_)
        return 1;
    const DayForecast* day = dayOfObservation(*weather_);
    // The icon of the observation's day decides; the current condition stands in only when that
    // day has no forecast. Codes 17 and 35 give 4, snow codes 3, and everything else 1, the same
    // as no data.
    int64_t code = day ? day->icon : weather_->conditionCode;
    if (code == 17 || code == 35)
        return 4;
    return isSnowCondition(code) ? 3 : 1;
}

std::string City::naturalLanguageDescription() const {
    if (!weather_)
        return {};
    std::string condition = base::localizedString(
        "CONDITION_" + std::to_string(weather_->conditionCode), kWeatherFrameworkStringsTable);
    const DayForecast* day = dayOfObservation(*weather_);
    // High and low come from the day's forecast, so without one the shorter sentence is used.
    // Arguments fill the placeholders in order: condition, current temperature, then high and low.
    if (!day)
        return base::format(
            base::localizedString("NATURAL_LANGUAGE_NOW", kWeatherFrameworkStringsTable,
                                  "%@ currently. It is %@."),
            condition, wholeDegrees(weather_->temperature));
    return base::format(
        base::localizedString("NATURAL_LANGUAGE_TODAY", kWeatherFrameworkStringsTable,
                              "%@ currently. It is %@; the high will be %@ and the low %@."),
        condition, wholeDegrees(weather_->temperature), wholeDegrees(day->high),
        wholeDegrees(day->low));
}

std::optional<int64_t> City::airQualityIdx() const {
    return weather_ ? weather_->airQualityIndex : std::nullopt;
}

std::optional<int64_t> City::airQualityCategory() const {
    auto index = airQualityIdx();
    if (!index)
        return std::nullopt;
    constexpr int64_t kUpperBounds[] = {50, 100, 150, 200, 300};
    // Each bound that is exceeded moves the category up by one: 50 stays in 1, 51 is in 2, and 301
    // passes all five bounds and is in 6.
    int64_t category = 1;
    for (int64_t bound : kUpperBounds)
        if (*index > bound)
            ++category;
    return category;
}

std::vector<CityHourlyForecast> City::hourlyForecasts() const {
    std::vector<CityHourlyForecast> result;
    if (!weather_)
        return result;
    // Rounded down to the full hour so that the hour in progress is kept: an observation at 14:40
    // GMT still includes the 14:00 forecast.
    double observationHour =
        std::floor(weather_->observationTime.timeIntervalSince1970() / 3600) * 3600;
    for (const auto& hour : weather_->hourlyForecasts) {
        if (hour.time.timeIntervalSince1970() < observationHour)
            continue;
        // Split again into hour and minute: 905 gives hour 9 and the text "09:05". A missing rain
        // probability becomes 0.
        int64_t digits = fourDigitTime(*weather_, hour.time);
        result.push_back({digits / 100, base::format("%02d:%02d", digits / 100, digits % 100),
                          KFTemperature{hour.temperature}, hour.conditionCode,
                          hour.precipitationProbability.value_or(0)});
    }
    return result;
}

std::vector<CityDayForecast> City::dayForecasts() const {
    std::vector<CityDayForecast> result;
    if (!weather_)
        return result;
    // Days before the observation's local day are skipped, so old data still starts with the day
    // it was observed.
    int64_t today = localDay(*weather_, weather_->observationTime);
    for (const auto& day : weather_->dayForecasts) {
        // A day's date is its local midnight; its noon cannot fall on a neighbour.
        int64_t number = localDay(*weather_, noon(day.date));
        if (number < today)
            continue;
        // 1970-01-01 was a Thursday (5).
        int64_t weekday = ((number + 4) % 7 + 7) % 7 + 1;
        // The weekday runs from 1 for Sunday to 7 for Saturday: day 3 gives (3 + 4) % 7 + 1 = 1.
        // Adding 7 before the second remainder keeps days before 1970 in range, so day -5 gives 7.
        result.push_back({weekday, KFTemperature{day.high}, KFTemperature{day.low}, day.icon});
    }
    return result;
}

// Grades the data 0 for recent, 1 from the update interval on, and 2 for too old or none. It
// measures from the observation, unlike isDataStale(), which measures from the update, so newly
// fetched data can still be graded old.
int64_t City::weatherDataAge() const {
    if (!weather_)
        return 2;
    double seconds = base::Date::now().timeIntervalSince(weather_->observationTime);
    if (seconds >= kTooOldAge)
        return 2;
    return seconds >= XEUpdateIntervalMinutes * 60.0 ? 1 : 0;
}

}  // namespace weather
