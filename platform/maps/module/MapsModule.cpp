// The maps module itself: placemarks, map items and the geo: address (RFC
// 5870) a map item opens. Links nothing of ours, so loading it adds no second
// copy of any platform state.

#include "maps/MapsModule.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

struct MapsPlacemark {
    double latitude = 0;
    double longitude = 0;
    std::optional<std::string> address;  // none: only a coordinate
};

struct MapsMapItem {
    MapsPlacemark placemark;
};

namespace {

// Eight decimals: about a millimetre, the precision the debug texts show.
std::string geoURI(const MapsPlacemark& placemark) {
    char text[96];
    std::snprintf(text, sizeof text, "geo:%.8f,%.8f", placemark.latitude, placemark.longitude);
    return text;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) MapsPlacemark* MapsPlacemarkCreate(double latitude,
                                                                          double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180)
        return nullptr;
    return new MapsPlacemark{latitude, longitude, std::nullopt};
}

__attribute__((visibility("default"))) void MapsPlacemarkRelease(MapsPlacemark* placemark) {
    delete placemark;
}

__attribute__((visibility("default"))) MapsMapItem* MapsMapItemCreate(
    const MapsPlacemark* placemark) {
    if (!placemark)
        return nullptr;
    return new MapsMapItem{*placemark};
}

__attribute__((visibility("default"))) void MapsMapItemRelease(MapsMapItem* item) {
    delete item;
}

__attribute__((visibility("default"))) size_t MapsMapItemCopyURL(const MapsMapItem* item,
                                                                 char* buffer,
                                                                 size_t size) {
    if (!item)
        return 0;
    std::string url = geoURI(item->placemark);
    if (buffer && size > url.size())
        std::memcpy(buffer, url.c_str(), url.size() + 1);
    return url.size();
}
}
