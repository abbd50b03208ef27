/*
 * Drives the manual health entry screens from end to end: a test opens the screen of a display
 * type, taps and types in its rows, presses Add, and then queries the store to see what was
 * written. The fixture supplies a temporary database, a clock moved by hand, a fixed time zone and
 * region, and a root controller that presents the screen. Work queued on the run loop waits until
 * a helper turns it, so an action is followed by a settling step before its outcome is read. A
 * closed screen means a finished save or a cancel, while something presented on the screen is a
 * question or a failure.
 */
#include "DataEntry/VLAddDataViewController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLAddDataViewControllerFactory.h"
#include "DataEntry/VLBloodGlucoseAddDataViewController.h"
#include "DataEntry/VLCategoryAddDataViewController.h"
#include "DataEntry/VLDisplayTypeAddDataViewController.h"
#include "DataEntry/VLHeightAddDataViewController.h"
#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "DataEntry/VLMenstruationAddDataViewController.h"
#include "DataEntry/VLWorkoutAddDataViewController.h"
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
#include "health/PVWorkout.h"
#include "health/PVWorkoutActivityType.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "support/Finger.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/PickerView.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// The text must be a valid ISO 8601 instant, because the optional result is dereferenced directly.
// The literals end in Z and so are UTC, while the screens work in New York time: 16:00Z on 5 June
// 2024 is 12:00 there.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own directory,
// an empty store and the clock back at its starting instant. Nothing saved by one test can be seen
// by another.
class AddDataScreenTest : public ::testing::Test {
  protected:
    // Region, data directory and resource path are set before the store and profile are built, and
    // the profile needs the store. The closing settle() also moves the clock on, so a screen opens
    // a little after 16:00:00Z, not exactly at it.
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
        // The screen size is fixed because typeInto() taps at real coordinates: a row that a test
        // types into has to lie within this area.
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    // The window goes first, while the resource path and data directory it may still use are in
    // place. The store and profile are members and are released after this method.
    void TearDown() override {
        window.reset();
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }

    // The clock stands still unless moved, so it is pushed forward before the run loop is turned,
    // which lets timed work such as a presentation come due. Layout can queue further work, hence
    // the second run after it.
    void settle() {
        clock->advance(2);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
    }
    // For work whose length is not known, such as a save. Time advances by 0.25 before each look
    // at the condition, since a wait on a clock that stands still could not reach a delayed step.
    // The limit of 30 ends a wait whose condition stays false.
    bool settleUntil(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(
            [&] {
                clock->advance(0.25);
                return condition();
            },
            30);
    }

    // Presents the screen inside a navigation controller, on root, and returns the entry screen
    // itself and not the navigation controller. The current manual time becomes its starting date.
    // The returned pointer keeps the screen alive after it closes, so a test can still ask it
    // questions.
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
    // Looks at what root presents, which is the navigation controller. An alert hangs on the entry
    // screen instead, so this stays true while a question or a failure is showing.
    bool isOpen() const { return root->presentedViewController() != nullptr; }
    // Gives nullptr both when nothing is presented and when the presented controller is not an
    // alert, so callers check the result before reading a title.
    std::shared_ptr<ui::AlertController> alert(const std::shared_ptr<VLAddDataViewController>& s) {
        return std::dynamic_pointer_cast<ui::AlertController>(s->presentedViewController());
    }
    // Finds the action by its visible title, so the text must match exactly. It returns straight
    // after the choice, because choosing can dismiss the sheet whose actions are being walked. A
    // title that is not found fails the test but does not stop it.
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

    // Asks the screen, as the table's data source, for the cell. Tests call this repeatedly for
    // one row and expect text, selection and focus to carry over, so repeated calls must lead to
    // the same live field. A row with another kind of cell gives nullptr.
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
        // The row's frame is in the table's coordinates, but the tap is delivered to the window,
        // so the centre is converted first. Without this the tap would miss by the table's offset
        // and scroll position.
        const gfx::Point centre = screen->tableView()->convertPointToView(frame.center(), nullptr);
        testing_support::tap(*window, clock.clock(), centre);
        settle();
        // A fatal assertion leaves this helper only and the calling test runs on. It is allowed
        // here because the function returns void; helpers that return a value use EXPECT instead.
        ASSERT_TRUE(cell->valueField()->isEditing());
        // Keys go in one at a time, so the screen reacts to each intermediate text: "72.5" passes
        // through "7", "72" and "72.". Nothing here clears the field first, so a test that wants
        // to replace text selects it beforehand.
        for (const std::string& key : splitKeys(text))
            cell->valueField()->insertText(key);
    }
    // Splits by byte and not by character, which is right for the ASCII digits, points and signs
    // typed here. A multi-byte UTF-8 character would be cut into pieces.
    static std::vector<std::string> splitKeys(const std::string& text) {
        std::vector<std::string> keys;
        for (char c : text)
            keys.emplace_back(1, c);
        return keys;
    }
    // Calls the handler directly, so the state of the Add button is not consulted; tests check
    // savingEnabled() on their own. The wait ends in one of two ways: the screen has closed, or it
    // presents something, which the caller then fetches with alert().
    void add(const std::shared_ptr<VLAddDataViewController>& screen) {
        screen->addButtonTapped();
        settleUntil([&] { return !isOpen() || screen->presentedViewController() != nullptr; });
    }

    // Add while another connection holds the file: the screen stays open
    // with Add on again and answers the failure's alert (nullptr if not).
    std::shared_ptr<ui::AlertController> addWhileLocked(
        const std::shared_ptr<VLAddDataViewController>& screen) {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(store->databasePath().c_str(), &other), SQLITE_OK);
        // An exclusive transaction keeps other connections from writing, so the store's save is
        // refused. With the busy timeout of 0 from SetUp the refusal comes at once.
        EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        add(screen);
        // The lock is released only after add() has seen the outcome; releasing it sooner could
        // let the save succeed. It must be gone before returning, because a test may save the same
        // entry again.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(isOpen());
        EXPECT_TRUE(screen->savingEnabled());
        auto failure = alert(screen);
        if (failure) {
            EXPECT_EQ(failure->title(), "Couldn't Save");
        }
        return failure;
    }

    // Turns the callback query into a plain call by running the loop until the results arrive. The
    // callback writes to locals by reference, so the wait has to happen in this same function. No
    // sort order is requested, so callers expecting several samples sort what they take from them.
    health::PVSampleArray samplesOf(const health::PVObjectTypePtr& type,
                                    std::optional<health::PVPredicate> predicate = std::nullopt) {
        health::PVSampleArray found;
        bool done = false;
        auto query = std::make_shared<health::PVSampleQuery>(
            type, predicate ? std::optional<health::StorePredicate>(*predicate) : std::nullopt, 0,
            std::vector<health::PVSortDescriptor>{},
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

    // Members are destroyed in reverse order of declaration, so the profile and store are gone
    // before the clock, the time zone and finally the directory that holds the database. Keep the
    // directory first.
    testing_support::TempDir dir;
    testing_support::ScopedTimeZone zone{"America/New_York"};
    // This is noon in New York, far from midnight, so the small steps made by the settling helpers
    // cannot change the local day.
    base::ScopedManualClock clock{at("2024-06-05T16:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
};

// Converts to the named unit, so a test does not depend on the unit in which the sample is stored.
// A sample that is not a quantity fails the test and yields -1, which keeps the null pointer from
// being used.
double valueIn(const health::PVSamplePtr& sample, const char* unit) {
    auto quantity = std::dynamic_pointer_cast<health::PVQuantitySample>(sample);
    EXPECT_NE(quantity, nullptr);
    return quantity ? quantity->quantity().doubleValueForUnit(health::PVUnit::unitFromString(unit))
                    : -1;
}

// Compares the class name of the object that was really built. Five of the identifiers share the
// category screen, while 80 has a screen of its own, so a new special case in the factory belongs
// in this table too.
TEST_F(AddDataScreenTest, TheFactoryPicksTheScreenOfEachType) {
    const std::vector<std::pair<int64_t, std::string>> table = {
        {3, "VLHeightAddDataViewController"},        {13, "VLBloodPressureAddDataViewController"},
        {73, "VLBloodGlucoseAddDataViewController"}, {79, "VLSexualActivityAddDataViewController"},
        {81, "VLUVExposureAddDataViewController"},   {96, "VLInsulinDeliveryAddDataViewController"},
        {22, "VLDisplayTypeAddDataViewController"},  {58, "VLCategoryAddDataViewController"},
        {77, "VLCategoryAddDataViewController"},     {78, "VLCategoryAddDataViewController"},
        {82, "VLCategoryAddDataViewController"},     {90, "VLCategoryAddDataViewController"},
        {72, "VLWorkoutAddDataViewController"},      {80, "VLMenstruationAddDataViewController"},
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

// The region weighs in kilograms, so the typed 72.5 is read as kilograms and must come back as
// 72.5 kg whatever the stored unit is. The tolerance allows for rounding in the conversion.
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

// Nothing is tapped here: open() alone must leave the field of row 2, below the date and time
// rows, ready for typing.
TEST_F(AddDataScreenTest, TheValueRowTakesTheFocusWhenTheScreenAppears) {
    auto screen = open(22);
    EXPECT_TRUE(cellAt(screen, 0, 2)->valueField()->isEditing());
}

// Two limits are at work. 1200 is beyond the possible one and turns Add off, while 700 is only
// beyond the usual one, so Add stays on and a question comes before the save.
TEST_F(AddDataScreenTest, AnUnusualBodyMassIsConfirmedAndAnImpossibleOneCannotBeAdded) {
    auto screen = open(22);
    typeInto(screen, 0, 2, "1200");
    EXPECT_FALSE(screen->savingEnabled());

    // The range covers the four characters of "1200", so the insertion replaces them. Without the
    // selection the new digits would join the old ones.
    cellAt(screen, 0, 2)->valueField()->setSelectedRange({0, 4});
    cellAt(screen, 0, 2)->valueField()->insertText("700");
    ASSERT_EQ(cellAt(screen, 0, 2)->value(), "700");
    EXPECT_TRUE(screen->savingEnabled());
    add(screen);
    auto warning = alert(screen);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->title(), "Unusual Value");
    EXPECT_EQ(*warning->message(),
              "700 kg is outside the usual range. Do you want to save it anyway?");
    // Add is off while the question is open, which keeps the same entry from being submitted
    // twice. Cancel must turn it on again, as checked below.
    EXPECT_FALSE(screen->savingEnabled());

    choose(warning, "Cancel");
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(screen->savingEnabled());
    EXPECT_TRUE(quantities(health::PVQuantityTypeIdentifierBodyMass).empty());

    // The earlier Cancel is not remembered as an answer, so the same value brings up the question
    // again.
    add(screen);
    choose(alert(screen), "Save");
    // The earlier wait in add() ended when the question appeared. The save starts with this
    // choice, so closing needs a wait of its own.
    settleUntil([&] { return !isOpen(); });
    EXPECT_FALSE(isOpen());
    auto saved = quantities(health::PVQuantityTypeIdentifierBodyMass);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NEAR(valueIn(saved[0], "kg"), 700, 1e-9);
}

// The number is accepted into the field, so it is the lack of ranges for this type, and not a
// refused text, that keeps Add off.
TEST_F(AddDataScreenTest, ATypeWithoutRangesNeverEnablesAdd) {
    auto screen = open(91);
    typeInto(screen, 0, 2, "3.5");
    EXPECT_EQ(cellAt(screen, 0, 2)->value(), "3.5");
    EXPECT_FALSE(screen->savingEnabled());
}

// The starting value is weight divided by height squared: 81 / (1.8 * 1.8) = 81 / 3.24 = 25. The
// two samples must be saved before the screen opens.
TEST_F(AddDataScreenTest, TheBodyMassIndexStartsFromTheStoredHeightAndWeight) {
    health_testing::save(
        store,
        {health_testing::quantity(health::PVQuantityTypeIdentifierHeight, "m", 1.8,
                                  at("2024-06-01T12:00:00Z").timeIntervalSinceReferenceDate()),
         health_testing::quantity(health::PVQuantityTypeIdentifierBodyMass, "kg", 81,
                                  at("2024-06-02T12:00:00Z").timeIntervalSinceReferenceDate())});
    auto screen = open(1);
    // The stored samples are fetched in the background, so the field can still be empty just after
    // open().
    settleUntil([&] { return !cellAt(screen, 0, 2)->value().empty(); });
    EXPECT_EQ(cellAt(screen, 0, 2)->value(), "25");
    EXPECT_TRUE(screen->savingEnabled());
}

// A failed save must lose nothing: the screen, the typed 70 and the Add button all survive the
// alert, and the second add() works without retyping.
TEST_F(AddDataScreenTest, ARefusedSaveKeepsTheScreenOpenWithAnAlert) {
    auto screen = open(22);
    typeInto(screen, 0, 2, "70");
    auto failure = addWhileLocked(screen);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(cellAt(screen, 0, 2)->value(), "70");
    choose(failure, "OK");

    // Once the file is free the same entry saves.
    add(screen);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(quantities(health::PVQuantityTypeIdentifierBodyMass).size(), 1u);
}

// Opens a fresh screen for each meal time row and saves the same reading. Row 0 must leave the key
// out of the metadata, while rows 1 and 2 are written as the numbers 1 and 2.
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
    // The query promises no order, so the values are sorted before comparing. A missing key reads
    // as a null value, which sorts ahead of the numbers.
    std::sort(mealTimes.begin(), mealTimes.end());
    EXPECT_EQ(mealTimes, (std::vector<base::Value>{base::Value(), base::Value(1), base::Value(2)}));
}

// The reason row is left alone, yet its default has to reach the metadata: the shown "Bolus" is
// saved as 2, not left out as an unspecified meal time is.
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

// This screen has its value in row 0, unlike the screens with date and time rows above it. Zero is
// the edge: -3 is refused but 0 is a real reading, so a check for "greater than zero" would fail
// here.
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

// One pressure alone is not enough: Add turns on only once 120 and 80 are both in. Changing either
// value has to run the check over both again.
TEST_F(AddDataScreenTest, BloodPressureNeedsBothValuesAndNeitherImpossible) {
    auto screen = open(13);
    EXPECT_FALSE(screen->savingEnabled());
    EXPECT_TRUE(cellAt(screen, 0, 2)->valueField()->isEditing());
    typeInto(screen, 0, 2, "120");
    EXPECT_FALSE(screen->savingEnabled());
    typeInto(screen, 0, 3, "80");
    EXPECT_TRUE(screen->savingEnabled());
    // Beyond what a body can show (result 2) Add turns off again.
    typeInto(screen, 0, 2, "0");
    EXPECT_FALSE(screen->savingEnabled());
}

// The wording follows the number of unusual values: 260 with 160 gives one plural question,
// systolic first, while a single unusual value gives the singular form and leaves the normal one
// unnamed.
TEST_F(AddDataScreenTest, BloodPressureOutOfRangeNamesEachUnusualValue) {
    struct Case {
        const char* systolic;
        const char* diastolic;
        const char* message;  // empty: saved without a question
    };
    const Case cases[] = {
        {"260", "160",
         "260 mmHg and 160 mmHg are outside the usual range. Do you want to save them anyway?"},
        {"260", "80", "260 mmHg is outside the usual range. Do you want to save it anyway?"},
        {"120", "160", "160 mmHg is outside the usual range. Do you want to save it anyway?"},
        {"120", "80", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.systolic) + "/" + c.diastolic);
        auto screen = open(13);
        typeInto(screen, 0, 2, c.systolic);
        typeInto(screen, 0, 3, c.diastolic);
        ASSERT_TRUE(screen->savingEnabled());
        add(screen);
        if (*c.message == 0) {
            EXPECT_FALSE(isOpen());
            continue;
        }
        auto question = alert(screen);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->message(), c.message);
        choose(question, "Cancel");
        EXPECT_TRUE(screen->savingEnabled());
        // The screen is still open after the question is cancelled, and root has to be free before
        // the next case presents its own screen.
        screen->cancelButtonTapped();
        settle();
    }
}

// Building the objects stores nothing: the list is made once here and again by the save, yet one
// correlation is found afterwards. The list holds the correlation first, then its two samples,
// which must also be found by queries for their own types.
TEST_F(AddDataScreenTest, BloodPressureSavesACorrelationAndBothSamplesAtOneDate) {
    auto screen = open(13);
    typeInto(screen, 0, 2, "121");
    typeInto(screen, 0, 3, "79");
    const auto objects = screen->generatePVObjects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<health::PVCorrelation>(objects[0]), nullptr);
    add(screen);
    ASSERT_FALSE(isOpen());
    auto correlations = samplesOf(health::PVObjectType::correlationTypeForIdentifier(
        health::PVCorrelationTypeIdentifierBloodPressure));
    ASSERT_EQ(correlations.size(), 1u);
    auto correlation = std::dynamic_pointer_cast<health::PVCorrelation>(correlations[0]);
    ASSERT_NE(correlation, nullptr);
    EXPECT_EQ(correlation->objects().size(), 2u);
    auto systolic = quantities(health::PVQuantityTypeIdentifierBloodPressureSystolic);
    auto diastolic = quantities(health::PVQuantityTypeIdentifierBloodPressureDiastolic);
    ASSERT_EQ(systolic.size(), 1u);
    ASSERT_EQ(diastolic.size(), 1u);
    EXPECT_EQ(valueIn(systolic[0], "mmHg"), 121);
    EXPECT_EQ(valueIn(diastolic[0], "mmHg"), 79);
    for (const health::PVSamplePtr& sample : {correlations[0], systolic[0], diastolic[0]}) {
        EXPECT_EQ(sample->startDate(), at("2024-06-05T16:00:00Z"));
        EXPECT_EQ(sample->endDate(), sample->startDate());
        EXPECT_EQ(sample->metadata()[health::PVMetadataKeyWasUserEntered], base::Value(true));
    }
}

// No typing is needed, so Add is on from the start. Each row is saved from a new screen, and the
// three samples differ in one metadata key: absent, true or false.
TEST_F(AddDataScreenTest, SexualActivityAddsAtOnceWithTheProtectionChoice) {
    // Row of the protection section -> the saved key (none: absent).
    const std::vector<std::pair<int64_t, std::optional<bool>>> cases = {
        {0, std::nullopt}, {1, true}, {2, false}};
    for (const auto& [row, expected] : cases) {
        SCOPED_TRACE(row);
        auto screen = open(79);
        EXPECT_TRUE(screen->savingEnabled());
        screen->didSelectRowAtIndexPath(*screen->tableView(), {0, row});
        settle();
        add(screen);
        ASSERT_FALSE(isOpen());
    }
    auto saved = samplesOf(health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierSexualActivity));
    ASSERT_EQ(saved.size(), 3u);
    std::vector<std::optional<bool>> keys;
    for (const auto& sample : saved) {
        auto category = std::dynamic_pointer_cast<health::PVCategorySample>(sample);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->value(), 0);
        EXPECT_EQ(sample->metadata()[health::PVMetadataKeyWasUserEntered], base::Value(true));
        const base::Value& key =
            sample->metadata()[health::PVMetadataKeySexualActivityProtectionUsed];
        // Three states have to stay apart: a missing key reads as null and becomes nullopt, so
        // "not stated" is not mistaken for false.
        keys.push_back(key.isNull() ? std::nullopt : std::optional<bool>(key == base::Value(true)));
    }
    // An empty optional sorts before a filled one and false before true, which gives the expected
    // list whatever order the query returned.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::optional<bool>>{std::nullopt, false, true}));
}

// The unit is switched to feet before the screen opens, because the region's own choice leads to
// the number field instead. 5 feet 6 inches must be saved as 5 + 6/12 = 5.5 feet.
TEST_F(AddDataScreenTest, HeightInFeetIsEnteredOnAPicker) {
    profile->unitController()->setUnit(
        health::PVUnit::footUnit(),
        *profile->displayTypeController()->displayTypeWithIdentifier(3));
    settle();
    const std::vector<std::tuple<int64_t, int64_t, double>> cases = {{5, 6, 5.5}, {6, 0, 6}};
    for (const auto& [feet, inches, expected] : cases) {
        SCOPED_TRACE(feet);
        auto screen = std::dynamic_pointer_cast<VLHeightAddDataViewController>(open(3));
        ASSERT_NE(screen, nullptr);
        auto item = screen->heightPickerManualEntryItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), profile->unitController()->localizedDisplayNameForUnit(
                                     health::PVUnit::footUnit(), std::nullopt));
        // The picker's starting height may be added as it is.
        EXPECT_TRUE(screen->savingEnabled());
        auto cell = cellAt(screen, 0, 2);
        auto picker = std::dynamic_pointer_cast<ui::PickerView>(cell->inputView());
        ASSERT_NE(picker, nullptr);
        // Column 0 holds feet and column 1 inches, with the row number equal to the amount. The
        // delegate is told by hand, once, after both wheels are set; it hears about the inches
        // column, so it must read the feet column as well.
        picker->selectRow(feet, 0, false);
        picker->selectRow(inches, 1, false);
        picker->delegate()->didSelectRow(*picker, inches, 1);
        settle();
        ASSERT_TRUE(screen->savingEnabled());
        add(screen);
        ASSERT_FALSE(isOpen());
    }
    auto saved = quantities(health::PVQuantityTypeIdentifierHeight);
    ASSERT_EQ(saved.size(), 2u);
    std::vector<double> feet = {valueIn(saved[0], "ft"), valueIn(saved[1], "ft")};
    std::sort(feet.begin(), feet.end());
    EXPECT_NEAR(feet[0], 5.5, 1e-9);
    EXPECT_NEAR(feet[1], 6, 1e-9);
}

// The counterpart of the feet test: with the unit left as the region sets it, no picker item
// exists and the value row takes the keyboard focus.
TEST_F(AddDataScreenTest, HeightInOtherUnitsTakesTheNumberField) {
    auto screen = std::dynamic_pointer_cast<VLHeightAddDataViewController>(open(3));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->heightPickerManualEntryItem(), nullptr);
    EXPECT_TRUE(cellAt(screen, 0, 2)->valueField()->isEditing());
}

// Repeats the refused save on screens that build their objects in different ways: a correlation
// with two samples, a category sample and a height. 79 needs no input before Add.
TEST_F(AddDataScreenTest, ALockedStoreKeepsEachEntryScreenOpen) {
    for (int64_t identifier : {13, 79, 3}) {
        SCOPED_TRACE(identifier);
        auto screen = open(identifier);
        if (identifier == 13) {
            typeInto(screen, 0, 2, "120");
            typeInto(screen, 0, 3, "80");
        } else if (identifier == 3) {
            typeInto(screen, 0, 2, "180");
        }
        auto failure = addWhileLocked(screen);
        ASSERT_NE(failure, nullptr);
        choose(failure, "OK");
        screen->cancelButtonTapped();
        settle();
    }
}

// The screens have an optional list of values followed by dates. For 58 that means two sections,
// with dates in section 1; 82 has no value list, so its dates move up to section 0. The first
// value is ticked beforehand, which is why Add is already on.
TEST_F(AddDataScreenTest, CategoryScreensOfferTheirValuesAndDates) {
    struct Case {
        int64_t identifier;
        int64_t valueRows;  // 0: no value section
        int64_t dateRows;
    };
    for (const Case& c :
         {Case{58, 2, 2}, Case{77, 5, 1}, Case{78, 3, 1}, Case{82, 0, 1}, Case{90, 0, 2}}) {
        SCOPED_TRACE(c.identifier);
        auto screen = open(c.identifier);
        ui::TableView& table = *screen->tableView();
        const int64_t dateSection = c.valueRows ? 1 : 0;
        EXPECT_EQ(screen->numberOfSectionsInTableView(table), dateSection + 1);
        if (c.valueRows) {
            EXPECT_EQ(screen->numberOfRowsInSection(table, 0), c.valueRows);
            EXPECT_EQ(screen->cellForRowAtIndexPath(table, {0, 0})->accessoryType(),
                      ui::TableViewCellAccessoryType::Checkmark);
        }
        EXPECT_EQ(screen->numberOfRowsInSection(table, dateSection), c.dateRows);
        EXPECT_TRUE(screen->savingEnabled());
        screen->cancelButtonTapped();
        settle();
    }
}

// There is no value to choose on this screen, so 0 is written for the sample, and the untouched
// dates are enough to save.
TEST_F(AddDataScreenTest, MindfulnessIsSavedAsValueZeroOverItsRange) {
    auto screen = open(90);
    add(screen);
    ASSERT_FALSE(isOpen());
    auto saved = samplesOf(health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierMindfulSession));
    ASSERT_EQ(saved.size(), 1u);
    auto sample = std::dynamic_pointer_cast<health::PVCategorySample>(saved[0]);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->value(), 0);
    EXPECT_EQ(sample->metadata()[health::PVMetadataKeyWasUserEntered], base::Value(true));
}

// The cycle start is written as an explicit false when left at "No". This differs from the
// protection key of sexual activity, which is left out when nothing is stated.
TEST_F(AddDataScreenTest, UntouchedMenstruationSavesFlowOneAndNoCycleStart) {
    auto screen = open(80);
    EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), 3);
    EXPECT_EQ(screen->titleForHeaderInSection(*screen->tableView(), 0), "Menstrual Flow");
    EXPECT_EQ(cellAt(screen, 1, 0)->value(), "No");
    add(screen);
    ASSERT_FALSE(isOpen());
    auto saved = samplesOf(health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierMenstrualFlow));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<health::PVCategorySample>(saved[0])->value(), 1);
    EXPECT_EQ(saved[0]->metadata()[health::PVMetadataKeyMenstrualCycleStart], base::Value(false));
}

// Adds helpers for the workout screen, whose first section changes its rows with the chosen
// activity. Setup and teardown are inherited unchanged.
class WorkoutScreenTest : public AddDataScreenTest {
  protected:
    std::shared_ptr<VLWorkoutAddDataViewController> openWorkout() {
        return std::dynamic_pointer_cast<VLWorkoutAddDataViewController>(open(72));
    }
    // The entry item holds a position in the screen's list and not the activity code, so the code
    // is translated first. The settling step lets the table add or remove the distance row before
    // a test counts or taps rows.
    void chooseActivity(const std::shared_ptr<VLWorkoutAddDataViewController>& screen,
                        int64_t activity) {
        screen->activityTypeEntryItem()->setValue(
            static_cast<double>(screen->indexOfActivityType(activity)));
        settle();
    }
    // Asks the table and not the screen, so the count reflects what the table itself reports after
    // an activity change.
    int64_t rowsOfFirstSection(const std::shared_ptr<VLWorkoutAddDataViewController>& screen) {
        return screen->tableView()->numberOfRowsInSection(0);
    }
    health::PVSampleArray workouts() {
        return samplesOf(health::PVObjectType::typeForIdentifier(health::PVWorkoutTypeIdentifier));
    }
};

// Running has a distance type and shows three rows; yoga has none and shows two. Going back to
// running must bring the row back, not just remove it once.
TEST_F(WorkoutScreenTest, TheDistanceRowFollowsTheActivity) {
    auto screen = openWorkout();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->selectedActivityType(), health::PVWorkoutActivityTypeRunning);
    EXPECT_EQ(rowsOfFirstSection(screen), 3);
    EXPECT_EQ(screen->workoutActivityTypePairs().back().first, health::PVWorkoutActivityTypeOther);

    chooseActivity(screen, health::PVWorkoutActivityTypeYoga);
    EXPECT_EQ(screen->distanceType(), nullptr);
    EXPECT_EQ(rowsOfFirstSection(screen), 2);
    chooseActivity(screen, health::PVWorkoutActivityTypeRunning);
    EXPECT_EQ(rowsOfFirstSection(screen), 3);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The label may continue after the word.
    EXPECT_EQ(cellAt(screen, 0, 2)->displayName().rfind("Distance", 0), 0u)
        << cellAt(screen, 0, 2)->displayName();
}

// 90000 is far beyond the usual 500 km and is typed while running still shows the distance row.
// After the switch to yoga it must neither turn Add off, nor raise a question, nor reach the saved
// workout.
TEST_F(WorkoutScreenTest, AHiddenDistanceIsNeitherCheckedNorSaved) {
    auto screen = openWorkout();
    typeInto(screen, 0, 1, "300");
    typeInto(screen, 0, 2, "90000");
    chooseActivity(screen, health::PVWorkoutActivityTypeYoga);
    EXPECT_TRUE(screen->savingEnabled());
    add(screen);
    ASSERT_FALSE(isOpen());
    auto saved = workouts();
    ASSERT_EQ(saved.size(), 1u);
    auto workout = std::dynamic_pointer_cast<health::PVWorkout>(saved[0]);
    EXPECT_EQ(workout->workoutActivityType(), health::PVWorkoutActivityTypeYoga);
    EXPECT_FALSE(workout->totalDistance().has_value());
    ASSERT_TRUE(workout->totalEnergyBurned().has_value());

    // The energy is attached to the workout.
    auto attached = samplesOf(health::PVObjectType::quantityTypeForIdentifier(
                                  health::PVQuantityTypeIdentifierActiveEnergyBurned),
                              health::PVQuery::predicateForObjectsFromWorkout(*workout));
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_NEAR(valueIn(attached[0], "kcal"), 300, 1e-9);
}

// Energy is typed first and sits in the higher row, yet distance must be named first. Neither
// "800" nor "20000" contains the other, so the two searches cannot find the same text.
TEST_F(WorkoutScreenTest, UnusualEnergyAndDistanceGiveOneAlertNamingDistanceFirst) {
    auto screen = openWorkout();
    // Beyond the usual 10,000 kcal and 500 km, within what is possible.
    typeInto(screen, 0, 1, "20000");
    typeInto(screen, 0, 2, "800");
    ASSERT_TRUE(screen->savingEnabled());
    add(screen);
    auto warning = alert(screen);
    ASSERT_NE(warning, nullptr);
    const std::string message = warning->message().value_or("");
    const size_t distance = message.find("800");
    const size_t energy = message.find("20000");
    ASSERT_NE(distance, std::string::npos) << message;
    ASSERT_NE(energy, std::string::npos) << message;
    EXPECT_LT(distance, energy) << message;
}

TEST_F(WorkoutScreenTest, ARefusedAttachLeavesNoWorkout) {
    auto screen = openWorkout();
    typeInto(screen, 0, 1, "250");
    // Inserts of energy samples fail, so the workout saves and its attach does not.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store->databasePath().c_str(), &db), SQLITE_OK);
    // The condition compares the type code of the inserted row, so rows of other types, the
    // workout among them, still go in. The trigger lives in this test's own database and
    // disappears with the directory.
    const std::string trigger =
        "CREATE TRIGGER refuse_energy BEFORE INSERT ON objects WHEN NEW.data_type = " +
        std::to_string(health::PVObjectType::quantityTypeForIdentifier(
                           health::PVQuantityTypeIdentifierActiveEnergyBurned)
                           ->code()) +
        " BEGIN SELECT RAISE(ABORT, 'energy refused'); END";
    ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    add(screen);
    EXPECT_TRUE(isOpen());
    auto failure = alert(screen);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title(), "Couldn't Save");
    EXPECT_TRUE(screen->savingEnabled());
    // The workout was written before its energy was refused, so an empty result means it was taken
    // out again. Otherwise a retry after the alert would leave two.
    EXPECT_TRUE(workouts().empty());
}

TEST_F(AddDataScreenTest, TheScreenAsksWhichOfTwoInstantsARepeatedHourMeans) {
    auto screen = open(22);
    auto datePicker = std::dynamic_pointer_cast<ui::DatePicker>(cellAt(screen, 0, 0)->inputView());
    auto timePicker = std::dynamic_pointer_cast<ui::DatePicker>(cellAt(screen, 0, 1)->inputView());
    ASSERT_TRUE(datePicker && timePicker);
    // 01:30 on the night the clocks go back happens twice.
    datePicker->setDate(at("2023-11-05T16:00:00Z"));
    timePicker->setDate(at("2023-11-04T05:30:00Z"));
    timePicker->sendActionsForControlEvents(ui::ControlEventValueChanged);
    settle();
    auto sheet = alert(screen);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    ASSERT_EQ(sheet->actions().size(), 2u);
    // The later instant is the second action. 01:30 in summer time would be 05:30Z; one hour
    // later, in standard time, the same wall clock reading is 06:30Z, and the choice must survive
    // until the save.
    sheet->chooseAction(sheet->actions()[1]);
    settle();
    typeInto(screen, 0, 2, "70");
    add(screen);
    auto saved = quantities(health::PVQuantityTypeIdentifierBodyMass);
    ASSERT_EQ(saved.size(), 1u);
    // The second 01:30, in standard time.
    EXPECT_EQ(saved[0]->startDate(), at("2023-11-05T06:30:00Z"));
}

}  // namespace
