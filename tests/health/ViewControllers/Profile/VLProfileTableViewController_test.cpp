/*
 * Exercises the profile screen: its rows in and out of edit mode, the pickers, the names, and what
 * Done and Cancel do to the store. A typical test puts values in the store, calls open(), then
 * edit(), changes rows through the pickers' handlers or the name cells, and ends with done() or
 * the cancel button. The names and the demographics arrive on other queues, so open() and done()
 * finish with drainStore(), which waits for the store's queue and then for the main queue. Clock
 * and time zone are fixed, which keeps ages and dates constant.
 */
#include "ViewControllers/Profile/VLProfileTableViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "VLUserDefaults.h"
#include "ViewControllers/Profile/VLProfileEditableTableViewCell.h"
#include "ViewControllers/Profile/VLProfileHeaderView.h"
#include "ViewControllers/Profile/VLProfileSharingTableViewController.h"
#include "ViewControllers/Profile/VLProfileTableViewCell.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/TimeZone.h"
#include "contacts/CNContactStore.h"
#include "health/PVBehavior.h"
#include "healthui/PVNavigationController.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

class ProfileScreenTest : public ::testing::Test {
  protected:
    // The environment comes first because it returns the screen the window is built on; the window
    // then needs its root and visibility before open() can present anything.
    void SetUp() override {
        auto screen = environment.setUp(dir.path(), R"({"shouldShowBrevant": false})");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Lets go of the screen, then the window, and only then takes down the environment they were
    // running in.
    void TearDown() override {
        profileScreen.reset();
        window.reset();
        environment.tearDown();
    }
    void writeBehavior(const std::string& json) { environment.writeBehavior(json); }
    // Writes a one-card address book and a settings file whose "me" entry matches the card's UID,
    // which marks it as the user's own card. An output stream creates files but not folders, so
    // the contacts folder must exist before this is called.
    void writeMeCard(const std::string& bday) {
        std::ofstream(dir.path() / "contacts" / "me.vcf")
            << "BEGIN:VCARD\nUID:me\nN:Lima;Ana\nBDAY:" << bday << "\nEND:VCARD\n";
        std::ofstream(dir.path() / "contacts" / "settings.json") << R"({"me": "me"})";
    }
    // Repeats because running the queue can call for layout and layout can queue more work; one
    // pass could stop between the two.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            base::RunLoop::main().runUntilIdle();
            window->layoutIfNeeded();
        }
    }
    // Opens the screen over a store; the names read and the demographics
    // arrive on other queues, so it waits for the edit button and the rows.
    std::shared_ptr<VLProfileTableViewController> open(
        std::shared_ptr<health::PVHealthStore> over = nullptr) {
        profile = std::make_shared<VLProfile>(over ? over : store);
        // The activity manager is given the same root that presents the screen, before the screen
        // is made from the profile.
        profile->userActivityManager()->setRootViewController(root);
        profileScreen = base::make<VLProfileTableViewController>(profile);
        auto navigation = base::make<healthui::PVNavigationController>(profileScreen);
        root->presentViewController(navigation, false);
        // The edit button shows up only after the names have been read, so its presence marks that
        // answer; drainStore() then covers the demographics.
        base::RunLoop::main().runUntil(
            [&] { return profileScreen->navigationItem()->rightBarButtonItem() != nullptr; }, 5);
        drainStore();
        return profileScreen;
    }
    void edit() {
        profileScreen->setEditing(true, false);
        settle();
    }
    // Leaving edit mode is what saves. The store is drained afterwards so that tests can read the
    // stored values, or see rows put back after a failed write, as soon as this returns.
    void done() {
        profileScreen->setEditing(false, false);
        settle();
        drainStore();
    }
    // The store answers in order on its queue: once a later question is
    // answered, the screen's answers have arrived and hop to the main queue.
    void drainStore() {
        std::atomic<bool> answered = false;
        profile->healthStore()->pv_fetchExistingDemographicInformationWithCompletion(
            [&](auto, auto) { answered = true; });
        base::RunLoop::main().runUntil([&] { return answered.load(); }, 5);
        // The answer to the probe only proves that earlier answers have left the store's queue;
        // the screen applies them on the main queue, which runs here.
        settle();
    }
    std::string value(VLProfileRow row) { return profileScreen->cellForRow(row)->displayValue(); }
    // Finds the row's index by asking the screen, since the same row sits at different places in
    // the two modes. The bound is 7 while editing and 5 otherwise, as an index past the end raises
    // an assertion. The row must be on show: a name row outside edit mode would leave the index at
    // -1.
    void tapRow(VLProfileRow row) {
        int64_t index = -1;
        for (int64_t i = 0; i < (profileScreen->isEditing() ? 7 : 5); ++i) {
            if (profileScreen->profileRowIdentifierForIndex(i) == row)
                index = i;
        }
        profileScreen->didSelectRowAtIndexPath(*profileScreen->tableView(), {0, index});
        settle();
    }
    // Reads the names back through the profile's defaults rather than from the screen, so the test
    // sees what was really saved. The result is empty when the key has no value.
    std::optional<base::Value> storedNames() {
        std::optional<base::Value> names;
        std::atomic<bool> answered = false;
        profile->userDefaults()->valueForKey(
            health::kPVTivoranNameUserDefaultKey,
            [&](std::optional<base::Value> value, std::optional<base::Error>) {
                names = value;
                answered = true;
            });
        base::RunLoop::main().runUntil([&] { return answered.load(); }, 5);
        return names;
    }
    // Sets year, month and day and nothing else, so a comparison with the screen's value also
    // fails if that carries further components such as an hour.
    base::DateComponents day(int64_t y, int64_t m, int64_t d) {
        base::DateComponents c;
        c.setYear(y);
        c.setMonth(m);
        c.setDay(d);
        return c;
    }

    testing_support::TempDir dir;
    health_testing::ScreenTestEnvironment environment;
    testing_support::ScopedTimeZone zone{"UTC"};
    // The fixed "today" that ages and the birthday range are measured against.
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<VLProfileTableViewController> profileScreen;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<health_testing::ActivityRootScreen> root =
        base::make<health_testing::ActivityRootScreen>();
};

// Edit mode puts the two name rows in front and hides the name in the header, taking the count
// from 5 to 7. The order of the name rows follows the locale: first name first in en_US, last name
// first in ja_JP.
TEST_F(ProfileScreenTest, NothingStoredShowsNotSetAndEditingAddsTheNameRows) {
    auto screen = open();
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 5);
    EXPECT_EQ(screen->profileRowIdentifierForIndex(0), VLProfileRowBirthDate);
    EXPECT_EQ(value(VLProfileRowBirthDate), "Not Set");
    EXPECT_EQ(value(VLProfileRowBiologicalSex), "Not Set");
    EXPECT_EQ(value(VLProfileRowBloodType), "Not Set");
    EXPECT_EQ(value(VLProfileRowSkinType), "Not Set");
    EXPECT_EQ(value(VLProfileRowWheelchairUse), "Not Set");
    // Row 0 of each picker stands for "Not Set", which is where a picker must rest when nothing is
    // stored.
    for (auto row : {VLProfileRowBiologicalSex, VLProfileRowBloodType, VLProfileRowSkinType,
                     VLProfileRowWheelchairUse})
        EXPECT_EQ(screen->pickerForRow(row)->selectedRowInComponent(0), 0) << row;
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem()->isEnabled());

    edit();
    EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 7);
    EXPECT_EQ(screen->profileRowIdentifierForIndex(0), VLProfileRowFirstName);
    EXPECT_EQ(screen->profileRowIdentifierForIndex(1), VLProfileRowLastName);
    EXPECT_TRUE(screen->headerView()->isNameHidden());
    // Seven rows make 0 to 6 the valid indexes, so 7 is the first one refused.
    EXPECT_THROW(screen->profileRowIdentifierForIndex(7), base::AssertionFailure);

    base::Locale::setCurrent(base::Locale("ja_JP"));
    EXPECT_EQ(screen->profileRowIdentifierForIndex(0), VLProfileRowLastName);
    EXPECT_EQ(screen->profileRowIdentifierForIndex(1), VLProfileRowFirstName);
}

// An image of zero width hides the hairline, while a null image gives the bar its usual one. The
// bar is shared by the whole navigation stack, so the profile has to give it back on a push and
// take it again on the pop.
TEST_F(ProfileScreenTest, OnlyTheProfileHidesTheBarsHairlineAndItsTableIsWhite) {
    auto screen = open();
    EXPECT_EQ(screen->tableView()->backgroundColor(), gfx::Color::white());
    auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    auto bar = navigation->navigationBar();
    ASSERT_TRUE(bar->shadowImage());
    EXPECT_EQ(bar->shadowImage()->size().width, 0);
    navigation->pushViewController(base::make<ui::ViewController>(), false);
    settle();
    EXPECT_EQ(bar->shadowImage(), nullptr);
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(bar->shadowImage());
    EXPECT_EQ(bar->shadowImage()->size().width, 0);
}

// Only a complete birthday that is neither in the future nor too far back is taken from the card.
// In the other cases the picker starts at 1 January 1996.
TEST_F(ProfileScreenTest, TheEmptyBirthDateRowOffersTheMeCardsCompleteBirthdayInRange) {
    struct Case {
        const char* name;
        const char* bday;  // nullptr: no card
        int64_t year, month, day;
    } cases[] = {
        {"in range", "1984-07-09", 1984, 7, 9}, {"no year", "--07-09", 1996, 1, 1},
        {"future", "2030-01-02", 1996, 1, 1},   {"too old", "1850-01-02", 1996, 1, 1},
        {"no card", nullptr, 1996, 1, 1},
    };
    for (const auto& c : cases) {
        // Clears the card left by the previous case; without this "no card" would find the one
        // from 1850.
        std::filesystem::remove_all(dir.path() / "contacts");
        std::filesystem::create_directories(dir.path() / "contacts");
        if (c.bday)
            writeMeCard(c.bday);
        EXPECT_EQ(VLProfileTableViewController::initialBirthdayValue(), day(c.year, c.month, c.day))
            << c.name;
    }

    // The loop's last case left the contacts folder empty but in place, so a card can be written
    // straight into it before the screen opens.
    writeMeCard("1984-07-09");
    auto screen = open();
    edit();
    tapRow(VLProfileRowBirthDate);
    EXPECT_EQ(screen->birthdateDisplayValue(), day(1984, 7, 9));
    // The years differ by 42, but on 5 June 2026 the birthday on 9 July is still to come, so the
    // age is 41.
    EXPECT_EQ(value(VLProfileRowBirthDate), "Jul 9, 1984 (41)");
    auto cell = screen->cellForRow(VLProfileRowBirthDate);
    EXPECT_FALSE(cell->clearButton()->isHidden());
    EXPECT_TRUE(cell->isFirstResponder());
    EXPECT_EQ(screen->birthdatePicker()->superview(), window);

    screen->didClearBirthdate();
    EXPECT_FALSE(screen->birthdateDisplayValue());
    EXPECT_TRUE(cell->clearButton()->isHidden());
    done();
    auto stored = store->dateOfBirthComponentsWithError();
    ASSERT_TRUE(stored.ok());
    // Two separate results: the read succeeded, and the date inside it is absent, so the cleared
    // date really reached the store.
    EXPECT_FALSE(*stored);
}

TEST_F(ProfileScreenTest, DoneSavesTheNamesAndCharacteristics) {
    auto screen = open();
    edit();
    tapRow(VLProfileRowBloodType);
    // Moving the wheel and telling the screen about it are two calls here, as the test plays the
    // part of the picker's user and then calls the handler itself.
    screen->pickerForRow(VLProfileRowBloodType)->selectRow(7, 0, false);
    screen->didSelectRow(*screen->pickerForRow(VLProfileRowBloodType), 7, 0);
    screen->pickerForRow(VLProfileRowWheelchairUse)->selectRow(2, 0, false);
    screen->didSelectRow(*screen->pickerForRow(VLProfileRowWheelchairUse), 2, 0);
    done();
    EXPECT_EQ(store->bloodTypeWithError()->bloodType, health::PVBloodTypeOPositive);
    EXPECT_EQ(store->wheelchairUseWithError()->wheelchairUse, health::PVWheelchairUseYes);
    EXPECT_EQ(value(VLProfileRowBloodType), "O+");
    // Both names empty: two empty strings, and an empty name in the header.
    auto names = storedNames();
    ASSERT_TRUE(names);
    EXPECT_EQ((*names)[health::kPVTivoranFirstNameUserDefaultKey].asString(), "");
    EXPECT_EQ((*names)[health::kPVTivoranLastNameUserDefaultKey].asString(), "");
    EXPECT_EQ(screen->headerView()->nameLabel()->text(), "");
    EXPECT_FALSE(screen->headerView()->isNameHidden());

    // A second round of editing replaces the empty names, which shows that the saved names and the
    // header both follow a later change.
    edit();
    screen->firstNameCell()->setDisplayValue("Ana");
    screen->lastNameCell()->setDisplayValue("Lima");
    done();
    EXPECT_EQ(screen->headerView()->nameLabel()->text(), "Ana Lima");
    EXPECT_EQ((*storedNames())[health::kPVTivoranFirstNameUserDefaultKey].asString(), "Ana");
}

// Covers rows that had a stored value and rows that had none: skin type goes from Type III to Type
// V and back, and biological sex returns to "Not Set". The edits show in the rows before anything
// is saved, so Cancel has to restore the rows, the name cells and the pickers.
TEST_F(ProfileScreenTest, CancelPutsEveryValueBack) {
    // The setter returns an error on failure and nothing on success, hence ASSERT_FALSE. Values
    // must be stored before open(), which reads them.
    ASSERT_FALSE(store->_setFitzpatrickSkinType(3));
    ASSERT_FALSE(store->_setWheelchairUse(1));
    auto screen = open();
    EXPECT_EQ(value(VLProfileRowSkinType), "Type III");
    edit();
    for (auto [row, code] : {std::pair{VLProfileRowSkinType, 5},
                             {VLProfileRowWheelchairUse, 2},
                             {VLProfileRowBiologicalSex, 1}}) {
        screen->pickerForRow(row)->selectRow(code, 0, false);
        screen->didSelectRow(*screen->pickerForRow(row), code, 0);
    }
    screen->firstNameCell()->setDisplayValue("Zed");
    EXPECT_EQ(value(VLProfileRowSkinType), "Type V");
    screen->cancelButtonTapped();
    settle();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(value(VLProfileRowSkinType), "Type III");
    EXPECT_EQ(value(VLProfileRowWheelchairUse), "No");
    EXPECT_EQ(value(VLProfileRowBiologicalSex), "Not Set");
    EXPECT_EQ(screen->firstNameCell()->displayValue(), "");
    // The picker's row is the same number as the stored skin type, so 3 is Type III again.
    EXPECT_EQ(screen->pickerForRow(VLProfileRowSkinType)->selectedRowInComponent(0), 3);
    EXPECT_EQ(store->fitzpatrickSkinTypeWithError()->skinType, health::PVFitzpatrickSkinTypeIII);
}

// Unlike Cancel, the values here are changed and sent to a store that refuses them. The first
// store writes the starting values, then a read-only one on the same folder serves the screen, and
// each refused row must fall back to what is stored.
TEST_F(ProfileScreenTest, AFailedWritePutsTheRowBackToTheStoredValue) {
    ASSERT_FALSE(store->_setBloodType(health::PVBloodTypeANegative));
    ASSERT_FALSE(store->_setFitzpatrickSkinType(2));
    health::PVHealthStore::Options readOnly;
    readOnly.readOnly = true;
    auto locked = base::make<health::PVHealthStore>(dir.path() / "store", readOnly);
    health_testing::LogCapture log;
    auto screen = open(locked);
    // The sign is U+2212, the true minus, not a hyphen, so a comparison with an ordinary "A-"
    // would fail.
    EXPECT_EQ(value(VLProfileRowBloodType), "A\u2212");
    edit();
    for (auto [row, code] : {std::pair{VLProfileRowBloodType, 7}, {VLProfileRowSkinType, 6}}) {
        screen->pickerForRow(row)->selectRow(code, 0, false);
        screen->didSelectRow(*screen->pickerForRow(row), code, 0);
    }
    done();
    EXPECT_EQ(value(VLProfileRowBloodType), "A\u2212");
    EXPECT_EQ(value(VLProfileRowSkinType), "Type II");
    EXPECT_TRUE(log.contains("Error setting blood type"));
    EXPECT_TRUE(log.contains("Error setting Fitzpatrick skin type"));
}

// The age counts completed years at the fixed date 5 June 2026. Born that very day gives 0 rather
// than "Not Set"; born 6 June 1990 gives 35, since the 36th birthday is one day off.
TEST_F(ProfileScreenTest, ABirthDateOfTodayIsAgeZero) {
    EXPECT_EQ(VLProfileTableViewController::displayStringForBirthDate(day(2026, 6, 5)),
              "Jun 5, 2026 (0)");
    EXPECT_EQ(VLProfileTableViewController::displayStringForBirthDate(day(1990, 6, 6)),
              "Jun 6, 1990 (35)");
    EXPECT_EQ(VLProfileTableViewController::displayStringForBirthDate(std::nullopt), "Not Set");
}

// The setting is written before open() so that the screen starts with it. The button still
// appears, which open() waits for, but it is disabled.
TEST_F(ProfileScreenTest, StoreDemoModeDisablesEdit) {
    writeBehavior(R"({"shouldShowBrevant": false, "isRunningStoreDemoMode": true})");
    auto screen = open();
    ASSERT_TRUE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()->isEnabled());
}

// Outside edit mode a tap on a characteristic pushes the sharing screen for that type, whereas the
// same tap while editing works on the row's value.
TEST_F(ProfileScreenTest, ACharacteristicRowOpensItsSharingScreen) {
    auto screen = open();
    tapRow(VLProfileRowBloodType);
    auto top = screen->navigationController()->topViewController();
    auto sharing = std::dynamic_pointer_cast<VLProfileSharingTableViewController>(top);
    ASSERT_TRUE(sharing);
    EXPECT_EQ(sharing->title(), "Blood Type");
}

}  // namespace
