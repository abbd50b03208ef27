/*
 * Holds one shared pointer per app-wide object and gives read access to it. Both constructors go
 * through createMembers(), which sets every pointer before the constructor returns, so a getter
 * has no "not ready yet" state to report. After that no method here writes a member.
 */
#pragma once
// The one context object of the app: it creates the health store and every
// app-wide store and controller once, in a fixed order, and hands them out;
// it never replaces them. Made by whichever application delegate runs.

#include <memory>
#include <string>
#include <vector>

namespace health {
// Forward declarations are enough for shared_ptr members and keep this header light. Code that
// calls into an object it got from a getter must include that class's own header.
class PVHealthStore;
class PVWheelchairUseCharacteristicCache;
}  // namespace health
namespace healthui {
class PVDateCache;
class PVDisplayCategoryController;
class PVDisplayTypeController;
class PVManualEntryValidationController;
class PVUnitPreferenceController;
}  // namespace healthui

class VLChartDataCacheController;
class VLFavoriteDisplayTypesController;
class VLNotificationManager;
class VLSampleTypeDateRangeController;
class VLSampleTypeUpdateController;
class VLSelectedTimeScopeController;
class VLSourceOrderController;
class VLStoreDataProvider;
class VLUserActivityManager;
class VLUserDefaults;

class VLProfile {
  public:
    // The store of the app's data folder.
    VLProfile();
    // The store given (tests use a store of their own folder).
    explicit VLProfile(std::shared_ptr<health::PVHealthStore> healthStore);
    ~VLProfile();
    // A copy would be a second profile sharing the same controllers. Deleting the copy operations
    // also leaves the class without implicit moves, so a profile is passed by reference or
    // pointer.
    VLProfile(const VLProfile&) = delete;
    VLProfile& operator=(const VLProfile&) = delete;

    // This getter and those below return a reference to the member itself, valid only while the
    // profile lives; copy the shared_ptr to keep the object longer. The const covers the pointer,
    // not the object, which callers may still change.
    const auto& healthStore() const { return healthStore_; }
    const auto& displayCategoryController() const { return displayCategoryController_; }
    const auto& displayTypeController() const { return displayTypeController_; }
    const auto& unitController() const { return unitController_; }
    const auto& manualEntryValidationController() const { return manualEntryValidationController_; }
    const auto& userDefaults() const { return userDefaults_; }
    const auto& sourceOrderController() const { return sourceOrderController_; }
    const auto& favoriteDisplayTypesController() const { return favoriteDisplayTypesController_; }
    const auto& selectedTimeScopeController() const { return selectedTimeScopeController_; }
    const auto& dateCache() const { return dateCache_; }
    const auto& updateController() const { return updateController_; }
    const auto& dataCacheController() const { return dataCacheController_; }
    const auto& sampleTypeDateRangeController() const { return sampleTypeDateRangeController_; }
    const auto& notificationManager() const { return notificationManager_; }
    const auto& userActivityManager() const { return userActivityManager_; }
    const auto& storeDataProvider() const { return storeDataProvider_; }
    const auto& wheelchairUseCharacteristicCache() const {
        return wheelchairUseCharacteristicCache_;
    }

    // The members' names in the order they were created.
    const std::vector<std::string>& creationOrder() const { return creationOrder_; }

  private:
    // Static because it uses no member: it only supplies the argument for createMembers() in the
    // default constructor.
    static std::shared_ptr<health::PVHealthStore> createHealthStore();
    // Meant to run once per profile, from a constructor; a second run would replace objects
    // already handed out and append every name again.
    void createMembers(std::shared_ptr<health::PVHealthStore> healthStore);

    std::vector<std::string> creationOrder_;
    // Declared ahead of the other pointers, and so released after them. Keep the declarations in
    // the order of creation, so that dependents go before what they were built from.
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<healthui::PVDisplayCategoryController> displayCategoryController_;
    std::shared_ptr<healthui::PVDisplayTypeController> displayTypeController_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<healthui::PVManualEntryValidationController> manualEntryValidationController_;
    std::shared_ptr<VLUserDefaults> userDefaults_;
    std::shared_ptr<VLSourceOrderController> sourceOrderController_;
    std::shared_ptr<VLFavoriteDisplayTypesController> favoriteDisplayTypesController_;
    std::shared_ptr<VLSelectedTimeScopeController> selectedTimeScopeController_;
    std::shared_ptr<healthui::PVDateCache> dateCache_;
    std::shared_ptr<VLSampleTypeUpdateController> updateController_;
    // Built from healthStore_, unitController_ and updateController_, all declared above it.
    std::shared_ptr<VLChartDataCacheController> dataCacheController_;
    std::shared_ptr<VLSampleTypeDateRangeController> sampleTypeDateRangeController_;
    std::shared_ptr<VLNotificationManager> notificationManager_;
    std::shared_ptr<VLUserActivityManager> userActivityManager_;
    std::shared_ptr<VLStoreDataProvider> storeDataProvider_;
    std::shared_ptr<health::PVWheelchairUseCharacteristicCache> wheelchairUseCharacteristicCache_;
};
