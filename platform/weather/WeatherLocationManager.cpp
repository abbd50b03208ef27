/*
 * Plays the part of a location service with a fix and an authorization status set by the host, at
 * first from environment variables. Tracking that becomes active asks for a fix if the last one is
 * missing or too old, and forceLocationUpdate stamps the host's location with the current time and
 * keeps it. State changes at once, but the delegate is told in a later main-queue block. Tracking
 * must be made ready first, or neither activation nor a forced update has an effect.
 */
#include "weather/WeatherLocationManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "weather/WeatherConstants.h"

namespace weather {

std::shared_ptr<WeatherLocationManager> WeatherLocationManager::sharedWeatherLocationManager() {
    static auto manager = std::make_shared<WeatherLocationManager>();
    return manager;
}

WeatherLocationManager::WeatherLocationManager() {
    hostLocation_ = parseLocationSetting(std::getenv("SUITE_LOCATION"));
    if (const char* text = std::getenv("SUITE_LOCATION_AUTHORIZATION")) {
        std::string s = text;
        if (s == "notDetermined")
            hostStatus_ = LocationAuthorizationStatus::NotDetermined;
        else if (s == "restricted")
            hostStatus_ = LocationAuthorizationStatus::Restricted;
        else if (s == "denied")
            hostStatus_ = LocationAuthorizationStatus::Denied;
        else if (s == "authorized")
            hostStatus_ = LocationAuthorizationStatus::AuthorizedWhenInUse;
    }
    // An explicit status wins over the location. Unrecognized text sets no host status, so a
    // usable location then still means authorized.
    if (hostStatus_)
        status_ = *hostStatus_;
    else if (hostLocation_)
        status_ = LocationAuthorizationStatus::AuthorizedWhenInUse;
}

// Reads "latitude,longitude" with an optional accuracy: "52.5,13.4" gives an accuracy of 65, and
// "52.5,13.4,10" gives 10. A lone "52.5", a second number missing after the comma, or a fourth
// number gives none.
std::optional<GeoLocation> WeatherLocationManager::parseLocationSetting(const char* text) {
    if (!text || !*text)
        return std::nullopt;
    double values[3] = {0, 0, 0};
    int count = 0;
    const char* p = text;
    while (count < 3) {
        char* end = nullptr;
        values[count++] = std::strtod(p, &end);
        // strtod leaves end at p when it found no number, which also catches an empty part.
        if (end == p)
            return std::nullopt;
        p = end;
        if (*p == '\0')
            break;
        if (*p != ',')
            return std::nullopt;
        ++p;
    }
    if (*p != '\0' || count < 2)
        return std::nullopt;
    GeoLocation location{values[0], values[1], count == 3 ? values[2] : 65.0, {}};
    if (!location.isValid() || location.horizontalAccuracy < 0)
        return std::nullopt;
    return location;
}

void WeatherLocationManager::setDelegate(std::weak_ptr<WeatherLocationManagerDelegate> delegate) {
    // Compared as locked pointers, so setting the same live delegate again does not repeat the
    // status call.
    bool changed = delegate.lock() != delegate_.lock();
    delegate_ = std::move(delegate);
    if (changed && delegate_.lock())
        tellAuthorization();
}

void WeatherLocationManager::tellAuthorization() {
    base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
        // status_ is read when the block runs, so after two quick changes both calls report the
        // latest status.
        if (auto delegate = self->delegate_.lock())
            delegate->locationManagerDidChangeAuthorizationStatus(self->status_);
    }));
}

bool WeatherLocationManager::localWeatherAuthorized() const {
    // Relies on the enum's order: AuthorizedAlways and every status with a higher value count as
    // authorized.
    return static_cast<int>(status_) >=
           static_cast<int>(LocationAuthorizationStatus::AuthorizedAlways);
}

void WeatherLocationManager::setLocationTrackingReady(bool ready, bool activelyTracking, bool) {
    // Must come first, because setLocationTrackingActive combines its argument with ready_.
    ready_ = ready;
    setLocationTrackingActive(ready && activelyTracking);
}

void WeatherLocationManager::setLocationTrackingActive(bool active) {
    bool was = active_;
    active_ = active && ready_;
    // Only the change from inactive to active can ask for a fix; repeating true while active does
    // nothing.
    if (active_ && !was && isLocalStaleOrOutOfDate())
        forceLocationUpdate();
}

bool WeatherLocationManager::isLocalStaleOrOutOfDate() const {
    if (!lastUpdate_ || !location_)
        return true;
    double age = base::Date::now().timeIntervalSince(*lastUpdate_);
    // With 60 minutes the limit is 3600 seconds: an age of 3599 is fresh, 3600 is stale. A
    // negative age means the clock was set back, and counts as stale too.
    return age < 0 || age >= XEUpdateIntervalMinutes * 60.0;
}

std::optional<base::Date> WeatherLocationManager::nextPlannedUpdate() const {
    if (!lastUpdate_)
        return std::nullopt;
    return lastUpdate_->addingTimeInterval(XEUpdateIntervalMinutes * 60.0);
}

void WeatherLocationManager::askForLocationManagerAuthorization() {
    if (status_ != LocationAuthorizationStatus::NotDetermined)
        return;
    // The request is settled without a prompt: a decided host status is taken over, otherwise
    // having a location decides between authorized and denied.
    if (hostStatus_ && *hostStatus_ != LocationAuthorizationStatus::NotDetermined)
        status_ = *hostStatus_;
    else
        status_ = hostLocation_ ? LocationAuthorizationStatus::AuthorizedWhenInUse
                                : LocationAuthorizationStatus::Denied;
    tellAuthorization();
}

void WeatherLocationManager::setHostAuthorizationStatus(LocationAuthorizationStatus status) {
    // Kept even when the current status already matches, since a later authorization request
    // consults it.
    hostStatus_ = status;
    if (status_ == status)
        return;
    status_ = status;
    tellAuthorization();
}

void WeatherLocationManager::forceLocationUpdate() {
    if (!ready_ || !localWeatherAuthorized() || !hostLocation_)
        return;
    base::NotificationCenter::defaultCenter().post(kBeganTrackingLocationNotification);
    // The fix is known at once; the delegate hears of it on the next turn.
    GeoLocation fix = *hostLocation_;
    fix.timestamp = base::Date::now();
    location_ = fix;
    lastUpdate_ = fix.timestamp;
    std::weak_ptr<WeatherLocationManager> weak = weak_from_this();
    // The block carries its own copy of the fix, so clearing the state meanwhile does not change
    // what is delivered. Authorization is checked again because it may have been withdrawn since
    // the block was queued.
    base::DispatchQueue::main()->async([weak, fix] {
        auto self = weak.lock();
        if (!self || !self->localWeatherAuthorized())
            return;
        if (auto delegate = self->delegate_.lock())
            delegate->locationManagerDidUpdateLocations({fix});
    });
}

void WeatherLocationManager::clearLocalWeatherUpdateState() {
    // With both gone the data counts as stale, so the next activation asks for a new fix; tracking
    // flags and authorization stay as they are.
    location_.reset();
    lastUpdate_.reset();
}

}  // namespace weather
