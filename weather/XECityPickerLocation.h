#pragma once
// One candidate of the city search: a place search completion (with its map
// item when it has one), a weather location, or a city of the offline list.
// Exactly one source is set.

#include <memory>
#include <optional>
#include <string>

#include "weather/KFLocation.h"
#include "weather/PlaceSearchCompleter.h"
#include "weather/WorldCityDatabase.h"

class XECityPickerLocation {
  public:
    static std::shared_ptr<XECityPickerLocation> locationWithSearchCompletion(
        weather::PlaceSearchCompletion completion);
    static std::shared_ptr<XECityPickerLocation> locationWithWeatherLocation(
        weather::KFLocation location);
    static std::shared_ptr<XECityPickerLocation> locationWithOfflineCity(weather::OfflineCity city);

    const std::optional<weather::PlaceSearchCompletion>& searchCompletion() const {
        return searchCompletion_;
    }
    const std::optional<weather::PlaceMapItem>& searchMapItem() const { return searchMapItem_; }
    const std::optional<weather::KFLocation>& weatherLocation() const { return weatherLocation_; }
    const std::optional<weather::OfflineCity>& offlineCity() const { return offlineCity_; }

    // Where the candidate lies, when known.
    std::optional<weather::GeoLocation> geoLocation() const;
    std::string fullName() const;
    std::string description() const { return fullName(); }

    // An offline city's place as the weather library keeps it.
    static weather::KFLocation weatherLocationForOfflineCity(const weather::OfflineCity& city);
    static weather::GeoLocation geoLocationForOfflineCity(const weather::OfflineCity& city);

  private:
    std::optional<weather::PlaceSearchCompletion> searchCompletion_;
    std::optional<weather::PlaceMapItem> searchMapItem_;
    std::optional<weather::KFLocation> weatherLocation_;
    std::optional<weather::OfflineCity> offlineCity_;
};
