#include "DataEntry/VLAddDataViewController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLAddDataViewControllerFactory.h"
#include "DataEntry/VLBloodGlucoseAddDataViewController.h"
#include "DataEntry/VLDisplayTypeAddDataViewController.h"
#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "VLProfile.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVHealthStore.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "support/Finger.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

class AddDataScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A region that weighs in kilograms.
        base::Locale::setCurrent(base::Locale("en_IE"));
        base::setApplicationDataDirectory(dir.path() / "app");
        std::filesystem::create_directories(dir.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        health::PVHealthStore::Options options;
        // A locked file fails at once instead of after a wait.
        options.busyTimeoutMilliseconds = 0;
        store = base::make<health::PVHealthStore>(dir.path() / "store", options);
        profile = std::make_shared<VLProfile>(store);
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override {
        window.reset();
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }

    void settle() {
        clock->advance(2);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
    }
    bool settleUntil(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(
            [&] {
                clock->advance(0.25);
                return condition();
            },
            30);
    }

    std::shared_ptr<VLAddDataViewController> open(int64_t identifier) {
        auto type = profile->displayTypeController()->displayTypeWithIdentifier(identifier);
        EXPECT_NE(type, nullptr);
        auto screen = vl_addDataViewControllerWithProfile(type, profile, profile->unitController(),
                                                          clock->now());
        auto navigation = base::make<healthui::PVNavigationController>(screen);
        root->presentViewController(navigation, true);
        settle();
        return screen;
    }
    bool isOpen() const { return root->presentedViewController() != nullptr; }
    std::shared_ptr<ui::AlertController> alert(const std::shared_ptr<VLAddDataViewController>& s) {
        return std::dynamic_pointer_cast<ui::AlertController>(s->presentedViewController());
    }
    void choose(const std::shared_ptr<ui::AlertController>& sheet, const std::string& title) {
        for (const auto& action : sheet->actions()) {
            if (action->title() == title) {
                sheet->chooseAction(action);
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no action " << title;
    }

    std::shared_ptr<VLManualDataEntryTableViewCell>
    cellAt(const std::shared_ptr<VLAddDataViewController>& screen, int64_t section, int64_t row) {
        return std::dynamic_pointer_cast<VLManualDataEntryTableViewCell>(
            screen->cellForRowAtIndexPath(*screen->tableView(), {section, row}));
    }
    // Taps the row (through the window) and types into its field.
    void typeInto(const std::shared_ptr<VLAddDataViewController>& screen,
                  int64_t section,
                  int64_t row,
                  const std::string& text) {
        auto cell = cellAt(screen, section, row);
        ASSERT_NE(cell, nullptr);
        const gfx::Rect frame = screen->tableView()->rectForRowAtIndexPath({section, row});
        const gfx::Point centre = screen->tableView()->convertPointToView(frame.center(), nullptr);
        testing_support::tap(*window, clock.clock(), centre);
        settle();
        ASSERT_TRUE(cell->valueField()->isEditing());
        for (const std::string& key : splitKeys(text))
            cell->valueField()->insertText(key);
    }
    static std::vector<std::string> splitKeys(const std::string& text) {
        std::vector<std::string> keys;
        for (char c : text)
            keys.emplace_back(1, c);
        return keys;
    }
    void add(const std::shared_ptr<VLAddDataViewController>& screen) {
        screen->addButtonTapped();
        settleUntil([&] { return !isOpen() || screen->presentedViewController() != nullptr; });
    }

    health::PVSampleArray samplesOf(const health::PVObjectTypePtr& type) {
        health::PVSampleArray found;
        bool done = false;
        auto query = std::make_shared<health::PVSampleQuery>(
            type, std::nullopt, 0, std::vector<health::PVSortDescriptor>{},
            [&](const auto&, health::PVSampleArray results, std::optional<base::Error>) {
                found = std::move(results);
                done = true;
            });
        health::executeQuery(store, query);
        base::RunLoop::main().runUntil([&] { return done; }, 10);
        return found;
    }
    health::PVSampleArray quantities(const char* identifier) {
        return samplesOf(health::PVObjectType::quantityTypeForIdentifier(identifier));
    }

    testing_support::TempDir dir;
    testing_support::ScopedTimeZone zone{"America/New_York"};
    base::ScopedManualClock clock{at("2024-06-05T16:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
};

double valueIn(const health::PVSamplePtr& sample, const char* unit) {
    auto quantity = std::dynamic_pointer_cast<health::PVQuantitySample>(sample);
    EXPECT_NE(quantity, nullptr);
    return quantity ? quantity->quantity().doubleValueForUnit(health::PVUnit::unitFromString(unit))
                    : -1;
}

TEST_F(AddDataScreenTest, TheFactoryPicksTheScreenOfEachType) {
    const std::vector<std::pair<int64_t, std::string>> table = {
        {3, "VLDisplayTypeAddDataViewController"},   {13, "VLBloodPressureAddDataViewController"},
        {73, "VLBloodGlucoseAddDataViewController"}, {79, "VLSexualActivityAddDataViewController"},
        {81, "VLUVExposureAddDataViewController"},   {96, "VLInsulinDeliveryAddDataViewController"},
        {22, "VLDisplayTypeAddDataViewController"},
    };
    for (const auto& [identifier, name] : table) {
        SCOPED_TRACE(identifier);
        auto type = profile->displayTypeController()->displayTypeWithIdentifier(identifier);
        ASSERT_NE(type, nullptr);
        auto screen = vl_addDataViewControllerWithProfile(type, profile, profile->unitController(),
                                                          std::nullopt);
        EXPECT_EQ(screen->className(), name);
        EXPECT_EQ(screen->title(), type->displayName());
    }
}

TEST_F(AddDataScreenTest, ABodyMassIsSavedInTheStoredUnitAndTheScreenCloses) {
    auto screen = open(22);
    EXPECT_FALSE(screen->savingEnabled());
    typeInto(screen, 0, 2, "72.5");
    EXPECT_TRUE(screen->savingEnabled());
    add(screen);
    EXPECT_FALSE(isOpen());

    auto saved = quantities(health::PVQuantityTypeIdentifierBodyMass);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NEAR(valueIn(saved[0], "kg"), 72.5, 1e-9);
    EXPECT_EQ(saved[0]->metadata()[health::PVMetadataKeyWasUserEntered], base::Value(true));
    // Today at the current minute (the date and time rows start now).
    EXPECT_EQ(saved[0]->startDate(), at("2024-06-05T16:00:00Z"));
    EXPECT_EQ(saved[0]->endDate(), saved[0]->startDate());
}

TEST_F(AddDataScreenTest, CancelSavesNothing) {
    auto screen = open(22);
    typeInto(screen, 0, 2, "70");
    screen->cancelButtonTapped();
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(quantities(health::PVQuantityTypeIdentifierBodyMass).empty());
}

TEST_F(AddDataScreenTest, TheValueRowTakesTheFocusWhenTheScreenAppears) {
    auto screen = open(22);
    EXPECT_TRUE(cellAt(screen, 0, 2)->valueField()->isEditing());
}

TEST_F(AddDataScreenTest, AnUnusualBodyMassIsConfirmedAndAnImpossibleOneCannotBeAdded) {
    auto screen = open(22);
    typeInto(screen, 0, 2, "1200");
    EXPECT_FALSE(screen->savingEnabled());

    cellAt(screen, 0, 2)->valueField()->setSelectedRange({0, 4});
    cellAt(screen, 0, 2)->valueField()->insertText("700");
    ASSERT_EQ(cellAt(screen, 0, 2)->value(), "700");
    EXPECT_TRUE(screen->savingEnabled());
    add(screen);
    auto warning = alert(screen);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->title(), "Unusual Value");
    EXPECT_NE(warning->message()->find("700"), std::string::npos) << *warning->message();
    EXPECT_FALSE(screen->savingEnabled());

    choose(warning, "Cancel");
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(screen->savingEnabled());
    EXPECT_TRUE(quantities(health::PVQuantityTypeIdentifierBodyMass).empty());

    add(screen);
    choose(alert(screen), "Save");
    settleUntil([&] { return !isOpen(); });
    EXPECT_FALSE(isOpen());
    auto saved = quantities(health::PVQuantityTypeIdentifierBodyMass);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NEAR(valueIn(saved[0], "kg"), 700, 1e-9);
}

TEST_F(AddDataScreenTest, ATypeWithoutRangesNeverEnablesAdd) {
    auto screen = open(91);
    typeInto(screen, 0, 2, "3.5");
    EXPECT_EQ(cellAt(screen, 0, 2)->value(), "3.5");
    EXPECT_FALSE(screen->savingEnabled());
}

TEST_F(AddDataScreenTest, TheBodyMassIndexStartsFromTheStoredHeightAndWeight) {
    health_testing::save(
        store,
        {health_testing::quantity(health::PVQuantityTypeIdentifierHeight, "m", 1.8,
                                  at("2024-06-01T12:00:00Z").timeIntervalSinceReferenceDate()),
         health_testing::quantity(health::PVQuantityTypeIdentifierBodyMass, "kg", 81,
                                  at("2024-06-02T12:00:00Z").timeIntervalSinceReferenceDate())});
    auto screen = open(1);
    settleUntil([&] { return !cellAt(screen, 0, 2)->value().empty(); });
    EXPECT_EQ(cellAt(screen, 0, 2)->value(), "25");
    EXPECT_TRUE(screen->savingEnabled());
}

TEST_F(AddDataScreenTest, ARefusedSaveKeepsTheScreenOpenWithAnAlert) {
    auto screen = open(22);
    typeInto(screen, 0, 2, "70");
    // Another connection holds the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store->databasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    add(screen);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(isOpen());
    auto failure = alert(screen);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title(), "Couldn't Save");
    EXPECT_TRUE(screen->savingEnabled());
    EXPECT_EQ(cellAt(screen, 0, 2)->value(), "70");
    choose(failure, "OK");

    // Once the file is free the same entry saves.
    add(screen);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(quantities(health::PVQuantityTypeIdentifierBodyMass).size(), 1u);
}

TEST_F(AddDataScreenTest, BloodGlucoseWritesTheMealTimeUnlessItIsUnspecified) {
    for (int64_t row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        auto screen = open(73);
        auto glucose = std::dynamic_pointer_cast<VLBloodGlucoseAddDataViewController>(screen);
        ASSERT_NE(glucose, nullptr);
        EXPECT_EQ(cellAt(screen, 0, 3)->displayName(), "Meal Time");
        EXPECT_EQ(cellAt(screen, 0, 3)->value(), "Unspecified");
        typeInto(screen, 0, 2, "5.5");
        glucose->mealTimeEntryItem()->setValue(static_cast<double>(row));
        add(screen);
        ASSERT_FALSE(isOpen());
    }
    auto saved = quantities(health::PVQuantityTypeIdentifierBloodGlucose);
    ASSERT_EQ(saved.size(), 3u);
    std::vector<base::Value> mealTimes;
    for (const auto& sample : saved) {
        EXPECT_EQ(sample->metadata()[health::PVMetadataKeyWasUserEntered], base::Value(true));
        mealTimes.push_back(sample->metadata()[health::PVMetadataKeyBloodGlucoseMealTime]);
    }
    std::sort(mealTimes.begin(), mealTimes.end());
    EXPECT_EQ(mealTimes, (std::vector<base::Value>{base::Value(), base::Value(1), base::Value(2)}));
}

TEST_F(AddDataScreenTest, UntouchedInsulinIsSavedAsBolusOverItsRange) {
    auto screen = open(96);
    typeInto(screen, 0, 2, "4");
    EXPECT_EQ(cellAt(screen, 0, 3)->value(), "Bolus");
    add(screen);
    ASSERT_FALSE(isOpen());
    auto saved = quantities(health::PVQuantityTypeIdentifierInsulinDelivery);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->metadata()[health::PVMetadataKeyInsulinDeliveryReason], base::Value(2));
    EXPECT_NEAR(valueIn(saved[0], "IU"), 4, 1e-9);
}

TEST_F(AddDataScreenTest, TheUVIndexMustBePresentAndNotNegative) {
    struct Case {
        const char* typed;
        bool enabled;
    };
    for (const Case& c : {Case{"", false}, Case{"-3", false}, Case{"0", true}}) {
        SCOPED_TRACE(c.typed);
        auto screen = open(81);
        // Pasted whole: a minus sign typed alone is no number and is undone.
        typeInto(screen, 0, 0, "");
        cellAt(screen, 0, 0)->valueField()->insertText(c.typed);
        EXPECT_EQ(screen->savingEnabled(), c.enabled);
        if (c.enabled) {
            add(screen);
            EXPECT_FALSE(isOpen());
        } else {
            screen->cancelButtonTapped();
            settle();
        }
    }
    auto saved = quantities(health::PVQuantityTypeIdentifierUVExposure);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(valueIn(saved[0], "count"), 0);
}

TEST_F(AddDataScreenTest, TheStandInsSaveABloodPressureAndASexualActivity) {
    auto pressure = open(13);
    typeInto(pressure, 0, 2, "120");
    typeInto(pressure, 0, 3, "80");
    EXPECT_TRUE(pressure->savingEnabled());
    add(pressure);
    ASSERT_FALSE(isOpen());
    auto correlations = samplesOf(health::PVObjectType::correlationTypeForIdentifier(
        health::PVCorrelationTypeIdentifierBloodPressure));
    ASSERT_EQ(correlations.size(), 1u);
    auto correlation = std::dynamic_pointer_cast<health::PVCorrelation>(correlations[0]);
    ASSERT_NE(correlation, nullptr);
    EXPECT_EQ(correlation->objects().size(), 2u);
    auto systolic = quantities(health::PVQuantityTypeIdentifierBloodPressureSystolic);
    ASSERT_EQ(systolic.size(), 1u);
    EXPECT_EQ(valueIn(systolic[0], "mmHg"), 120);

    auto activity = open(79);
    auto cell = activity->cellForRowAtIndexPath(*activity->tableView(), {1, 1});
    activity->didSelectRowAtIndexPath(*activity->tableView(), {1, 1});
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    add(activity);
    ASSERT_FALSE(isOpen());
    auto saved = samplesOf(health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierSexualActivity));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->metadata()[health::PVMetadataKeySexualActivityProtectionUsed],
              base::Value(true));
}

}  // namespace
