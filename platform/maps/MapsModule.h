#pragma once
// The C entry points of the maps module (libmaps.so), shared by the module
// and its loader. A placemark is a coordinate with an optional address; a map
// item is a place a maps app can open. The loader looks each name up with
// dlsym, so the names are the interface.

#include <cstddef>

extern "C" {

struct MapsPlacemark;
struct MapsMapItem;

// A placemark at a coordinate in degrees, without an address.
using MapsPlacemarkCreateFunction = MapsPlacemark* (*)(double latitude, double longitude);
using MapsPlacemarkReleaseFunction = void (*)(MapsPlacemark* placemark);
// A map item of the placemark (which the caller still releases).
using MapsMapItemCreateFunction = MapsMapItem* (*)(const MapsPlacemark* placemark);
using MapsMapItemReleaseFunction = void (*)(MapsMapItem* item);
// Writes the maps address the item opens to, NUL-terminated, into buffer
// when it fits; answers the address's length without the NUL.
using MapsMapItemCopyURLFunction = std::size_t (*)(const MapsMapItem* item,
                                                   char* buffer,
                                                   std::size_t size);
}

namespace maps {

inline constexpr const char* kMapsLibraryFileName = "libmaps.so";
inline constexpr const char* kPlacemarkCreateSymbol = "MapsPlacemarkCreate";
inline constexpr const char* kPlacemarkReleaseSymbol = "MapsPlacemarkRelease";
inline constexpr const char* kMapItemCreateSymbol = "MapsMapItemCreate";
inline constexpr const char* kMapItemReleaseSymbol = "MapsMapItemRelease";
inline constexpr const char* kMapItemCopyURLSymbol = "MapsMapItemCopyURL";

}  // namespace maps
