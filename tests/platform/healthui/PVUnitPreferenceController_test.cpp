/*
 * Checks which unit a display type is shown in, what that unit is called, and how a user's choice
 * is stored and announced. A controller without a store works from the region's defaults; one with
 * a store also loads earlier choices. Loading and saving finish later, through the store's queue
 * and the main run loop, so the tests must run both before they look at results. Notices go
 * through the default notification center, where the tests count them and read the changed types.
 */
#include <gtest/gtest.h>

#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVUnitPreferenceController.h"
#include "support/TempDir.h"

namespace healthui {
namespace {

using health::PVUnit;

PVDisplayTypePtr displayType(int64_t id) {
    return PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

// The destructor sets en_US and not the locale found before, so scopes must not be nested: leaving
// an inner one would end the outer one's locale too. Other tests here rely on en_US, for example
// where they expect miles.
class LocaleScope {
  public:
    explicit LocaleScope(const char* id) { base::Locale::setCurrent(base::Locale(id)); }
    ~LocaleScope() { base::Locale::setCurrent(base::Locale("en_US")); }
};

TEST(PVUnitPreferenceController, DefaultUnitsFollowTheRegion) {
    struct Row {
        const char* locale;
        int64_t type;
        const char* unit;
    };
    const Row rows[] = {
        {"en_US", 7, "mi"},
        {"de_DE", 7, "km"},
        {"en_GB", 7, "mi"},
        {"en_US", 22, "lb"},
        {"en_GB", 22, "st"},
        {"fr_FR", 22, "kg"},
        {"en_US", 15, "degF"},
        {"de_DE", 15, "degC"},
        {"en_US", 6, "count/min"},
        {"en_US", 73, "mg/dL"},
        {"de_DE", 73, "mmol<180.15588>/L"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + std::to_string(row.type));
        // The locale must be in place before the controller is made and asked, and must last until
        // the check is done.
        LocaleScope locale(row.locale);
        PVUnitPreferenceController units(nullptr);
        EXPECT_EQ(units.unitForDisplayType(*displayType(row.type)),
                  PVUnit::unitFromString(row.unit));
    }
    // The loop's last scope has ended, so this controller works under en_US again.
    PVUnitPreferenceController units(nullptr);
    EXPECT_EQ(units.unitForDisplayType(*displayType(72)), PVUnit::minuteUnit());
    EXPECT_EQ(units.unitForDisplayType(*displayType(92)), std::nullopt);  // a characteristic
}

TEST(PVUnitPreferenceController, NamesUnitsTheWayTheScreensShowThem) {
    PVUnitPreferenceController units(nullptr);
    EXPECT_EQ(units.localizedDisplayNameForDisplayType(*displayType(6)), "BPM");
    // The value picks the singular or plural name: 1.0 gives "step" and 2.0 gives "steps".
    EXPECT_EQ(units.localizedDisplayNameForDisplayType(*displayType(85), 1.0), "step");
    EXPECT_EQ(units.localizedDisplayNameForDisplayType(*displayType(85), 2.0), "steps");
    EXPECT_EQ(units.localizedDisplayNameForDisplayType(*displayType(7)), "mi");
    EXPECT_EQ(units.localizedLongDisplayNameForDisplayType(*displayType(7)), "Miles");
    EXPECT_EQ(units.localizedDisplayNameForUnit(PVUnit::degreeCelsiusUnit(), 37.0), "°C");
    // The molar mass in angle brackets is part of the unit's string but must not appear on screen.
    EXPECT_EQ(units.localizedDisplayNameForUnit(PVUnit::unitFromString("mmol<180.15588>/L"), 5.0),
              "mmol/L");
    // Asking the display type must give the same name as asking the controller passed to it.
    EXPECT_EQ(displayType(85)->unitNameForValue(1.0, units), "step");
}

class StoredPreferences : public ::testing::Test {
  protected:
    // Lets the controllers' loads finish before the folder goes.
    void TearDown() override {
        // The empty block waits for the work queued before it. The main loop runs second because
        // that work may hand its results over to it.
        store->queue()->sync([] {});
        base::RunLoop::main().runUntilIdle();
    }

    // The folder is declared before the store, so it is destroyed after it; the other order would
    // remove the folder under a live store.
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store =
        std::make_shared<health::PVHealthStore>(dir.path());
};

TEST_F(StoredPreferences, AChoiceIsKeptInTheStoreAndAnnouncedWithItsType) {
    auto units = base::make<PVUnitPreferenceController>(store);
    std::vector<health::PVObjectTypePtr> changed;
    int posts = 0;
    // The observer is added before the choice is made, so the notice cannot be missed.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr, nullptr,
        [&](const base::Notification& n) {
            ++posts;
            if (const auto* types = n.userInfoValue<std::vector<health::PVObjectTypePtr>>(
                    PVUnitPreferenceControllerUnitPreferenceChangedKey))
                changed = *types;
        });
    bool done = false;
    std::optional<base::Error> failure;
    units->setUnit(PVUnit::meterUnit(health::PVMetricPrefix::Kilo), *displayType(7),
                   [&](std::optional<base::Error> error) {
                       failure = error;
                       done = true;
                   });
    // The completion handler runs from the main loop, so the loop must turn until it has set the
    // flag; the limit keeps a lost callback from hanging the test.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_FALSE(failure);
    EXPECT_EQ(posts, 1);
    // A size other than one must stop the test here, since the next line reads the first element.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->identifier(), "PVQuantityTypeIdentifierDistanceWalkingRunning");
    EXPECT_EQ(units->unitForDisplayType(*displayType(7)),
              PVUnit::meterUnit(health::PVMetricPrefix::Kilo));
    // Other display types keep the locale's unit.
    EXPECT_EQ(units->unitForDisplayType(*displayType(71)), PVUnit::mileUnit());

    // A controller made later reads the choice back and announces it.
    posts = 0;
    auto reloaded = base::make<PVUnitPreferenceController>(store);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return posts > 0; }, 10));
    // Without waiting for the load first, this could still read the default, miles.
    EXPECT_EQ(reloaded->unitForDisplayType(*displayType(7)),
              PVUnit::meterUnit(health::PVMetricPrefix::Kilo));
}

TEST_F(StoredPreferences, AChoiceMadeWhileTheStoredOnesLoadIsNotUndone) {
    {
        // This controller exists to put kilometres in the store; the wait for its completion makes
        // sure they are saved before the next controller loads.
        auto first = base::make<PVUnitPreferenceController>(store);
        bool done = false;
        first->setUnit(PVUnit::meterUnit(health::PVMetricPrefix::Kilo), *displayType(7),
                       [&](std::optional<base::Error>) { done = true; });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 10));
    }
    // The next controller's load (kilometres) arrives after the user picked metres.
    auto units = base::make<PVUnitPreferenceController>(store);
    // The choice is made before the main loop turns again, so the loaded kilometres reach a
    // controller that already holds metres.
    units->setUnit(PVUnit::meterUnit(), *displayType(7));
    // Queue and loop are both drained so that the late load has really arrived; checking sooner
    // would pass without testing anything.
    store->queue()->sync([] {});
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(units->unitForDisplayType(*displayType(7)), PVUnit::meterUnit());
}

TEST_F(StoredPreferences, AUnitTheTypeDoesNotOfferIsRefused) {
    auto units = base::make<PVUnitPreferenceController>(store);
    bool done = false;
    std::optional<base::Error> failure;
    // Grams measure mass and type 7 is a distance, so the handler must still be called, with an
    // error, and the unit must stay the default miles.
    units->setUnit(PVUnit::gramUnit(), *displayType(7), [&](std::optional<base::Error> error) {
        failure = error;
        done = true;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_TRUE(failure);
    EXPECT_EQ(units->unitForDisplayType(*displayType(7)), PVUnit::mileUnit());
}

TEST_F(StoredPreferences, TheFirstLoadAnnouncesOnlyUnitsThatDifferFromTheDefaults) {
    {
        // Kilometres differ from the region's miles; the other type stores its default.
        auto first = base::make<PVUnitPreferenceController>(store);
        // Two saves are under way, so completions are counted and the wait ends when both are in.
        int done = 0;
        first->setUnit(PVUnit::meterUnit(health::PVMetricPrefix::Kilo), *displayType(7),
                       [&](std::optional<base::Error>) { ++done; });
        first->setUnit(PVUnit::mileUnit(), *displayType(71),
                       [&](std::optional<base::Error>) { ++done; });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done == 2; }, 10));
    }
    std::vector<std::vector<std::string>> notices;
    // Added after the two saves, so their notices are not counted, and before the next controller
    // is made, so its load is.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr, nullptr,
        [&](const base::Notification& n) {
            std::vector<std::string> names;
            if (const auto* types = n.userInfoValue<std::vector<health::PVObjectTypePtr>>(
                    PVUnitPreferenceControllerUnitPreferenceChangedKey))
                for (const auto& type : *types)
                    names.push_back(type->identifier());
            // A notice without the type list is still recorded, as an empty list, so it would show
            // up in the count.
            notices.push_back(names);
        });
    auto units = base::make<PVUnitPreferenceController>(store);
    // Draining everything, instead of stopping at the first notice, lets a surplus second one be
    // caught by the count below.
    store->queue()->sync([] {});
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              std::vector<std::string>{"PVQuantityTypeIdentifierDistanceWalkingRunning"});
    // The stored miles equal the default, so they are in effect without having been announced.
    EXPECT_EQ(units->unitForDisplayType(*displayType(71)), PVUnit::mileUnit());
}

}  // namespace
}  // namespace healthui
