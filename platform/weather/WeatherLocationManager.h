#pragma once
// The weather library's location service: the authorisation state, whether
// tracking is ready and active, and the fixes it delivers to its delegate on
// the main queue. There is no positioning hardware here: the fix comes from
// the host's location setting ($SUITE_LOCATION, "latitude,longitude[,accuracy]",
// or setHostLocation), and the authorisation answer from
// $SUITE_LOCATION_AUTHORIZATION ("notDetermined", "restricted", "denied",
// "authorized") or setHostAuthorizationStatus; without a setting, a configured
// fix is authorised and none is not determined (asking then denies).

#include <memory>
#include <optional>
#include <vector>

#include "base/Date.h"
#include "weather/GeoLocation.h"

namespace weather {

// The platform's numbers: 0 not determined, 1 restricted, 2 denied, 3 and 4 authorised.
enum class LocationAuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

class WeatherLocationManagerDelegate {
  public:
    virtual ~WeatherLocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(const std::vector<GeoLocation>& locations) {
        (void)locations;
    }
    virtual void locationManagerDidChangeAuthorizationStatus(LocationAuthorizationStatus status) {
        (void)status;
    }
};

class WeatherLocationManager : public std::enable_shared_from_this<WeatherLocationManager> {
  public:
    static std::shared_ptr<WeatherLocationManager> sharedWeatherLocationManager();

    // Reads the host's settings from the environment.
    WeatherLocationManager();

    // A new delegate hears the current authorisation on the next turn of the main loop.
    void setDelegate(std::weak_ptr<WeatherLocationManagerDelegate> delegate);
    std::shared_ptr<WeatherLocationManagerDelegate> delegate() const { return delegate_.lock(); }

    // Whether the device has location services on: here, whether a fix is configured.
    bool locationServicesEnabled() const { return hostLocation_.has_value(); }
    LocationAuthorizationStatus authorizationStatus() const { return status_; }
    bool localWeatherAuthorized() const;

    void setLocationTrackingReady(bool ready, bool activelyTracking, bool isWatchExtension = false);
    bool locationTrackingIsReady() const { return ready_; }
    // Active tracking delivers a fix when the last one is stale.
    void setLocationTrackingActive(bool active);
    bool isLocationTrackingActive() const { return active_; }

    // No fix yet, or the last one older than XEUpdateIntervalMinutes.
    bool isLocalStaleOrOutOfDate() const;
    const std::optional<GeoLocation>& location() const { return location_; }
    std::optional<base::Date> lastLocationUpdateTime() const { return lastUpdate_; }
    std::optional<base::Date> nextPlannedUpdate() const;

    void askForLocationManagerAuthorization();
    // Delivers a fix now (when ready, authorised and a fix exists).
    void forceLocationUpdate();
    void clearLocalWeatherUpdateState();

    // --- The host's setting ------------------------------------------------------------------
    void setHostLocation(std::optional<GeoLocation> location) { hostLocation_ = location; }
    const std::optional<GeoLocation>& hostLocation() const { return hostLocation_; }
    // Changes the answer (and tells the delegate) as a user changing the setting would.
    void setHostAuthorizationStatus(LocationAuthorizationStatus status);

    // "52.52,13.405" or "52.52,13.405,65"; none for anything else.
    static std::optional<GeoLocation> parseLocationSetting(const char* text);

  private:
    void tellAuthorization();

    std::weak_ptr<WeatherLocationManagerDelegate> delegate_;
    std::optional<GeoLocation> hostLocation_;
    std::optional<LocationAuthorizationStatus> hostStatus_;
    LocationAuthorizationStatus status_ = LocationAuthorizationStatus::NotDetermined;
    bool ready_ = false;
    bool active_ = false;
    std::optional<GeoLocation> location_;
    std::optional<base::Date> lastUpdate_;
};

}  // namespace weather
