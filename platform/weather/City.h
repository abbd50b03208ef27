#pragma once
// One city of the saved list, or the local (current-location) city: its name,
// place, the service's location identifier, the last good weather answer and
// when it came, and the observers that show it. Shared and main-thread only;
// the container and the views hold the same object. Not a fetcher: update()
// hands the city to the shared updater, which fills it in.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/Value.h"
#include "base/WeakSet.h"
#include "weather/CityUpdateObserver.h"
#include "weather/GeoLocation.h"
#include "weather/KFLocation.h"
#include "weather/KFTemperature.h"
#include "weather/WeatherData.h"

namespace weather {

// Marks a value the service did not give (sun times on a polar day included).
inline constexpr double CityUnsetValue = -1000000;

// Whether a condition code (0 ... 47) is a kind of snow.
bool isSnowCondition(int64_t code);

// One hour of the belt, in the city's zone.
struct CityHourlyForecast {
    int64_t hour = 0;  // 0 ... 23, local
    std::string time;  // "13:00", local
    KFTemperature temperature;
    int64_t conditionCode = 0;
    double percentPrecipitation = 0;  // 0 ... 100
    bool operator==(const CityHourlyForecast&) const = default;
};

// One day row: the weekday (1 Sunday ... 7 Saturday) in the city's zone.
struct CityDayForecast {
    int64_t dayOfWeek = 1;
    KFTemperature high;
    KFTemperature low;
    int64_t icon = 0;
    bool operator==(const CityDayForecast&) const = default;
};

class City : public std::enable_shared_from_this<City> {
  public:
    // Data older than this is dropped by discardDataIfNeeded (it would mislead).
    static constexpr double kDiscardAge = 12 * 3600;

    City() = default;
    City(const City&) = delete;
    City& operator=(const City&) = delete;

    // --- Identity and place ---------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name);
    double latitude() const { return location_.latitude; }
    double longitude() const { return location_.longitude; }
    void setLatitude(double latitude) { location_.latitude = latitude; }
    void setLongitude(double longitude) { location_.longitude = longitude; }
    const GeoLocation& location() const { return location_; }
    void setLocation(const GeoLocation& location) { location_ = location; }
    bool hasLocation() const { return hasLocation_ || (latitude() != 0 || longitude() != 0); }
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
    const std::optional<KFLocation>& wfLocation() const { return wfLocation_; }
    void setWfLocation(std::optional<KFLocation> location);

    // The local city's is kLocalWeatherCityID; otherwise the service's
    // identifier (empty: the city cannot be added).
    std::string locationID() const;
    void setLocationID(std::string id) { locationID_ = std::move(id); }

    bool isLocalWeatherCity() const { return isLocalWeatherCity_; }
    void setIsLocalWeatherCity(bool local) { isLocalWeatherCity_ = local; }
    // A city shown without being kept (dropped at termination, never saved alone).
    bool isTransient() const { return isTransient_; }
    void setTransient(bool transient) { isTransient_ = transient; }

    // The same place: the same identifier, or (user cities) within about 500 m.
    bool isDuplicateOfCity(const City& other) const;
    bool containsLatitude(double latitude, double longitude) const;

    // --- Weather ---------------------------------------------------------------------
    const std::optional<WeatherData>& weather() const { return weather_; }
    bool hasWeather() const { return weather_.has_value(); }
    // The conditions shown; a demo lock or a debug override wins over the service.
    int64_t conditionCode() const;
    void setConditionCode(int64_t code) { forcedConditionCode_ = code; }
    bool isDay() const;
    void setIsDay(bool day) { forcedIsDay_ = day; }

    // --- Values derived from the last good answer (unset without one) -----------
    // Data counts as aging from XEUpdateIntervalMinutes and as too old to show
    // from kTooOldAge, measured from the data's own observation time.
    static constexpr double kTooOldAge = 6 * 3600;
    KFTemperature temperature() const;
    KFTemperature feelsLike() const;
    // The observation's local time as hours * 100 + minutes.
    int64_t timeDigit() const;
    int64_t observationTime() const { return timeDigit(); }
    // Today's sun times as hours * 100 + minutes, CityUnsetValue when the sun
    // does not rise or set that day.
    int64_t sunriseTime() const;
    int64_t sunsetTime() const;
    double humidity() const;       // percent
    double windSpeed() const;      // km/h
    double windDirection() const;  // degrees
    double pressure() const;       // millibars
    double visibility() const;     // kilometres
    double uvIndex() const;
    double precipitationPast24Hours() const;  // centimetres
    // 1 rain, 3 snow, 4 hail, from today's conditions.
    int64_t precipitationForecast() const;
    std::string naturalLanguageDescription() const;
    std::optional<int64_t> airQualityIdx() const;
    // 1 good ... 6 hazardous.
    std::optional<int64_t> airQualityCategory() const;
    // From the observation's hour on.
    std::vector<CityHourlyForecast> hourlyForecasts() const;
    // From the observation's day on.
    std::vector<CityDayForecast> dayForecasts() const;
    // 0 fresh, 1 aging, 2 too old to show (or no data).
    int64_t weatherDataAge() const;
    // Seconds east of GMT at the observation.
    int64_t utcOffsetSeconds() const;

    const std::optional<base::Date>& updateTime() const { return updateTime_; }
    // None forces the next update to fetch.
    void setUpdateTime(std::optional<base::Date> time) { updateTime_ = time; }
    // Seconds since the last good answer; none without one.
    std::optional<double> age() const;
    bool isDataStale() const;
    void discardDataIfNeeded();

    bool autoUpdate() const { return autoUpdate_; }
    void setAutoUpdate(bool autoUpdate) { autoUpdate_ = autoUpdate; }
    bool isLockedForDemoMode() const { return lockedForDemoMode_; }
    void setLockedForDemoMode(bool locked) { lockedForDemoMode_ = locked; }
    bool isUpdating() const { return updating_; }

    // Asks the shared updater for this city (the local city: the location
    // updater, when it has a place).
    void update();
    // Takes another city's place, name and weather (keeping this object).
    void populateWithDataFromCity(const City& other);

    // --- Updater side ------------------------------------------------------------------
    void localWeatherDidBeginUpdate();
    void weatherUpdateDidBegin();
    // A good answer: the data replaces the old one and the update time is now.
    void applyWeatherData(WeatherData data);
    // A failed one: the old data stays.
    void weatherUpdateDidFail();

    // --- Observers ---------------------------------------------------------------------
    void addUpdateObserver(const std::shared_ptr<CityUpdateObserver>& observer);
    void removeUpdateObserver(const std::shared_ptr<CityUpdateObserver>& observer);

    // --- Persistence -------------------------------------------------------------------
    base::Value dictionaryRepresentation() const;
    // Absent for a value that is not a city (wrong types, bad coordinates).
    static std::shared_ptr<City> cityFromDictionary(const base::Value& value);

    std::string description() const;

  private:
    void notifyFinish();

    std::string name_;
    GeoLocation location_;
    bool hasLocation_ = false;
    std::string timeZone_;
    std::string locationID_;
    std::optional<KFLocation> wfLocation_;
    bool isLocalWeatherCity_ = false;
    bool isTransient_ = false;
    std::optional<WeatherData> weather_;
    std::optional<base::Date> updateTime_;
    std::optional<int64_t> forcedConditionCode_;
    std::optional<bool> forcedIsDay_;
    bool autoUpdate_ = false;
    bool lockedForDemoMode_ = false;
    bool updating_ = false;
    base::WeakSet<CityUpdateObserver> observers_;
};

}  // namespace weather
