/*
 * Supplies lists of store apps for display types and categories in two stages. A downloaded asset
 * is chosen by language and content version and read into rellumIdsByType_, which maps an
 * identifier to store ids; a lookup then turns the ids of one identifier into app dictionaries
 * kept in storeDataByType_. These maps and the marks of running lookups are changed on the main
 * queue, while old assets are purged on a global one. Results reach callers through completions
 * and notifications, and no lookup starts before the id map is there.
 */
#include "VLStoreDataProvider.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "PVStoreDataAdditions.h"
#include "VLRuntimeClasses.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/LocaleMatcher.h"
#include "base/MainThread.h"
#include "base/Make.h"
#include "base/ValueCoding/BinaryValue.h"
#include "health/PVLogging.h"
#include "health/PVParcelisQuery.h"
#include "health/PVSource.h"

namespace {

// The asset file is a short list; anything larger is not one.
constexpr size_t kMaxAssetFileSize = 4 * 1024 * 1024;
// Lists of this many apps or fewer are never looked up.
constexpr size_t kMinimumLookupCount = 2;
constexpr uint64_t kLookupResultFilters = 0xffff;

// An asset without a version number yields no value, which compares unequal, so it counts as
// incompatible.
bool isCompatible(const health::PVParcelisAsset& asset) {
    return health::PVParcelisIntegerAttribute(
               asset.attribute(health::kPVParcelisAttributeCompatibilityVersion)) ==
           VLAppsInHealthCompatibilityVersion;
}

// Entries that are not text are passed over. An asset left with no languages adds no candidate and
// cannot be chosen.
std::vector<std::string> languagesOf(const health::PVParcelisAsset& asset) {
    std::vector<std::string> languages;
    for (const auto& entry : asset.attribute(VLAppsInHealthLanguagesAttribute).asArray())
        if (const std::string* language = entry.getString())
            languages.push_back(*language);
    return languages;
}

// A store identifier as the asset lists it: an integer, or a real without a fraction.
std::optional<int64_t> storeIdentifier(const base::Value& value) {
    if (value.isInteger())
        return value.getInt64();
    if (value.isReal()) {
        // The finite test is needed because infinity equals its own truncation. 41.0 passes and
        // becomes 41, while 41.5 gives none.
        const double number = value.asDouble();
        if (std::isfinite(number) && std::trunc(number) == number)
            return value.asInt64();
    }
    return std::nullopt;
}

}  // namespace

// Works in two passes: the first gathers the languages and the highest content version of the
// compatible assets, the second picks the asset that has both that version and the best language.
// With version 5 in English, version 5 in German and version 4 in German, a German user gets the
// second.
std::optional<health::PVParcelisAsset> VLMostRecentAssetForAppsInHealth(
    const std::vector<health::PVParcelisAsset>& assets) {
    std::vector<std::string> candidates;
    // Stays below ordinary version numbers. An asset without a content version does not raise it,
    // and is skipped in the second pass because no value is unequal to any number.
    int64_t highest = -1;
    for (const auto& asset : assets) {
        if (!isCompatible(asset))
            continue;
        auto languages = languagesOf(asset);
        candidates.insert(candidates.end(), languages.begin(), languages.end());
        if (auto content = health::PVParcelisIntegerAttribute(
                asset.attribute(health::kPVParcelisAttributeContentVersion)))
            highest = std::max(highest, *content);
    }
    if (candidates.empty())
        return std::nullopt;
    // The languages of all compatible assets are matched in one go against the user's preferences,
    // so the best one is found across assets and not within each.
    auto best = base::preferredLocalizations(candidates, base::Locale::preferredLanguages());
    if (best.empty())
        return std::nullopt;
    std::optional<health::PVParcelisAsset> chosen;
    for (const auto& asset : assets) {
        if (!isCompatible(asset) || health::PVParcelisIntegerAttribute(asset.attribute(
                                        health::kPVParcelisAttributeContentVersion)) != highest)
            continue;
        // The loop does not stop at a match, so when several assets fit equally the last one in
        // the list is taken.
        auto languages = languagesOf(asset);
        if (std::find(languages.begin(), languages.end(), best.front()) != languages.end())
            chosen = asset;
    }
    return chosen;
}

// The result is the asset's own location, to which the reader still has to append the file name.
std::optional<std::filesystem::path> VLAppsInHealthLocalURLForAssets(
    const std::vector<health::PVParcelisAsset>& assets) {
    auto asset = VLMostRecentAssetForAppsInHealth(assets);
    if (!asset)
        return std::nullopt;
    return asset->localURL;
}

// No result means the file could not be read, could not be decoded or holds no dictionary. A
// dictionary without usable lists gives an empty map instead, which is a different answer to the
// caller.
std::optional<VLStoreDataProvider::RellumIdsByType> VLReadAppsInHealthFile(
    const std::filesystem::path& path) {
    auto bytes = base::readFile(path, kMaxAssetFileSize);
    if (!bytes)
        return std::nullopt;
    auto value = base::decodeBinaryValue(std::string_view(*bytes));
    if (!value || !value->isDictionary())
        return std::nullopt;
    VLStoreDataProvider::RellumIdsByType map;
    for (const auto& [key, entry] : value->asDictionary()) {
        if (!entry.isArray())
            continue;
        std::vector<int64_t> ids;
        // One bad element drops the whole list for that key and leaves the other keys alone: 11,
        // 12.5, 13 adds nothing, not 11 and 13. An empty array is kept as an empty list.
        bool allIntegers = true;
        for (const auto& element : entry.asArray()) {
            auto id = storeIdentifier(element);
            if (!id) {
                allIntegers = false;
                break;
            }
            ids.push_back(*id);
        }
        if (allIntegers)
            map.emplace(key, std::move(ids));
    }
    return map;
}

const std::shared_ptr<VLStoreDataProvider>& VLStoreDataProvider::sharedInstance() {
    // Function-local statics are made once even when first calls race.
    static const std::shared_ptr<VLStoreDataProvider> shared = base::make<VLStoreDataProvider>();
    return shared;
}

VLStoreDataProvider::VLStoreDataProvider()
    : downloadManager_(
          std::make_shared<health::PVParcelisDownloadManager>(VLAppsInHealthAssetType)) {}

// Kept out of the constructor because weak_from_this gives an empty pointer until a shared_ptr
// owns the object. The handler holds the provider weakly, since the provider owns the manager that
// is given the handler and a strong capture could tie the two together for good.
void VLStoreDataProvider::didCreate() {
    std::weak_ptr<VLStoreDataProvider> weak = weak_from_this();
    downloadManager_->setDownloadCompletionHandler(
        [weak](const std::vector<health::PVParcelisAsset>& assets) {
            // Spares the file choice when nobody is left to use it; the provider is still locked
            // again on the main queue, as it may go away in between.
            if (weak.expired())
                return;
            // The choice runs here; the provider's state only on the main queue.
            auto url = VLAppsInHealthLocalURLForAssets(assets);
            base::DispatchQueue::main()->async([weak, url] {
                if (auto provider = weak.lock())
                    provider->readAssetAtURL(url);
            });
        });
    downloadManager_->setDownloadOptions({true, true, true, true});
    // Comes after the handler and the options are set, so that the first download already runs
    // with both.
    downloadAssetsForCurrentLocale();
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            // A change of locale changes the language in the download predicate, so the assets are
            // requested afresh.
            if (auto provider = weak.lock())
                provider->downloadAssetsForCurrentLocale();
        });
}

// Runs on the main queue, as the setter demands. Without a location, or with an unreadable file,
// the map is replaced by none, so an earlier map does not live on.
void VLStoreDataProvider::readAssetAtURL(std::optional<std::filesystem::path> url) {
    std::optional<RellumIdsByType> map;
    if (url)
        map = VLReadAppsInHealthFile(*url / VLAppsInHealthFileName);
    // The file has been read in full by now, so the purge that follows cannot take it away during
    // the read. The purge's block holds the provider strongly until it has run.
    setRellumIdsByType(std::move(map));
    base::DispatchQueue::global()->async(
        [self = shared_from_this()] { self->purgeOldAppsInHealthAssets(); });
}

std::string VLStoreDataProvider::typeIdentifierForPVDisplayType(
    const healthui::PVDisplayType& displayType) {
    return displayType.objectType() ? displayType.objectType()->identifier() : std::string();
}

std::optional<std::string> VLStoreDataProvider::typeIdentifierForPVDisplayCategory(
    const healthui::PVDisplayCategory& category) {
    return typeIdentifierForPVDisplayCategoryIdentifier(category.categoryID());
}

// The position in the table is the category's number less one, so the order of the entries matters
// and new ones belong at the end. Category 1 gives the vital signs key and 11 the heart key; 0 and
// 12 give none.
std::optional<std::string> VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(
    int64_t categoryID) {
    static const char* const keys[] = {
        "PVDisplayCategoryIdentifierVitalSigns",
        "PVDisplayCategoryIdentifierFitness",
        "PVDisplayCategoryIdentifierResults",
        "PVDisplayCategoryIdentifierNutrition",
        "PVDisplayCategoryIdentifierSleep",
        "PVDisplayCategoryIdentifierBodyMeasurements",
        "PVDisplayCategoryIdentifierMe",
        "PVDisplayCategoryIdentifierReproductiveHealth",
        "PVDisplayCategoryIdentifierHealthDocuments",
        "PVDisplayCategoryIdentifierMindfulness",
        "PVDisplayCategoryIdentifierHeart",
    };
    if (categoryID < 1 || categoryID > static_cast<int64_t>(std::size(keys)))
        return std::nullopt;
    return std::string(keys[categoryID - 1]);
}

void VLStoreDataProvider::downloadStoreDataForPVDisplayTypeIfNecessary(
    const healthui::PVDisplayType& displayType) {
    downloadStoreDataForIdentifierIfNecessary(typeIdentifierForPVDisplayType(displayType));
}

void VLStoreDataProvider::downloadStoreDataForPVCategoryIfNecessary(
    const healthui::PVDisplayCategory& category) {
    downloadStoreDataForIdentifierIfNecessary(typeIdentifierForPVDisplayCategory(category));
}

// Loads ahead of need and passes no completion, so the outcome is heard only through the
// notification. An identifier the map does not list is left alone.
void VLStoreDataProvider::downloadStoreDataForIdentifierIfNecessary(
    const std::optional<std::string>& identifier) {
    BASE_ASSERT_MAIN_THREAD();
    if (!identifier || !rellumIdsByType_ || !rellumIdsByType_->contains(*identifier))
        return;
    // A cached list that is empty does not count as an answer here and is asked for again.
    const StoreItems* cached = storeDataForIdentifierIfCached(*identifier);
    if (cached && !cached->empty())
        return;
    loadAppsInfoFromStoreForIdentifier(identifier, nullptr);
}

bool VLStoreDataProvider::hasLocalStoreDataForPVDisplayType(
    const healthui::PVDisplayType& displayType) const {
    return hasLocalStoreDataForIdentifier(typeIdentifierForPVDisplayType(displayType));
}

bool VLStoreDataProvider::hasLocalStoreDataForPVDisplayCategory(
    const healthui::PVDisplayCategory& category) const {
    return hasLocalStoreDataForIdentifier(typeIdentifierForPVDisplayCategory(category));
}

bool VLStoreDataProvider::hasLocalStoreDataForIdentifier(
    const std::optional<std::string>& identifier) const {
    if (!identifier)
        return false;
    // Uses the same threshold as the lookup, but on the apps received: if five ids were asked for
    // and two apps came back, the list is cached and the answer is still false.
    const StoreItems* cached = storeDataForIdentifierIfCached(*identifier);
    return cached && cached->size() > kMinimumLookupCount;
}

void VLStoreDataProvider::storeDataForPVDisplayType(const healthui::PVDisplayType& displayType,
                                                    Completion completion) {
    storeDataForIdentifier(typeIdentifierForPVDisplayType(displayType), std::move(completion));
}

void VLStoreDataProvider::storeDataForPVDisplayCategory(const healthui::PVDisplayCategory& category,
                                                        Completion completion) {
    storeDataForIdentifier(typeIdentifierForPVDisplayCategory(category), std::move(completion));
}

// The completion may run before this method returns, both for a cached list and for an identifier
// with too few ids. After a lookup it runs later on the main queue.
void VLStoreDataProvider::storeDataForIdentifier(const std::optional<std::string>& identifier,
                                                 Completion completion) {
    BASE_ASSERT(completion);
    if (identifier) {
        // Any cached list is accepted, even an empty one, unlike in the load ahead of need.
        if (const StoreItems* cached = storeDataForIdentifierIfCached(*identifier)) {
            completion(*cached, std::nullopt);
            return;
        }
    }
    loadAppsInfoFromStoreForIdentifier(identifier, std::move(completion));
}

void VLStoreDataProvider::setRellumIdsByType(std::optional<RellumIdsByType> map) {
    BASE_ASSERT_MAIN_THREAD();
    // A current map of none never counts as equal.
    const bool equal = rellumIdsByType_ && map && *rellumIdsByType_ == *map;
    // Stored before the notification goes out, so that listeners who ask at once work with the new
    // map.
    rellumIdsByType_ = std::move(map);
    if (!equal)
        base::NotificationCenter::defaultCenter().post(
            VLStoreDataProviderParcelisDataIsAvailableNotification);
}

// Null means that nothing was stored for the identifier, while an empty list means that no
// received app matched its ids. The pointer leads into the map, so copy the list if it has to
// outlast a later change of that entry.
const VLStoreDataProvider::StoreItems* VLStoreDataProvider::storeDataForIdentifierIfCached(
    const std::string& identifier) const {
    auto it = storeDataByType_.find(identifier);
    return it == storeDataByType_.end() ? nullptr : &it->second;
}

bool VLStoreDataProvider::isRequestingAppsForIdentifier(const std::string& identifier) const {
    auto it = isRequestingAppsForType_.find(identifier);
    return it != isRequestingAppsForType_.end() && it->second;
}

// Runs off the main queue and therefore uses only the download manager, not the provider's maps.
// The query callback holds the manager itself and does not need the provider to live on.
void VLStoreDataProvider::purgeOldAppsInHealthAssets() {
    health::PVParcelisQuery query(VLAppsInHealthAssetType);
    query.setReturnTypes(health::PVParcelisQuery::ReturnTypes::LocalInformation);
    // Assets of older compatibility versions are included so that they can be removed, while those
    // of newer versions stay out of the result and are not touched.
    query.addPredicate(health::PVParcelisPredicate::atMost(
        health::kPVParcelisAttributeCompatibilityVersion, VLAppsInHealthCompatibilityVersion));
    query.queryMetaData(
        [manager = downloadManager_](base::Result<std::vector<health::PVParcelisAsset>> result) {
            if (!result) {
                health::PVLogParcelis().info("Failed to get assets to purge error: " +
                                             result.error().localizedDescription());
                return;
            }
            // The same choice as after a download decides what stays. Of versions 4 and 5 in one
            // language, 5 is kept and 4 removed; if nothing qualifies, every installed asset in
            // the result goes.
            auto keep = VLMostRecentAssetForAppsInHealth(*result);
            for (const auto& asset : *result)
                if (asset.state == health::PVParcelisAsset::StateInstalled &&
                    (!keep || keep->identifier != asset.identifier))
                    manager->removeAsset(asset);
        });
}

void VLStoreDataProvider::downloadAssetsForCurrentLocale() {
    downloadManager_->downloadAssetsMatchingPredicate(
        predicateForAppsInHealthAssetForCurrentLocale());
}

// Languages are compared by their beginning, so the code en also accepts an asset listed for
// en-GB. Assets that list no languages pass this test as well.
health::PVParcelisPredicate VLStoreDataProvider::predicateForAppsInHealthAssetForCurrentLocale() {
    const std::string language = base::Locale::current().languageCode().value_or("");
    return health::PVParcelisPredicate::conjunction({
        health::PVParcelisPredicate::anyBeginsWithOrAbsent(VLAppsInHealthLanguagesAttribute,
                                                           language),
        health::PVParcelisPredicate::equalsNumberOrText(
            health::kPVParcelisAttributeCompatibilityVersion, VLAppsInHealthCompatibilityVersion),
    });
}

// Follows the id list, not the response: ids 7, 9, 4 with results 4 and 7 give 7, 4. Ids without a
// result are left out, as are results that were not asked for, and an id listed twice appears
// twice.
std::vector<std::shared_ptr<storepage::SPLookupItem>> VLStoreDataProvider::matchOrderOfStoreResults(
    const std::vector<std::shared_ptr<storepage::SPLookupItem>>& results,
    const std::vector<int64_t>& rellumIDList) {
    std::vector<std::shared_ptr<storepage::SPLookupItem>> ordered;
    for (int64_t id : rellumIDList) {
        auto found = std::find_if(results.begin(), results.end(), [id](const auto& item) {
            // The response may hold null items, which must not be dereferenced.
            return item && item->storeIdentifier() == id;
        });
        if (found != results.end())
            ordered.push_back(*found);
    }
    return ordered;
}

// Looks up the apps of one identifier, stores them and announces them. The pointer to the ids
// leads into the current map, which a new asset can replace, so the callback works with its own
// copy of the list.
void VLStoreDataProvider::loadAppsInfoFromStoreForIdentifier(
    const std::optional<std::string>& identifier,
    Completion completion) {
    BASE_ASSERT_MAIN_THREAD();
    const std::vector<int64_t>* ids = nullptr;
    if (identifier && rellumIdsByType_) {
        auto it = rellumIdsByType_->find(*identifier);
        if (it != rellumIdsByType_->end())
            ids = &it->second;
    }
    // Two ids end here with neither data nor error; three are enough for a lookup. This test also
    // ensures that the identifier has a value for the code below.
    if (!ids || ids->size() <= kMinimumLookupCount) {
        if (completion)
            completion(std::nullopt, std::nullopt);
        return;
    }
    // The running lookup announces its answer by notification.
    if (isRequestingAppsForIdentifier(*identifier))
        return;
    // Set before the request starts, so that a second call for the same identifier does not start
    // another. Different identifiers can be looked up side by side.
    isRequestingAppsForType_[*identifier] = true;
    health::PVLogTivoran().info("Loading " + std::to_string(ids->size()) + " apps from the store");

    auto request = VLLookupRequestClass().make();
    base::Value::Array idValues(ids->begin(), ids->end());
    request->setValueForRequestParameter(base::Value(std::move(idValues)),
                                         VLLookupItemIdentifiersParameterKey());
    request->setValueForRequestParameter(base::Value("2"), VLLookupProtocolVersionParameterKey());
    request->setKeyProfile(VLLookupKeyProfileLockup());
    request->setResultFilters(kLookupResultFilters);
    // The strong reference keeps the provider alive until the answer is in. The block is mutable
    // because the completion is moved on into the inner one.
    request->startWithLookupBlock([self = shared_from_this(), identifier = *identifier,
                                   idList = *ids, completion = std::move(completion)](
                                      std::shared_ptr<storepage::SPLookupResponse> response,
                                      std::optional<base::Error> error) mutable {
        // The request's callback does no work of its own; the caches, the marks and the completion
        // belong to the main queue.
        base::DispatchQueue::main()->async([self, identifier, idList,
                                            completion = std::move(completion), response, error] {
            // Cleared ahead of every return below, so that a failed or empty answer does not block
            // later requests for this identifier.
            self->isRequestingAppsForType_.erase(identifier);
            if (error) {
                health::PVLogTivoran().error(
                    "_loadAppsInfoFromStoreForIdentifier:onLoadingCompletion: failed with error " +
                    error->localizedDescription());
                if (completion) {
                    // An error does not erase what is cached: the completion gets the earlier
                    // list, if there is one, together with the error.
                    const StoreItems* cached = self->storeDataForIdentifierIfCached(identifier);
                    completion(cached ? std::optional<StoreItems>(*cached) : std::nullopt, error);
                }
                return;
            }
            if (!response || response->items.empty())
                return;
            auto ordered = matchOrderOfStoreResults(response->items, idList);
            health::PVLogTivoran().info("Received " + std::to_string(ordered.size()) +
                                        " apps from the store");
            StoreItems items;
            for (const auto& item : ordered) {
                base::Value dictionary = item->lookupDictionary();
                // The key is added only for installed apps, so its absence means not installed.
                // The mark is stored with the item and shows the state at the time of this lookup.
                if (VLSourceIsInstalled(health::PVSource({}, item->bundleIdentifier())))
                    dictionary.set(VLAppTableViewCellIsInstalledKey, true);
                items.push_back(std::move(dictionary));
            }
            // Cached before the notification, so that a listener asking for this identifier gets
            // the list at once and starts no new lookup.
            self->storeDataByType_[identifier] = items;
            base::NotificationCenter::defaultCenter().post(
                VLStoreDataProviderReceivedStoreDataNotification, nullptr,
                {{VLStoreDataProviderTypeIdentifierKey, identifier},
                 {VLStoreDataProviderStoreDataKey, items}});
            // Listeners of the notification have been told by this point, and the completion gets
            // the same list that was cached.
            if (completion)
                completion(items, std::nullopt);
        });
    });
}
