/*
 * Builds the app's shared objects in one pass: each constructor settles which health store to use,
 * and createMembers() then makes everything else around it. The order of that pass matters,
 * because several members are constructor arguments of later ones and would still be null if used
 * sooner. Each finished step is recorded by name in creationOrder_.
 */
#include "VLProfile.h"

#include "VLChartDataCacheController.h"
#include "VLFavoriteDisplayTypesController.h"
#include "VLNotificationManager.h"
#include "VLSampleTypeDateRangeController.h"
#include "VLSampleTypeUpdateController.h"
#include "VLSelectedTimeScopeController.h"
#include "VLSourceOrderController.h"
#include "VLStoreDataProvider.h"
#include "VLUserActivityManager.h"
#include "VLUserDefaults.h"
#include "base/Calendar.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVManualEntryValidationController.h"
#include "healthui/PVUnitPreferenceController.h"

VLProfile::VLProfile() {
    createMembers(createHealthStore());
}

VLProfile::VLProfile(std::shared_ptr<health::PVHealthStore> healthStore) {
    createMembers(std::move(healthStore));
}

// Members are released in reverse order of declaration, so the profile lets go of the health store
// after the controllers built on it. An object that someone else still shares lives on.
VLProfile::~VLProfile() = default;

std::shared_ptr<health::PVHealthStore> VLProfile::createHealthStore() {
    health::PVLogDefault().debug("VLProfile: Using default healthstore");
    return std::make_shared<health::PVHealthStore>();
}

void VLProfile::createMembers(std::shared_ptr<health::PVHealthStore> healthStore) {
    // Called after each assignment, so a name in the list means that its member is already set.
    auto made = [this](const char* name) { creationOrder_.emplace_back(name); };
    // Comes first because the unit controller, the user defaults and several later objects are
    // given this pointer.
    healthStore_ = std::move(healthStore);
    made("healthStore");
    displayCategoryController_ = healthui::PVDisplayCategoryController::sharedInstance();
    made("displayCategoryController");
    displayTypeController_ = healthui::PVDisplayTypeController::sharedInstance();
    made("displayTypeController");
    unitController_ = base::make<healthui::PVUnitPreferenceController>(healthStore_);
    made("unitController");
    manualEntryValidationController_ =
        std::make_shared<healthui::PVManualEntryValidationController>();
    made("manualEntryValidationController");
    userDefaults_ = std::make_shared<VLUserDefaults>(healthStore_);
    made("userDefaults");
    sourceOrderController_ = std::make_shared<VLSourceOrderController>(healthStore_);
    made("sourceOrderController");
    // Takes the user defaults instead of the store, so it must stay below userDefaults_.
    favoriteDisplayTypesController_ = base::make<VLFavoriteDisplayTypesController>(userDefaults_);
    made("favoriteDisplayTypesController");
    selectedTimeScopeController_ = std::make_shared<VLSelectedTimeScopeController>();
    made("selectedTimeScopeController");
    dateCache_ = base::make<healthui::PVDateCache>(base::Calendar::current());
    made("dateCache");
    updateController_ = std::make_shared<VLSampleTypeUpdateController>(healthStore_);
    made("updateController");
    // Depends on three earlier members. It gets the same update controller that the profile hands
    // out, so both work on one set of observers and queries.
    dataCacheController_ = std::make_shared<VLChartDataCacheController>(
        healthStore_, unitController_, updateController_);
    made("dataCacheController");
    sampleTypeDateRangeController_ = base::make<VLSampleTypeDateRangeController>(healthStore_);
    made("sampleTypeDateRangeController");
    notificationManager_ = base::make<VLNotificationManager>(healthStore_);
    made("notificationManager");
    userActivityManager_ = std::make_shared<VLUserActivityManager>();
    made("userActivityManager");
    // Like the two display controllers above, this comes from sharedInstance() and is not given
    // the profile's store, whichever constructor ran.
    storeDataProvider_ = VLStoreDataProvider::sharedInstance();
    made("storeDataProvider");
    wheelchairUseCharacteristicCache_ =
        base::make<health::PVWheelchairUseCharacteristicCache>(healthStore_);
    made("wheelchairUseCharacteristicCache");
}
