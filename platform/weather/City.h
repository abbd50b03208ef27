#pragma once
// One city of the saved list, or the local (current-location) city: its name,
// place, the service's location identifier, the last good weather answer and
// when it came, and the observers that show it. Shared and main-thread only;
// the container and the views hold the same object. Not a fetcher: update()
// hands the city to the shared updater, which fills it in.

#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "base/Value.h"
#include "base/WeakSet.h"
#include "weather/CityUpdateObserver.h"
#include "weather/GeoLocation.h"
#include "weather/KFLocation.h"
#include "weather/WeatherData.h"

namespace weather {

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
