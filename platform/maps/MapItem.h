#pragma once
// A place to show in the maps app: made from a coordinate through the maps
// module (a placemark without an address), opened by handing the module's
// address for it to the application's openURL. Absent without the module.

#include <memory>
#include <optional>
#include <string>

struct MapsMapItem;

namespace maps {

class MapItem {
  public:
    // None when the module cannot be loaded or the coordinate is no place.
    static std::optional<MapItem> withCoordinate(double latitude, double longitude);

    // The address the maps app is asked to open ("geo:lat,lon").
    const std::string& url() const { return url_; }
    // Opens the item in the maps app (no launch options); false when the
    // address cannot be opened.
    bool openInMaps() const;

  private:
    explicit MapItem(std::string url) : url_(std::move(url)) {}
    std::string url_;
};

}  // namespace maps
