/*
 * Lists the assets of a type that are installed on disk and reads integers out of their
 * attributes. Each asset is a folder under the type's directory, described by an info file inside
 * it. Entries that can't be read or parsed are skipped, so the result may be shorter than the
 * folder.
 */
#include "health/PVParcelisAsset.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Json.h"

namespace health {

namespace {
constexpr size_t kMaxNameLength = 128;
constexpr const char* kInfoFileName = "Info.json";
}  // namespace

// Accepts only ASCII letters, digits, dot, hyphen and underscore. With no separators possible and
// "." and ".." excluded, a name stays a single path component below its parent.
bool PVParcelisIsSafeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..")
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<int64_t> PVParcelisIntegerAttribute(const base::Value& value) {
    if (value.isInteger())
        return value.getInt64();
    if (value.isReal() && std::isfinite(value.asDouble()))
        return value.asInt64();
    // The whole text must be a decimal number: "42" gives 42, while "42px" leaves end at "p" and
    // gives nothing.
    if (const std::string* text = value.getString(); text && !text->empty()) {
        char* end = nullptr;
        const long long number = std::strtoll(text->c_str(), &end, 10);
        if (end && *end == '\0')
            return number;
    }
    return std::nullopt;
}

std::filesystem::path PVParcelisDirectoryForAssetType(const std::string& assetType) {
    return base::applicationDataDirectory() / "Assets" / assetType;
}

std::vector<PVParcelisAsset> PVParcelisInstalledAssets(const std::string& assetType) {
    std::vector<PVParcelisAsset> assets;
    // The type becomes part of a path, so it is checked before the path is built.
    if (!PVParcelisIsSafeName(assetType))
        return assets;
    const auto folder = PVParcelisDirectoryForAssetType(assetType);
    auto names = base::contentsOfDirectory(folder);
    if (!names)
        return assets;
    for (const auto& name : *names) {
        if (!PVParcelisIsSafeName(name))
            continue;
        // The info file is written last, so a folder without it is a partial download.
        auto text = base::readFile(folder / name / kInfoFileName, 1 << 20);
        if (!text)
            continue;
        auto info = base::parseJSON(*text);
        if (!info || !info->isDictionary())
            continue;
        PVParcelisAsset asset;
        asset.assetType = assetType;
        asset.identifier = name;
        if ((*info)["attributes"].isDictionary())
            asset.attributes = (*info)["attributes"];
        // Unsuitable file names are dropped one by one; the asset is still listed with the rest.
        for (const auto& file : (*info)["files"].asArray())
            if (const std::string* fileName = file.getString();
                fileName && PVParcelisIsSafeName(*fileName))
                asset.files.push_back(*fileName);
        asset.state = PVParcelisAsset::StateInstalled;
        asset.localURL = folder / name;
        assets.push_back(std::move(asset));
    }
    return assets;
}

}  // namespace health
