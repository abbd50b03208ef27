/*
 * Builds a place from a map item and converts it to a dictionary and back. toValue() and
 * fromValue() must agree on the keys, or a field is lost on reading. The accuracy and timestamp of
 * the coordinates are not written, so a place read back has defaults there and can compare unequal
 * to the one saved.
 */
#include "weather/KFLocation.h"

namespace weather {

KFLocation KFLocation::withMapItem(const PlaceMapItem& item) {
    KFLocation location;
    location.displayName_ = item.name;
    // The item's one name fills both the display name and the city.
    location.city_ = item.name;
    location.state_ = item.administrativeArea;
    location.country_ = item.country;
    location.countryAbbreviation_ = item.isoCountryCode;
    location.timeZone_ = item.timeZone;
    location.locationID_ = item.identifier;
    location.geoLocation_ = item.location;
    return location;
}

base::Value KFLocation::toValue() const {
    return base::Value::dictionary({
        {"displayName", displayName_},
        {"city", city_},
        {"state", state_},
        {"country", country_},
        {"countryAbbreviation", countryAbbreviation_},
        {"timeZone", timeZone_},
        {"locationID", locationID_},
        {"latitude", geoLocation_.latitude},
        {"longitude", geoLocation_.longitude},
    });
}

// Only the coordinates must have the right type; the text fields take whatever asString() gives.
std::optional<KFLocation> KFLocation::fromValue(const base::Value& value) {
    if (!value.isDictionary() || !value["latitude"].isNumber() || !value["longitude"].isNumber())
        return std::nullopt;
    KFLocation location;
    location.displayName_ = value["displayName"].asString();
    location.city_ = value["city"].asString();
    location.state_ = value["state"].asString();
    location.country_ = value["country"].asString();
    location.countryAbbreviation_ = value["countryAbbreviation"].asString();
    location.timeZone_ = value["timeZone"].asString();
    location.locationID_ = value["locationID"].asString();
    location.geoLocation_.latitude = value["latitude"].asDouble();
    location.geoLocation_.longitude = value["longitude"].asDouble();
    // Being a number is not enough: a latitude of 95 passes the first check and is refused here.
    if (!location.geoLocation_.isValid())
        return std::nullopt;
    return location;
}

}  // namespace weather
