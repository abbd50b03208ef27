/*
 * Reads single facts about a store item from its dictionary. The accessors that go through the
 * lookup item build a new one for each call and keep nothing, so reading several facts repeats
 * that work. Circular artwork and the installed mark are read straight from the dictionary
 * instead.
 */
#include "PVStoreDataAdditions.h"

#include "VLRuntimeClasses.h"
#include "VLStoreDataProvider.h"

namespace {

std::shared_ptr<storepage::SPLookupItem> lookupItem(const base::Value& storeData) {
    return VLLookupItemClass().makeWithLookupDictionary(storeData);
}

}  // namespace

std::string pv_title(const base::Value& storeData) {
    return lookupItem(storeData)->displayName();
}

std::string pv_bundleId(const base::Value& storeData) {
    return lookupItem(storeData)->bundleIdentifier();
}

std::optional<int64_t> pv_storeID(const base::Value& storeData) {
    return lookupItem(storeData)->storeIdentifier();
}

std::optional<storepage::SPOffer> pv_defaultOffer(const base::Value& storeData) {
    auto offers = lookupItem(storeData)->offers();
    if (offers.empty())
        return std::nullopt;
    return offers.front();
}

std::optional<std::string> pv_priceFormatted(const base::Value& storeData) {
    auto offer = pv_defaultOffer(storeData);
    // A zero or negative price counts as no price, so a free app gives none even when its offer
    // has a formatted text.
    if (!offer || static_cast<float>(offer->price) <= 0)
        return std::nullopt;
    return offer->formattedPrice;
}

std::vector<std::shared_ptr<storepage::SPArtwork>> pv_artwork(const base::Value& storeData) {
    return lookupItem(storeData)->artwork();
}

std::vector<std::shared_ptr<storepage::SPArtwork>> pv_circularArtwork(
    const base::Value& storeData) {
    std::vector<std::shared_ptr<storepage::SPArtwork>> list;
    const base::Value& circular = storeData["circularArtwork"];
    // A single dictionary is treated as a list of one. In a list, entries that are not
    // dictionaries are skipped, so the result can be shorter than the list.
    if (circular.isDictionary()) {
        list.push_back(VLArtworkClass().makeWithArtworkDictionary(circular));
    } else {
        for (const auto& entry : circular.asArray())
            if (entry.isDictionary())
                list.push_back(VLArtworkClass().makeWithArtworkDictionary(entry));
    }
    return list;
}

std::optional<std::string> pv_bestImageURLForWidth(
    double width,
    const std::vector<std::shared_ptr<storepage::SPArtwork>>& artwork) {
    // Only the first artwork is considered: a null first entry gives none even when later ones are
    // present.
    if (artwork.empty() || !artwork.front())
        return std::nullopt;
    // The fraction is cut off, not rounded, so a width of 59.5 asks for a 59 by 59 image.
    const auto side = static_cast<int64_t>(width);
    return artwork.front()->URLWithHeight(side, side, VLArtworkFormatPNG());
}

std::optional<std::string> pv_bestImageURLForWidth(const base::Value& storeData, double width) {
    return pv_bestImageURLForWidth(width, pv_artwork(storeData));
}

std::optional<std::string> pv_bestCircularImageURLForWidth(const base::Value& storeData,
                                                           double width) {
    return pv_bestImageURLForWidth(width, pv_circularArtwork(storeData));
}

std::vector<std::string> pv_categories(const base::Value& storeData) {
    return lookupItem(storeData)->genreNames();
}

bool pv_isInstalled(const base::Value& storeData) {
    return storeData[VLAppTableViewCellIsInstalledKey].asBool();
}
