#pragma once
// A downloadable asset of the platform's asset service: its type, its
// identifier in the service's catalogue, its attributes (compatibility and
// content versions and whatever else the catalogue gives), its files and,
// once downloaded, its local folder. The service keeps downloaded assets
// under the data directory's "Assets/<type>/<identifier>/".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace health {

// Attribute keys of the service.
inline constexpr const char* kPVParcelisAttributeCompatibilityVersion = "_CompatibilityVersion";
inline constexpr const char* kPVParcelisAttributeContentVersion = "_ContentVersion";

// The service's base address is base::HttpClient's for this service.
inline constexpr const char* kPVParcelisServiceName = "assets";

struct PVParcelisAsset {
    enum State : int64_t { StateUnknown = 0, StateInstalled = 1, StateNotPresent = 2 };

    std::string assetType;
    std::string identifier;
    base::Value attributes = base::Value::dictionary();
    std::vector<std::string> files;
    int64_t state = StateNotPresent;
    // The folder of the downloaded files; none until installed.
    std::optional<std::filesystem::path> localURL;

    const base::Value& attribute(std::string_view key) const { return attributes[key]; }
};

// Whether text may name an asset type, an asset or one of its files: a plain
// name of letters, digits, ".", "-" and "_", never "." or "..", so that
// nothing the catalogue says can reach outside the asset's folder.
bool PVParcelisIsSafeName(std::string_view name);

// An attribute as an integer: a number, or text that reads wholly as one.
std::optional<int64_t> PVParcelisIntegerAttribute(const base::Value& value);

// The folder the service keeps assets of the type in.
std::filesystem::path PVParcelisDirectoryForAssetType(const std::string& assetType);

// The installed assets of a type, read from their folders.
std::vector<PVParcelisAsset> PVParcelisInstalledAssets(const std::string& assetType);

}  // namespace health
