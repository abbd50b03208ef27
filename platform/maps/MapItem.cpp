/*
 * Goes through two module objects, a placemark and the item made from it, and keeps only the
 * address text copied out. Both objects go back through the module's own release functions on
 * every return path.
 */
#include "MapItem.h"

#include <memory>

#include "SoftLinkedMaps.h"
#include "base/URL.h"
#include "ui/app/Application.h"

namespace maps {

std::optional<MapItem> MapItem::withCoordinate(double latitude, double longitude) {
    const SoftLinkedMaps* module = SoftLinkedMaps::shared();
    if (!module)
        return std::nullopt;
    std::unique_ptr<MapsPlacemark, MapsPlacemarkReleaseFunction> placemark(
        module->placemarkCreate(latitude, longitude), module->placemarkRelease);
    if (!placemark)
        return std::nullopt;
    std::unique_ptr<MapsMapItem, MapsMapItemReleaseFunction> item(
        module->mapItemCreate(placemark.get()), module->mapItemRelease);
    if (!item)
        return std::nullopt;
    // The first call only measures. The second passes one more for the NUL: an address of 25
    // characters needs a size of 26.
    std::string url(module->mapItemCopyURL(item.get(), nullptr, 0), '\0');
    module->mapItemCopyURL(item.get(), url.data(), url.size() + 1);
    return MapItem(std::move(url));
}

bool MapItem::openInMaps() const {
    auto url = base::URL::parse(url_);
    if (!url)
        return false;
    ui::Application::shared()->openURL(*url);
    return true;
}

}  // namespace maps
