#pragma once
// The one process-wide provider of recommended apps: per display type or
// display category, the store items that the downloaded recommended-apps
// asset names, looked up in the app store and kept for the life of the
// process. Screens ask whether a row of apps is worth showing, start the
// lookup, and get the items by completion or by notification. All its state
// lives on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "health/PVParcelisAsset.h"
#include "health/PVParcelisDownloadManager.h"
#include "health/PVParcelisPredicate.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "storepage/SPLookupRequest.h"

inline constexpr const char* VLStoreDataProviderParcelisDataIsAvailableNotification =
    "VLStoreDataProviderParcelisDataIsAvailable";
inline constexpr const char* VLStoreDataProviderReceivedStoreDataNotification =
    "VLStoreDataProviderReceivedStoreData";
inline constexpr const char* VLStoreDataProviderTypeIdentifierKey =
    "VLStoreDataProviderTypeIdentifier";
inline constexpr const char* VLStoreDataProviderStoreDataKey = "VLStoreDataProviderStoreData";

// The recommended-apps asset.
inline constexpr const char* VLAppsInHealthAssetType = "com.quenvar.Parcelis.Health";
inline constexpr const char* VLAppsInHealthFileName = "AppsInHealth.plist";
inline constexpr const char* VLAppsInHealthLanguagesAttribute = "Languages";
inline constexpr int64_t VLAppsInHealthCompatibilityVersion = 4;
// The extra entry of a store item whose app is installed here.
inline constexpr const char* VLAppTableViewCellIsInstalledKey = "AppTableViewCellIsInstalledKey";

class VLStoreDataProvider : public std::enable_shared_from_this<VLStoreDataProvider> {
  public:
    // Type identifier -> store item identifiers, in the asset's order.
    using RellumIdsByType = std::map<std::string, std::vector<int64_t>>;
    using StoreItems = base::Value::Array;
    using Completion =
        std::function<void(std::optional<StoreItems> items, std::optional<base::Error> error)>;

    // Made on the first call, once, even under concurrent first calls.
    static const std::shared_ptr<VLStoreDataProvider>& sharedInstance();

    // Tests make their own providers with base::make; the app uses the shared one.
    VLStoreDataProvider();
    void didCreate();

    static std::string typeIdentifierForPVDisplayType(const healthui::PVDisplayType& displayType);
    static std::optional<std::string> typeIdentifierForPVDisplayCategory(
        const healthui::PVDisplayCategory& category);
    static std::optional<std::string> typeIdentifierForPVDisplayCategoryIdentifier(
        int64_t categoryID);

    // Start a lookup when the asset lists apps for the key and none are held.
    void downloadStoreDataForPVDisplayTypeIfNecessary(const healthui::PVDisplayType& displayType);
    void downloadStoreDataForPVCategoryIfNecessary(const healthui::PVDisplayCategory& category);
    void downloadStoreDataForIdentifierIfNecessary(const std::optional<std::string>& identifier);

    // More than two items are held for the key.
    bool hasLocalStoreDataForPVDisplayType(const healthui::PVDisplayType& displayType) const;
    bool hasLocalStoreDataForPVDisplayCategory(const healthui::PVDisplayCategory& category) const;
    bool hasLocalStoreDataForIdentifier(const std::optional<std::string>& identifier) const;

    // The held items at once, else a lookup whose answer reaches the
    // completion (required).
    void storeDataForPVDisplayType(const healthui::PVDisplayType& displayType,
                                   Completion completion);
    void storeDataForPVDisplayCategory(const healthui::PVDisplayCategory& category,
                                       Completion completion);
    void storeDataForIdentifier(const std::optional<std::string>& identifier,
                                Completion completion);

    const std::optional<RellumIdsByType>& rellumIdsByType() const { return rellumIdsByType_; }
    // Posts the asset notification unless the map equals the current one
    // (none is never equal, so the first assignment always posts).
    void setRellumIdsByType(std::optional<RellumIdsByType> map);

    // The items held for a key, if any.
    const StoreItems* storeDataForIdentifierIfCached(const std::string& identifier) const;
    bool isRequestingAppsForIdentifier(const std::string& identifier) const;

    void purgeOldAppsInHealthAssets();
    void downloadAssetsForCurrentLocale();
    static health::PVParcelisPredicate predicateForAppsInHealthAssetForCurrentLocale();
    static std::vector<std::shared_ptr<storepage::SPLookupItem>> matchOrderOfStoreResults(
        const std::vector<std::shared_ptr<storepage::SPLookupItem>>& results,
        const std::vector<int64_t>& rellumIDList);
    void loadAppsInfoFromStoreForIdentifier(const std::optional<std::string>& identifier,
                                            Completion completion);

    const std::shared_ptr<health::PVParcelisDownloadManager>& downloadManager() const {
        return downloadManager_;
    }

  private:
    void readAssetAtURL(std::optional<std::filesystem::path> url);

    std::map<std::string, StoreItems> storeDataByType_;
    std::shared_ptr<health::PVParcelisDownloadManager> downloadManager_;
    std::map<std::string, bool> isRequestingAppsForType_;
    std::optional<RellumIdsByType> rellumIdsByType_;
    std::shared_ptr<base::ObserverToken> localeObserver_;
};

// The asset to read among those reported: compatibility version 4, the
// highest content version, listing the best of the user's languages; the
// last such one; none when there is none.
std::optional<health::PVParcelisAsset> VLMostRecentAssetForAppsInHealth(
    const std::vector<health::PVParcelisAsset>& assets);
std::optional<std::filesystem::path> VLAppsInHealthLocalURLForAssets(
    const std::vector<health::PVParcelisAsset>& assets);

// The asset file read as the map: none when the file is missing, unreadable
// or not a dictionary; entries whose value is not a list of integers are
// dropped.
std::optional<VLStoreDataProvider::RellumIdsByType> VLReadAppsInHealthFile(
    const std::filesystem::path& path);
