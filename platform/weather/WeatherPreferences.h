#pragma once
// The weather preferences: the saved city list and the active index in the
// app's defaults (written atomically by base::UserDefaults), local weather on
// or off and the last local city, other app settings, and a folder that
// stands in for the cloud key-value store. Changes another process makes
// arrive as syncs: a saved list changed on disk (noticed on the city-list
// notification or at synchronizeStateToDisk) goes to the sync delegate's
// userDefaultsDidChange, a cloud file changed by another process replaces the
// saved user cities and goes to ubiquitousDefaultsDidChange. A saved list that
// cannot be read is kept aside under kUnreadableCitiesKey and reads as empty.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "weather/SynchronizedDefaultsDelegate.h"

namespace base {
class ObserverToken;
class UserDefaults;
}  // namespace base

namespace weather {

class City;

class WeatherPreferences : public std::enable_shared_from_this<WeatherPreferences> {
  public:
    static constexpr const char* kCitiesKey = "Cities";
    static constexpr const char* kActiveCityKey = "ActiveCity";
    static constexpr const char* kLocalWeatherEnabledKey = "LocalWeatherEnabled";
    static constexpr const char* kLocalWeatherCityKey = "LocalWeatherCity";
    static constexpr const char* kUnreadableCitiesKey = "Cities.unreadable";
    static constexpr const char* kCloudFileName = "com.quenvar.weather.cities.json";

    // The preferences of the app's data directory (a new instance after it changed).
    static std::shared_ptr<WeatherPreferences> sharedPreferences();
    static void resetSharedPreferences();

    // The cloud stand-in's folder: the setter's, else $SUITE_WEATHER_CLOUD_DIR,
    // else <shared defaults folder>/weather-cloud.
    static std::filesystem::path ubiquitousStoreDirectory();
    static void setUbiquitousStoreDirectory(std::filesystem::path path);  // empty restores

    WeatherPreferences(std::shared_ptr<base::UserDefaults> defaults,
                       std::filesystem::path cloudDirectory);
    ~WeatherPreferences();
    WeatherPreferences(const WeatherPreferences&) = delete;
    WeatherPreferences& operator=(const WeatherPreferences&) = delete;
    void didCreate();

    std::shared_ptr<SynchronizedDefaultsDelegate> syncDelegate() const {
        return syncDelegate_.lock();
    }
    void setSyncDelegate(std::weak_ptr<SynchronizedDefaultsDelegate> delegate) {
        syncDelegate_ = std::move(delegate);
    }

    // --- City list -----------------------------------------------------------------------
    std::vector<std::shared_ptr<City>> loadSavedCities();
    // The stored index; callers check it against the list.
    int64_t loadActiveCity();
    // Transient cities are left out (the index follows the city, 0 when it was one).
    void saveToDiskWithCities(const std::vector<std::shared_ptr<City>>& cities, int64_t activeCity);
    // Writes what is pending and reads other processes' changes now.
    void synchronizeStateToDisk();

    // --- Cloud stand-in -------------------------------------------------------------------
    void saveToUbiquitousStore();
    // Reads the cloud file; another process's change replaces the saved user cities
    // and is told to the sync delegate. Answers whether it changed.
    bool synchronizeUbiquitousStore();

    // --- Local weather ----------------------------------------------------------------------
    bool isLocalWeatherEnabled();
    void setLocalWeatherEnabled(bool enabled);
    std::shared_ptr<City> localWeatherCity();
    void setLocalWeatherCity(const std::shared_ptr<City>& city);

    // --- Other settings ----------------------------------------------------------------------
    std::optional<base::Value> readDefaultValueForKey(const std::string& key);
    void writeDefaultValue(const base::Value& value, const std::string& key);

    // The locale changed: locale-derived settings (the temperature unit) are read again.
    void resetLocale();
    bool isCelsius();
    // The user's unit, kept under kCelsiusKey (the region decides until then).
    void setCelsius(bool celsius);
    static constexpr const char* kCelsiusKey = "Celsius";

    const std::shared_ptr<base::UserDefaults>& defaults() const { return defaults_; }

  private:
    void defaultsDidChange();
    base::Value citiesValue();
    std::optional<std::string> readCloudFile() const;

    std::shared_ptr<base::UserDefaults> defaults_;
    std::filesystem::path cloudDirectory_;
    std::weak_ptr<SynchronizedDefaultsDelegate> syncDelegate_;
    base::Value lastKnownCities_;
    std::optional<std::string> lastCloudContents_;
    std::optional<bool> celsius_;
    std::vector<std::shared_ptr<base::ObserverToken>> tokens_;
};

}  // namespace weather
