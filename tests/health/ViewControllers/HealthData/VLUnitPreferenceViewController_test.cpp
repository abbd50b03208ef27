/*
 * Exercises the unit picker in its two modes: saving each choice at once, or holding it until an
 * alert is confirmed. A test usually fixes the starting unit with setUnit(), presents the picker
 * with open(), picks rows with choose(), and then compares the stored unit, the checkmarks and the
 * number of saves. Saves are counted through the preference notification, so they are seen from
 * outside the screen. The clock is manual and the run loop is driven by hand, so each helper that
 * acts on the screen settles before it returns.
 */
#include "ViewControllers/HealthData/VLUnitPreferenceViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VLProfile.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "support/HealthTestSupport.h"
#include "support/TempDir.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using health::PVUnit;

class UnitPreferenceScreenTest : public ::testing::Test {
  protected:
    // The locale, data directory and resource path are process-wide and are set before the store
    // and profile are built, so these start out with the test's own settings.
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_IE"));
        base::setApplicationDataDirectory(dir.path() / "app");
        std::filesystem::create_directories(dir.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
        profile = std::make_shared<VLProfile>(store);
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Adds one for every posted change of the unit preferences, whoever causes it. That
        // includes setUnit(), which is why it resets the count.
        token = base::NotificationCenter::defaultCenter().addObserver(
            healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr,
            nullptr, [this](const base::Notification&) { ++saves; });
        settle();
    }
    // The window goes first, while the resource path and data directory are still set. The two
    // paths are then cleared so that a later test doesn't inherit a directory that is deleted with
    // this fixture.
    void TearDown() override {
        window.reset();
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }
    // Moves the clock so that delayed work falls due, then runs it. Layout can queue more work,
    // hence the second run of the loop. The window must exist.
    void settle() {
        clock->advance(2);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
    }

    healthui::PVDisplayTypePtr bodyMass() {
        return profile->displayTypeController()->displayTypeWithIdentifier(22);
    }
    // Stone, pound, kilogram: the reverse of the names' order.
    std::vector<PVUnit> units() {
        return {PVUnit::unitFromString("st"), PVUnit::unitFromString("lb"),
                PVUnit::unitFromString("kg")};
    }
    // The confirmation mode is set before the screen is presented because it decides the title and
    // the bar buttons. The navigation controller around the screen is also what later presents the
    // alert.
    std::shared_ptr<VLUnitPreferenceViewController> open(bool confirm) {
        auto screen = base::make<VLUnitPreferenceViewController>(units(), bodyMass(),
                                                                 profile->unitController());
        screen->setRequiresChangeConfirmation(confirm);
        auto navigation = base::make<healthui::PVNavigationController>(screen);
        root->presentViewController(navigation, false);
        settle();
        return screen;
    }
    void choose(const std::shared_ptr<VLUnitPreferenceViewController>& screen, int64_t row) {
        screen->didSelectRowAtIndexPath(*screen->tableView(), {0, row});
        settle();
    }
    // Asks the screen for the cell and not the table, so the answer doesn't depend on which rows
    // are visible.
    bool checked(const std::shared_ptr<VLUnitPreferenceViewController>& screen, int64_t row) {
        return screen->cellForRowAtIndexPath(*screen->tableView(), {0, row})->accessoryType() ==
               ui::TableViewCellAccessoryType::Checkmark;
    }
    std::string currentUnit() {
        return profile->unitController()->unitForDisplayType(*bodyMass())->unitString();
    }
    // The root presents the navigation controller and that one presents the alert, so the search
    // starts at the screen's own navigation controller. The result is null if nothing, or
    // something other than an alert, is presented.
    std::shared_ptr<ui::AlertController> alertOf(
        const std::shared_ptr<VLUnitPreferenceViewController>& screen) {
        return std::dynamic_pointer_cast<ui::AlertController>(
            screen->navigationController()->presentedViewController());
    }
    // Picks the first action with this exact title and settles, so its handler and any dismissal
    // have run on return. A missing title is recorded as a failure, and the test continues. The
    // alert must not be null.
    void chooseAction(const std::shared_ptr<ui::AlertController>& alert, const std::string& title) {
        for (const auto& action : alert->actions()) {
            if (action->title() == title) {
                alert->chooseAction(action);
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no action " << title;
    }
    // Sets the starting unit and then zeroes the counter. The reset comes after settling, so a
    // notification from this change can't be counted as a save by the screen.
    void setUnit(const char* unit) {
        profile->unitController()->setUnit(PVUnit::unitFromString(unit), *bodyMass());
        settle();
        saves = 0;
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the store
    // and profile that use it.
    testing_support::TempDir dir;
    base::ScopedManualClock clock{*base::Date::fromISO8601("2024-06-05T16:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
    std::shared_ptr<base::ObserverToken> token;
    // Preference changes since the last setUnit(), or since the start if it was not called.
    int saves = 0;
};

TEST_F(UnitPreferenceScreenTest, RowsAreAlphabeticalWithTheCurrentUnitChecked) {
    setUnit("lb");
    auto screen = open(false);
    ASSERT_EQ(screen->rows().size(), 3u);
    std::vector<std::string> names;
    for (const auto& row : screen->rows())
        names.push_back(row.localizedDisplayName());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names[0] << names[1] << names[2];
    // Pound sits in the middle of the sorted rows, so a checkmark that simply fell on the first
    // row would be noticed.
    EXPECT_EQ(screen->rows()[1].unit().unitString(), "lb");
    EXPECT_EQ(screen->selectedRowIndex(), 1);
    EXPECT_TRUE(checked(screen, 1));
    EXPECT_FALSE(checked(screen, 0));
    EXPECT_EQ(screen->title(), "Unit");
    // Without confirmation there are no bar items.
    EXPECT_EQ(screen->doneButton(), nullptr);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
}

// Picking the checked row 0 saves nothing; rows 1, 2 and 0 each differ from the one before and
// save, which makes three. The unit ends where it began, so only the counter shows that the saves
// took place.
TEST_F(UnitPreferenceScreenTest, WithoutConfirmationEveryNewChoiceSaves) {
    setUnit("kg");
    auto screen = open(false);
    choose(screen, 0);  // the checked row again
    EXPECT_EQ(saves, 0);
    choose(screen, 1);
    choose(screen, 2);
    choose(screen, 0);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(currentUnit(), "kg");
    EXPECT_TRUE(checked(screen, 0));
    EXPECT_FALSE(checked(screen, 2));
}

// Kilogram is current but not offered. Both the selected and the original row become 0, and since
// they are equal, Done stays disabled.
TEST_F(UnitPreferenceScreenTest, AnUnofferedCurrentUnitChecksTheFirstRow) {
    setUnit("kg");
    auto fresh = base::make<VLUnitPreferenceViewController>(
        std::vector<PVUnit>{PVUnit::unitFromString("st"), PVUnit::unitFromString("lb")}, bodyMass(),
        profile->unitController());
    fresh->setRequiresChangeConfirmation(true);
    root->presentViewController(base::make<healthui::PVNavigationController>(fresh), false);
    settle();
    EXPECT_EQ(fresh->selectedRowIndex(), 0);
    EXPECT_EQ(fresh->originalSelectedRowIndex(), 0);
    ASSERT_NE(fresh->doneButton(), nullptr);
    EXPECT_FALSE(fresh->doneButton()->isEnabled());
}

// Done is enabled only while the selected row differs from the original one, so going 0, 1, 0
// enables it and disables it again.
TEST_F(UnitPreferenceScreenTest, ConfirmationSavesOnlyThroughTheAlert) {
    setUnit("kg");
    auto screen = open(true);
    ASSERT_NE(screen->doneButton(), nullptr);
    ASSERT_NE(screen->cancelButton(), nullptr);
    EXPECT_EQ(screen->title(), bodyMass()->displayName());
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    choose(screen, 1);
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    choose(screen, 0);  // back to the start
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    choose(screen, 2);
    // Three choices have been made by now, and none may have been stored.
    EXPECT_EQ(saves, 0);

    screen->doneButtonTapped();
    settle();
    auto alert = alertOf(screen);
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->message()->find(screen->rows()[2].localizedDisplayName()), std::string::npos);
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    // Cancelling the alert drops only the alert: stone stays checked, nothing is saved and the
    // picker remains presented.
    chooseAction(alert, "Cancel");
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(checked(screen, 2));
    EXPECT_NE(root->presentedViewController(), nullptr);

    screen->doneButtonTapped();
    settle();
    // The alert is fetched anew, as the second tap on Done presents its own. Confirming saves once
    // and dismisses the picker as well.
    chooseAction(alertOf(screen), "Change Units");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(currentUnit(), "st");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(UnitPreferenceScreenTest, CancelDismissesWithoutSaving) {
    setUnit("kg");
    auto screen = open(true);
    // A choice is pending when the screen is cancelled, so the unchanged unit shows that it was
    // discarded.
    choose(screen, 1);
    screen->cancelButtonTapped();
    settle();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(currentUnit(), "kg");
}

TEST_F(UnitPreferenceScreenTest, TheFooterIsTheTypesCaution) {
    auto screen = open(false);
    EXPECT_TRUE(screen->titleForFooterInSection(*screen->tableView(), 0).has_value());
    // This second screen is never presented. The footer depends on the display type, so it can be
    // asked directly, and the first screen's table serves only as the argument.
    auto steps = base::make<VLUnitPreferenceViewController>(
        std::vector<PVUnit>{PVUnit::countUnit()},
        profile->displayTypeController()->displayTypeWithIdentifier(7), profile->unitController());
    EXPECT_FALSE(steps->titleForFooterInSection(*screen->tableView(), 0).has_value());
}

}  // namespace
