#pragma once
// Reading one store item dictionary (the store library's lookup dictionary,
// with the installed mark the provider may add): each accessor makes the
// library's lookup item from the dictionary and asks it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "storepage/SPLookupRequest.h"

std::string pv_title(const base::Value& storeData);
std::string pv_bundleId(const base::Value& storeData);
std::optional<int64_t> pv_storeID(const base::Value& storeData);
// The first offer; none without offers.
std::optional<storepage::SPOffer> pv_defaultOffer(const base::Value& storeData);
// The formatted price of a priced offer; none for a free app or no offer.
std::optional<std::string> pv_priceFormatted(const base::Value& storeData);
std::vector<std::shared_ptr<storepage::SPArtwork>> pv_artwork(const base::Value& storeData);
// "circularArtwork": a list of artwork dictionaries or one dictionary.
std::vector<std::shared_ptr<storepage::SPArtwork>> pv_circularArtwork(const base::Value& storeData);
// The PNG address of the first artwork of the list, square at the width.
std::optional<std::string> pv_bestImageURLForWidth(
    double width,
    const std::vector<std::shared_ptr<storepage::SPArtwork>>& artwork);
std::optional<std::string> pv_bestImageURLForWidth(const base::Value& storeData, double width);
std::optional<std::string> pv_bestCircularImageURLForWidth(const base::Value& storeData,
                                                           double width);
std::vector<std::string> pv_categories(const base::Value& storeData);
bool pv_isInstalled(const base::Value& storeData);
