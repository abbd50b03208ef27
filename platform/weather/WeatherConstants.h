#pragma once
// The weather library's exported names: notification names, preference keys,
// user-activity keys and destinations, the local city's identifier, the
// background-fetch interval and the city limit. Values only; no behaviour.

#include <cstdint>

namespace weather {

// Minutes between background fetches (and the age at which data counts as stale).
inline constexpr int64_t XEUpdateIntervalMinutes = 60;
// The saved list holds at most this many cities, the local one included.
inline constexpr int64_t kMaximumCityCount = 20;

// The identifier the local (current-location) city carries.
inline constexpr const char* kLocalWeatherCityID = "LOCAL_WEATHER_CITY";

// Distributed notifications (with the sender's process name as object).
inline constexpr const char* kWeatherPrefGroupPrefsDidUpdate =
    "com.quenvar.weather.kWeatherPrefGroupPrefsDidUpdate";
inline constexpr const char* kWeatherPrefPrefsToAppDidUpdate =
    "com.quenvar.weather.kWeatherPrefPrefsToAppDidUpdate";
inline constexpr const char* kWeatherPrefAppToPrefsDidUpdate =
    "com.quenvar.weather.kWeatherPrefAppToPrefsDidUpdate";

// Cross-process notifications (name only).
inline constexpr const char* kWeatherCityListPrefsChangedNotification =
    "com.quenvar.weather.WeatherCityListPrefsChangedNotification";
inline constexpr const char* kWeatherLocalCityChangedNotification =
    "com.quenvar.weather.localCityChanged";
inline constexpr const char* kWeatherUbiquitousStoreChangedNotification =
    "com.quenvar.weather.ubiquitousStoreChanged";

// In-process notifications.
inline constexpr const char* kBeganTrackingLocationNotification =
    "kBeganTrackingLocationNotification";
inline constexpr const char* kBeganDataRequestNotification = "kBeganDataRequestNotification";
inline constexpr const char* kRestStateNotification = "kRestStateNotification";

// App preference keys.
inline constexpr const char* kShowingCardListKey = "ShowingCardList";
inline constexpr const char* kLiveWeatherCardModeKey = "LiveWeatherCardMode";

// Internal switches of a simulated location (WeatherInternalPreferences).
inline constexpr const char* WeatherSimulationEnabledKey = "WeatherSimulationEnabled";
inline constexpr const char* WeatherSimulationLatitudeKey = "WeatherSimulationLatitude";
inline constexpr const char* WeatherSimulationLongitudeKey = "WeatherSimulationLongitude";
inline constexpr const char* WeatherSimulationHorizontalAccuracyKey =
    "WeatherSimulationHorizontalAccuracy";

// Demo-override entries (WeatherInternalPreferences "DemoOverrideModeValues").
inline constexpr const char* ForcedCityEnabled = "ForcedCityEnabled";
inline constexpr const char* ForcedCityName = "ForcedCityName";
inline constexpr const char* ForcedCityCondition = "ForcedCityCondition";
inline constexpr const char* ForcedCityDay = "ForcedCityDay";

// User-activity user-info keys and destinations.
inline constexpr const char* locationIDKey = "locationID";
inline constexpr const char* destViewKey = "destView";
inline constexpr const char* cityNameKey = "cityName";
inline constexpr const char* cityDetailView = "cityDetailView";
inline constexpr const char* cityListView = "cityListView";
inline constexpr const char* localCity = "localCity";

// User-activity types.
inline constexpr const char* kWeatherUserActivityType = "com.quenvar.weather.useractivity";
inline constexpr const char* kWatchWeatherUserActivityType =
    "com.quenvar.zeppraweather.useractivity";

// The library's string table.
inline constexpr const char* kWeatherFrameworkStringsTable = "WeatherFrameworkLocalizableStrings";

// Whether the app allows landscape on phones.
inline constexpr bool SupportsLandscapeWeather = false;

}  // namespace weather
