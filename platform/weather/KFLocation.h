#pragma once
// A place as the weather service knows it: a display name, its parts, the
// coordinates, time zone and the service's location identifier. What the city
// search hands to the container; a value. Not a city: it has no weather.

#include <optional>
#include <string>

#include "base/Value.h"
#include "weather/GeoLocation.h"
#include "weather/PlaceMapItem.h"

namespace weather {

class KFLocation {
  public:
    KFLocation() = default;
    // The place a map item describes; its name is the display name.
    static KFLocation withMapItem(const PlaceMapItem& item);

    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    const std::string& city() const { return city_; }
    void setCity(std::string city) { city_ = std::move(city); }
    const std::string& state() const { return state_; }
    void setState(std::string state) { state_ = std::move(state); }
    const std::string& country() const { return country_; }
    void setCountry(std::string country) { country_ = std::move(country); }
    const std::string& countryAbbreviation() const { return countryAbbreviation_; }
    void setCountryAbbreviation(std::string code) { countryAbbreviation_ = std::move(code); }
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
    const std::string& locationID() const { return locationID_; }
    void setLocationID(std::string id) { locationID_ = std::move(id); }

    const GeoLocation& geoLocation() const { return geoLocation_; }
    void setGeoLocation(GeoLocation location) { geoLocation_ = location; }

    base::Value toValue() const;
    // Absent when the value is not a location dictionary with valid coordinates.
    static std::optional<KFLocation> fromValue(const base::Value& value);

    bool operator==(const KFLocation&) const = default;

  private:
    std::string displayName_;
    std::string city_;
    std::string state_;
    std::string country_;
    std::string countryAbbreviation_;
    std::string timeZone_;
    std::string locationID_;
    GeoLocation geoLocation_;
};

}  // namespace weather
