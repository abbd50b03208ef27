#pragma once
// The maps module's entry points, loaded on first use from the module beside
// the executable (resolving every symbol at once) and looked up by name once
// per process. When the module or a name is missing, a console line
// "### Failed to Soft Linked: <path>" says so and there are no maps.

#include <filesystem>
#include <optional>

#include "maps/MapsModule.h"

namespace maps {

class SoftLinkedMaps {
  public:
    MapsPlacemarkCreateFunction placemarkCreate = nullptr;
    MapsPlacemarkReleaseFunction placemarkRelease = nullptr;
    MapsMapItemCreateFunction mapItemCreate = nullptr;
    MapsMapItemReleaseFunction mapItemRelease = nullptr;
    MapsMapItemCopyURLFunction mapItemCopyURL = nullptr;

    // nullptr when loading failed; the first call decides for the process.
    static const SoftLinkedMaps* shared();

    // <the executable's folder>/libmaps.so unless a test chose another.
    static std::filesystem::path libraryPath();
    // For tests: loads from `path` (none: the default) on the next shared(),
    // forgetting what was loaded before.
    static void setLibraryPathForTesting(std::optional<std::filesystem::path> path);
};

}  // namespace maps
