// The profile's members and the app-wide stores: favourites through a real
// store (their stored form, unknown identifiers, changes made before the
// first load, the usage counter), the selected time scope and the source
// order with a save that fails.

#include <gtest/gtest.h>

#include <future>

#include "VLFavoriteDisplayTypesController.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "VLSourceOrderController.h"
#include "VLUserDefaults.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/TempDir.h"

namespace {

using base::Value;
using healthui::PVDisplayTypePtr;

// Gives each test its own application directory and store. The helpers turn the store's callbacks
// into blocking calls, while results that arrive on the main queue are awaited by running the main
// loop.
class ProfileTest : public ::testing::Test {
  protected:
    // The shared defaults are process-wide, so they are dropped after the directory is switched; a
    // counter left by an earlier test would otherwise show up in this one.
    void SetUp() override {
        base::setApplicationDataDirectory(dir / "app");
        base::UserDefaults::resetStandardUserDefaults();
        store = std::make_shared<health::PVHealthStore>(dir / "store");
    }
    // Lets go of the shared defaults while the application directory is still set, then clears the
    // directory.
    void TearDown() override {
        base::UserDefaults::resetStandardUserDefaults();
        base::setApplicationDataDirectory({});
    }

    // Waits on a future without running the main loop, so it relies on the store answering
    // independently of the main queue. That also allows its use inside a `runUntil` condition.
    std::optional<Value> storedValue(const std::string& key) {
        std::promise<std::optional<Value>> done;
        store->getDefaultValueForKey(
            key,
            [&](std::optional<Value> value, std::optional<base::Error>) { done.set_value(value); });
        return done.get_future().get();
    }
    // Returns after the store has answered, so a controller created next loads this value. The
    // success flag is not looked at.
    void storeValue(const Value& value, const std::string& key) {
        std::promise<void> done;
        store->setDefaultValue(value, key,
                               [&](bool, std::optional<base::Error>) { done.set_value(); });
        done.get_future().get();
    }
    // The first `count` types of the shared catalogue. If there are fewer, the test fails but the
    // range is cut to what exists, so the iterator stays within the vector.
    static std::vector<PVDisplayTypePtr> displayTypes(size_t count) {
        const auto& all = healthui::PVDisplayTypeController::sharedInstance()->allDisplayTypes();
        EXPECT_GE(all.size(), count);
        return {all.begin(),
                all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size()))};
    }
    // A set, so the order in which the favourites were written does not matter to the comparison.
    static std::set<int64_t> identifiers(const Value& array) {
        std::set<int64_t> result;
        for (const auto& v : array.asArray())
            result.insert(v.asInt64());
        return result;
    }
    // Creates a controller and runs the main loop until its first load is in. Tests that need the
    // state before that load must create the controller themselves.
    std::shared_ptr<VLFavoriteDisplayTypesController> loadedFavorites() {
        auto favorites =
            base::make<VLFavoriteDisplayTypesController>(std::make_shared<VLUserDefaults>(store));
        EXPECT_TRUE(
            base::RunLoop::main().runUntil([&] { return favorites->hasLoadedInitialState(); }, 10));
        return favorites;
    }
    // Waits until the store holds the favourites' identifiers.
    bool waitForStored(const std::set<int64_t>& expected) {
        // Saving happens in the background, so the store is polled for up to 10 seconds.
        return base::RunLoop::main().runUntil(
            [&] {
                // The same key appears twice: it names the stored value and is also the single
                // entry inside that dictionary. The shape is checked before the identifiers are
                // read.
                auto value = storedValue(VLFavoriteDataUnitsKey);
                return value && value->isDictionary() && value->size() == 1 &&
                       (*value)[VLFavoriteDataUnitsKey].isArray() &&
                       identifiers((*value)[VLFavoriteDataUnitsKey]) == expected;
            },
            10);
    }

    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store;
};

TEST_F(ProfileTest, MakesItsSeventeenMembersInOrder) {
    VLProfile profile(store);
    // Compares names and order exactly, so adding, removing or moving a member of the profile
    // means updating this list.
    EXPECT_EQ(profile.creationOrder(),
              (std::vector<std::string>{
                  "healthStore", "displayCategoryController", "displayTypeController",
                  "unitController", "manualEntryValidationController", "userDefaults",
                  "sourceOrderController", "favoriteDisplayTypesController",
                  "selectedTimeScopeController", "dateCache", "updateController",
                  "dataCacheController", "sampleTypeDateRangeController", "notificationManager",
                  "userActivityManager", "storeDataProvider", "wheelchairUseCharacteristicCache"}));
    // The profile uses the store it was given and hands the same one to its user defaults.
    EXPECT_EQ(profile.healthStore(), store);
    EXPECT_EQ(profile.displayTypeController(), healthui::PVDisplayTypeController::sharedInstance());
    EXPECT_EQ(profile.userDefaults()->healthStore(), store);
    // The time scope before anyone has chosen one.
    EXPECT_EQ(profile.selectedTimeScopeController()->selectedTimeScope(), 2);
    // The members have unrelated types; casting to `const void*` lets one loop check them for
    // null.
    for (auto* member :
         {static_cast<const void*>(profile.unitController().get()),
          static_cast<const void*>(profile.dateCache().get()),
          static_cast<const void*>(profile.dataCacheController().get()),
          static_cast<const void*>(profile.notificationManager().get()),
          static_cast<const void*>(profile.wheelchairUseCharacteristicCache().get())})
        EXPECT_NE(member, nullptr);
}

TEST_F(ProfileTest, FavouritesAreStoredAsAOneEntryDictionaryOfIdentifiers) {
    auto favorites = loadedFavorites();
    // Nothing stored is an empty set, not a failure.
    ASSERT_TRUE(favorites->favoritedDisplayTypes());
    // Kept apart from the assertion above: before loading the optional is empty, after loading
    // nothing it holds an empty set.
    EXPECT_TRUE(favorites->favoritedDisplayTypes()->empty());

    auto three = displayTypes(3);
    favorites->setIsFavorited(true, three);
    std::set<int64_t> expected;
    for (const auto& type : three)
        expected.insert(type->displayTypeIdentifier());
    EXPECT_TRUE(waitForStored(expected));
    EXPECT_TRUE(favorites->displayTypeIsFavorited(three[1]));
    EXPECT_EQ(base::UserDefaults::standardUserDefaults()->integerForKey(VLNumberOfFavoritesCounter),
              3);

    // A single type can be passed as well as a list. The two others have to stay in the stored
    // array.
    favorites->setIsFavorited(false, three[0]);
    expected.erase(three[0]->displayTypeIdentifier());
    EXPECT_TRUE(waitForStored(expected));

    // The usage counter stops at 20.
    favorites->setIsFavorited(true, displayTypes(25));
    // Read without waiting, so the counter has to be up to date when `setIsFavorited` returns.
    // With 25 types marked it holds 20, while the favourites themselves are not checked against
    // that limit.
    EXPECT_EQ(base::UserDefaults::standardUserDefaults()->integerForKey(VLNumberOfFavoritesCounter),
              20);
    favorites->removeAllFavorites();
    // Clearing still leaves the one-entry dictionary in the store, now with an empty array; a
    // removed value would not satisfy the wait.
    EXPECT_TRUE(waitForStored({}));
}

TEST_F(ProfileTest, UnknownStoredIdentifiersAreDroppedOnLoadAndAtTheNextWrite) {
    auto known = displayTypes(2);
    // Seeds one number that belongs to no display type, one known identifier and one element that
    // is not a number.
    storeValue(
        Value::dictionary(
            {{VLFavoriteDataUnitsKey,
              Value::array({int64_t{987654}, known[0]->displayTypeIdentifier(), Value("text")})}}),
        VLFavoriteDataUnitsKey);
    auto favorites = loadedFavorites();
    ASSERT_TRUE(favorites->favoritedDisplayTypes());
    // Both foreign elements are skipped without making the load fail.
    EXPECT_EQ(*favorites->favoritedDisplayTypes(),
              VLFavoriteDisplayTypesController::DisplayTypeSet{known[0]});
    // The write stores the set in memory, not the old array plus one, so the foreign elements
    // disappear from the store as well.
    favorites->setIsFavorited(true, known[1]);
    EXPECT_TRUE(
        waitForStored({known[0]->displayTypeIdentifier(), known[1]->displayTypeIdentifier()}));
}

TEST_F(ProfileTest, ChangesMadeBeforeTheFirstLoadAreAppliedOnceItCompletes) {
    auto types = displayTypes(3);
    storeValue(Value::dictionary(
                   {{VLFavoriteDataUnitsKey, Value::array({types[0]->displayTypeIdentifier(),
                                                           types[1]->displayTypeIdentifier()})}}),
               VLFavoriteDataUnitsKey);
    // Created directly, because `loadedFavorites` would run the main loop and finish the load.
    auto favorites =
        base::make<VLFavoriteDisplayTypesController>(std::make_shared<VLUserDefaults>(store));
    // The load's answer waits for the main queue: these come first.
    ASSERT_FALSE(favorites->favoritedDisplayTypes());
    // With 0 and 1 stored, these two changes wait: taking out 0 and adding 2 must give 1 and 2
    // once the load is in.
    favorites->setIsFavorited(false, types[0]);
    favorites->setIsFavorited(true, types[2]);
    // A waiting change is not visible yet; queries reflect loaded state.
    EXPECT_FALSE(favorites->displayTypeIsFavorited(types[2]));
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return favorites->hasLoadedInitialState(); }, 10));
    EXPECT_EQ(*favorites->favoritedDisplayTypes(),
              (VLFavoriteDisplayTypesController::DisplayTypeSet{types[1], types[2]}));
    // The merged set is also written back, without a further change to trigger it.
    EXPECT_TRUE(
        waitForStored({types[1]->displayTypeIdentifier(), types[2]->displayTypeIdentifier()}));
}

// Records the scope read from the controller during the callback, which shows that the new value
// is in place before observers are told.
struct TimeScopeObserver : VLSelectedTimeScopeObserver {
    std::vector<int64_t> seen;
    void timeScopeControllerDidUpdateSelectedTimeScope(VLSelectedTimeScopeController& c) override {
        seen.push_back(c.selectedTimeScope());
    }
};

TEST_F(ProfileTest, EverySetTimeScopeIsToldEvenWhenUnchanged) {
    VLSelectedTimeScopeController controller;
    auto observer = std::make_shared<TimeScopeObserver>();
    controller.addObserver(observer);
    // 2 is already the initial scope in the profile, yet setting it counts as an update and is the
    // first entry seen.
    controller.setSelectedTimeScope(2);
    controller.setSelectedTimeScope(3);
    EXPECT_EQ(observer->seen, (std::vector<int64_t>{2, 3}));
}

// Keeps each announced order, so a test can tell how many announcements came as well as what they
// held.
struct SourceOrderObserver : VLSourceOrderObserver {
    std::vector<std::vector<health::PVSource>> orders;
    void sourceOrderUpdatedWithOrder(const std::vector<health::PVSource>& order,
                                     const health::PVObjectTypePtr&) override {
        orders.push_back(order);
    }
};

TEST_F(ProfileTest, ObserversHearTheStoredSourceOrderAfterASaveAndAfterAFailure) {
    auto controller = std::make_shared<VLSourceOrderController>(store);
    auto observer = std::make_shared<SourceOrderObserver>();
    controller->addObserver(observer);
    auto steps =
        health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierStepCount");
    const health::PVSource phone("Phone", "com.quenvar.health"),
        watch("Watch", "com.quenvar.watch");
    controller->setOrderedSources({watch, phone}, steps);
    // Waiting for the announcement, not just for the save, makes sure the first entry exists
    // before it is read.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return observer->orders.size() == 1; }, 10));
    EXPECT_EQ(observer->orders[0], (std::vector<health::PVSource>{watch, phone}));

    // A save the store refuses: the unsaved order is not announced.
    controller->setOrderedSources({phone, watch}, nullptr);
    // The null type makes the save fail, and observers are still called once more.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return observer->orders.size() == 2; }, 10));
    // They get what the store holds for that type, which is nothing, and not the phone-first order
    // that was refused.
    EXPECT_TRUE(observer->orders[1].empty());

    // Without a completion the store is not asked (nothing to wait for).
    controller->getOrderedSourcesForDataType(steps, nullptr);
}

}  // namespace
