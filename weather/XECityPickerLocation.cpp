/*
 * Wraps one search candidate so that the picker can treat all origins alike. Each factory fills
 * its own source and leaves the others empty; geoLocation and fullName then find the source that
 * is set and read their answer from it. Two static converters build the weather library's types
 * from an offline city.
 */
#include "XECityPickerLocation.h"

std::shared_ptr<XECityPickerLocation> XECityPickerLocation::locationWithSearchCompletion(
    weather::PlaceSearchCompletion completion) {
    auto location = std::make_shared<XECityPickerLocation>();
    // Copied out before the completion is moved away on the next line.
    location->searchMapItem_ = completion.mapItem;
    location->searchCompletion_ = std::move(completion);
    return location;
}

std::shared_ptr<XECityPickerLocation> XECityPickerLocation::locationWithWeatherLocation(
    weather::KFLocation place) {
    auto location = std::make_shared<XECityPickerLocation>();
    location->weatherLocation_ = std::move(place);
    return location;
}

std::shared_ptr<XECityPickerLocation> XECityPickerLocation::locationWithOfflineCity(
    weather::OfflineCity city) {
    auto location = std::make_shared<XECityPickerLocation>();
    location->offlineCity_ = std::move(city);
    return location;
}

weather::GeoLocation XECityPickerLocation::geoLocationForOfflineCity(
    const weather::OfflineCity& city) {
    weather::GeoLocation location;
    location.latitude = city.latitude;
    location.longitude = city.longitude;
    return location;
}

// The offline city's classic identifier becomes the location ID, and its display name is used
// without the country, unlike in fullName.
weather::KFLocation XECityPickerLocation::weatherLocationForOfflineCity(
    const weather::OfflineCity& city) {
    weather::KFLocation location;
    location.setCity(city.name);
    location.setCountry(city.countryName);
    location.setTimeZone(city.timeZoneName);
    location.setCountryAbbreviation(city.localeCode);
    location.setGeoLocation(geoLocationForOfflineCity(city));
    location.setLocationID(city.classicIdentifier);
    location.setDisplayName(city.displayName);
    return location;
}

std::optional<weather::GeoLocation> XECityPickerLocation::geoLocation() const {
    // A completion's own coordinate wins over its map item's. With neither, the place is unknown,
    // and the picker leaves such a candidate out of its list.
    if (searchCompletion_) {
        if (searchCompletion_->coordinate)
            return searchCompletion_->coordinate;
        if (searchMapItem_)
            return searchMapItem_->location;
        return std::nullopt;
    }
    if (weatherLocation_)
        return weatherLocation_->geoLocation();
    if (offlineCity_)
        return geoLocationForOfflineCity(*offlineCity_);
    return std::nullopt;
}

// An unset candidate gives an empty name.
std::string XECityPickerLocation::fullName() const {
    if (offlineCity_)
        return offlineCity_->displayNameWithCountry;
    if (weatherLocation_)
        return weatherLocation_->displayName();
    if (searchCompletion_)
        return searchCompletion_->title;
    return {};
}
