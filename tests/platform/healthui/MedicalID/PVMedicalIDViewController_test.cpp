/*
 * Drives the Medical ID screen in a window, with a real store in a temporary folder, a clock moved
 * by hand and a contacts folder of its own. The fixture's present() shows the screen and settle()
 * lets queued work, timers and layout finish; the tests then call the screen's own handlers as a
 * user's taps would. What follows is checked in three places: the record on the screen, the calls
 * its delegate got, and the record read back from the store. Saves and deletes reach the store
 * later than the tap, so tests wait with waitFor() before reading it. The last test needs no
 * screen and checks how a record is filled from a contact card.
 */
#include "healthui/PVMedicalIDViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "contacts/CNContactStore.h"
#include "health/PVUnit.h"
#include "healthui/PVMedicalIDContactLoading.h"
#include "healthui/PVMedicalIDContactPickerViewController.h"
#include "healthui/PVMedicalIDFieldCell.h"
#include "healthui/PVNavigationController.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace healthui {
namespace {

// Sets these three parts alone. Components are compared as a whole, so an extra part such as an
// hour would make equal days differ.
base::DateComponents day(int64_t y, int64_t m, int64_t d) {
    base::DateComponents c;
    c.setYear(y);
    c.setMonth(m);
    c.setDay(d);
    return c;
}

// Counts each delegate call, so a test can tell one call from two and also see that none came.
class Outcomes : public PVMedicalIDViewControllerDelegate {
  public:
    void medicalIDViewControllerDidCancel(PVMedicalIDViewController&) override { ++cancels; }
    // Keeps a copy of the record as the screen holds it at the moment of the call; later edits on
    // the screen do not change it.
    void medicalIDViewControllerDidSave(PVMedicalIDViewController& screen) override {
        ++saves;
        saved = screen.medicalID();
    }
    void medicalIDViewControllerDidDelete(PVMedicalIDViewController&) override { ++deletes; }
    void medicalIDViewControllerDidFinish(PVMedicalIDViewController&) override { ++finishes; }
    void medicalIDViewControllerDidAppear(PVMedicalIDViewController&) override { ++appears; }
    int cancels = 0, saves = 0, deletes = 0, finishes = 0, appears = 0;
    std::optional<health::PVMedicalIDData> saved;
};

class MedicalIDScreenTest : public ::testing::Test {
  protected:
    // The locale and folders are set first, so that what is made afterwards finds them. The screen
    // becomes the main one before the window is made and shown.
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::setApplicationDataDirectory(dir.path() / "app");
        // Created up front so that a test can write a card file straight into it.
        std::filesystem::create_directories(dir.path() / "contacts");
        contacts::CNContactStore::setContactsDirectory(dir.path() / "contacts");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        ui::Screen::setMain(screen);
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // The window goes while the main screen is still set. The rest is state of the whole process,
    // put back so that a locale or folder does not leak into the next test.
    void TearDown() override {
        window.reset();
        ui::Screen::setMain(nullptr);
        contacts::CNContactStore::setContactsDirectory({});
        base::setApplicationDataDirectory({});
        base::Locale::setCurrent(base::Locale("en_US"));
    }
    // Each round can start new work: the run loop may start a timer, the clock step may fire it
    // and layout may queue more. Four rounds move the clock by 4 s in all, and the last run
    // handles what the fourth left behind.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            base::RunLoop::main().runUntilIdle();
            clock->advance(1);
            window->layoutIfNeeded();
        }
        base::RunLoop::main().runUntilIdle();
    }
    // `brevant` sets two constructor arguments, the second flag and, negated, the third. The
    // store, delegate and record are given before presenting, so the first layout shows the record
    // and the delegate hears of the appearance.
    std::shared_ptr<PVMedicalIDViewController> present(bool edit,
                                                       bool brevant,
                                                       health::PVMedicalIDData data = {}) {
        auto screen = base::make<PVMedicalIDViewController>(edit, brevant, !brevant);
        screen->setHealthStore(store);
        screen->setDelegate(outcomes);
        screen->setMedicalID(std::move(data));
        root->presentViewController(base::make<PVNavigationController>(screen), false);
        settle();
        return screen;
    }
    // Blocks without turning the main run loop, so it relies on the store completing elsewhere. A
    // failed fetch is not reported apart from its result.
    std::optional<health::PVMedicalIDData> fetch() {
        std::promise<std::optional<health::PVMedicalIDData>> done;
        store->fetchMedicalIDDataWithCompletion(
            [&](auto record, std::optional<base::Error>) { done.set_value(record); });
        return done.get_future().get();
    }
    // Gives up at the limit of 10 without failing, so callers check the result again afterwards.
    // The settle at the end lets the screen finish reacting to the condition.
    void waitFor(const std::function<bool()>& condition) {
        base::RunLoop::main().runUntil(condition, 10);
        settle();
    }
    // Asks the screen for its cells directly, so rows that would lie outside the visible area are
    // included. Covers section 0, the record without its contacts.
    std::vector<std::pair<std::string, std::string>> shownRows(PVMedicalIDViewController& screen) {
        std::vector<std::pair<std::string, std::string>> rows;
        auto& table = *screen.tableView();
        for (int64_t row = 0; row < screen.numberOfRowsInSection(table, 0); ++row) {
            auto cell = screen.cellForRowAtIndexPath(table, {0, row});
            rows.emplace_back(cell->textLabel()->text(), cell->detailTextLabel()->text());
        }
        return rows;
    }
    // A record with one value for each row the view mode test expects: blood type 7 is shown as
    // O+, organ donor 2 as Yes and the language code de as German.
    health::PVMedicalIDData fullRecord() {
        health::PVMedicalIDData data;
        data.name = "Ana Lima";
        data.gregorianBirthday = day(1984, 7, 9);
        data.medicalConditions = "Asthma";
        data.bloodType = 7;
        data.isOrganDonor = 2;
        data.height = health::PVQuantity(health::PVUnit::unitFromString("cm"), 180);
        data.weight = health::PVQuantity(health::PVUnit::unitFromString("kg"), 72.6);
        data.primaryLanguageCode = "de";
        data.emergencyContacts = base::Value::array({base::Value::dictionary(
            {{health::kPVEmergencyContactNameKey, base::Value("Rui")},
             {health::kPVEmergencyContactPhoneNumberKey, base::Value("+351 555 0101")},
             {health::kPVEmergencyContactRelationshipKey, base::Value("Brother")}})});
        return data;
    }

    // The folder comes first and so is destroyed last, after the store kept in it.
    testing_support::TempDir dir;
    testing_support::ScopedTimeZone zone{"UTC"};
    // Ages depend on this moment. Someone born on 9 July 1984 is 41 on 5 June 2026, as the 42nd
    // birthday is still a month away.
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<ui::Window> window;
    // Made with the fixture, before SetUp() runs, which is why SetUp() can already hand it to the
    // window.
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
    std::shared_ptr<Outcomes> outcomes = std::make_shared<Outcomes>();
};

TEST_F(MedicalIDScreenTest, ViewModeListsWhatTheRecordHoldsInTheUsersUnits) {
    struct Case {
        const char* locale;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // The same stored values in two locales. 180 cm / 2.54 is 70.87 in, rounded to 71, which is 5
    // ft 11 in; 72.6 kg is about 160.06 lb, shown as 160, or as 73 when kept in kilograms.
    const Case cases[] = {
        {"en_US",
         {{"Ana Lima", "41 years old"},
          {"Medical Conditions", "Asthma"},
          {"Blood Type", "O+"},
          {"Organ Donor", "Yes"},
          {"Height", "5\u2032 11\u2033"},
          {"Weight", "160 lb"},
          {"Primary Language", "German"}}},
        {"en_GB",
         {{"Ana Lima", "41 years old"},
          {"Medical Conditions", "Asthma"},
          {"Blood Type", "O+"},
          {"Organ Donor", "Yes"},
          {"Height", "180 cm"},
          {"Weight", "73 kg"},
          {"Primary Language", "German"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the screen is made, so its rows are formatted for this locale from the start.
        base::Locale::setCurrent(base::Locale(c.locale));
        auto screen = present(false, false, fullRecord());
        EXPECT_EQ(shownRows(*screen), c.rows);
        auto& table = *screen->tableView();
        ASSERT_EQ(screen->numberOfSectionsInTableView(table), 2);
        // One contact, one row: view mode has no extra row for adding a contact, unlike edit mode
        // further down.
        ASSERT_EQ(screen->numberOfRowsInSection(table, 1), 1);
        auto contact = screen->cellForRowAtIndexPath(table, {1, 0});
        EXPECT_EQ(contact->textLabel()->text(), "Rui (Brother)");
        EXPECT_EQ(contact->detailTextLabel()->text(), "+351 555 0101");
        EXPECT_EQ(outcomes->appears, 1);
        // The delegate is shared by both passes, so the count is cleared, and the screen
        // dismissed, to let the next pass expect exactly 1 again.
        outcomes->appears = 0;
        root->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MedicalIDScreenTest, EditingIsOfferedOnlyWhenAllowedAndPresentsTheSameScreenInEditMode) {
    auto screen = present(false, false, fullRecord());
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    // Takes effect on a screen that is already showing: the button appears without presenting it
    // again.
    screen->setAllowsEditing(true);
    ASSERT_TRUE(screen->navigationItem()->rightBarButtonItem());
    screen->editTapped();
    settle();
    // The editor is a second instance of the same class, started with a copy of the record. The
    // screen underneath stays in view mode.
    auto editor = screen->presentedEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isInEditMode());
    EXPECT_EQ(editor->medicalID(), fullRecord());
    editor->cellForField(PVMedicalIDField::Conditions)->valueField()->setText("Asthma, mild");
    editor->doneTapped();
    // The fixture gave its delegate to the viewing screen, and the save made in the editor still
    // reaches it.
    waitFor([&] { return outcomes->saves == 1; });
    EXPECT_EQ(outcomes->saves, 1);
    EXPECT_FALSE(screen->presentedViewController());
    // The viewing screen takes over the edited record itself; the test does not set it again.
    EXPECT_EQ(screen->medicalID().medicalConditions, "Asthma, mild");
    ASSERT_TRUE(fetch());
    EXPECT_EQ(fetch()->medicalConditions, "Asthma, mild");
}

TEST_F(MedicalIDScreenTest, EditModeTakesTypedAndPickedValuesAndDoneSavesThemOnce) {
    auto screen = present(true, false);
    EXPECT_TRUE(screen->tableView()->isEditing());
    screen->cellForField(PVMedicalIDField::Name)->valueField()->setText("Bea Costa");
    screen->cellForField(PVMedicalIDField::Allergies)->valueField()->setText("Penicillin");
    auto height = screen->pickerForField(PVMedicalIDField::Height);
    ASSERT_TRUE(height);
    // en_US: row 1 is 1 ft; row 60 is 71 in (5 ft 11 in).
    height->selectRow(60, 0, false);
    // Stands for the user's choice and is what puts the value into the record.
    screen->didSelectRow(*height, 60, 0);
    // Row 0 is "Not set" and row 1 is 12 in, so row n is n + 11 inches: 60 + 11 = 71 = 5 * 12 +
    // 11.
    EXPECT_EQ(screen->cellForField(PVMedicalIDField::Height)->valueField()->text(),
              "5\u2032 11\u2033");
    auto donor = screen->pickerForField(PVMedicalIDField::OrganDonor);
    // The row is not always the stored value: row 2 is stored as 1 here, while row 2 of the blood
    // type picker is stored as 2, as the checks below show.
    screen->didSelectRow(*donor, 2, 0);
    auto blood = screen->pickerForField(PVMedicalIDField::BloodType);
    screen->didSelectRow(*blood, 2, 0);
    screen->birthdayPicker()->setDate(*base::Date::fromISO8601("1990-03-04T00:00:00Z"));
    // The date is set from code, so the change event is sent by hand to make the screen read it.
    screen->birthdayPicker()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    // Two taps with no run loop turn between them, so the second comes while the first save is
    // still under way and must not start another.
    screen->doneTapped();
    screen->doneTapped();
    // Waits for at least one save, so that a wrong second one ends the wait too and is then caught
    // by the exact count.
    waitFor([&] { return outcomes->saves >= 1; });
    EXPECT_EQ(outcomes->saves, 1);
    auto stored = fetch();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Bea Costa");
    EXPECT_EQ(stored->allergiesInfo, "Penicillin");
    // A field left alone is stored as absent, not as an empty text.
    EXPECT_FALSE(stored->medicalNotes);
    EXPECT_EQ(stored->isOrganDonor, 1);
    EXPECT_EQ(stored->bloodType, 2);
    // The picked moment is midnight UTC. The fixture's time zone is UTC as well, so it falls on 4
    // March and not on the day before.
    EXPECT_EQ(stored->gregorianBirthday, day(1990, 3, 4));
    ASSERT_TRUE(stored->height);
    // Compared with a tolerance, because converting between units can leave a tiny rounding
    // difference.
    EXPECT_NEAR(stored->height->doubleValueForUnit(health::PVUnit::inchUnit()), 71, 1e-9);
    // The delegate hears the record as saved (the store adds its save date).
    auto withoutDate = *stored;
    withoutDate.dateSaved.reset();
    EXPECT_EQ(outcomes->saved, withoutDate);

    // "Not set" clears a picked value.
    screen->didSelectRow(*height, 0, 0);
    // The record on the screen follows the pick at once, without another tap on Done.
    EXPECT_FALSE(screen->medicalID().height);
}

TEST_F(MedicalIDScreenTest, TheDeleteRowShowsWhenAskedAndDeletesOnlyAfterConfirmation) {
    health::PVMedicalIDData data;
    data.name = "Ana";
    std::promise<void> saved;
    // Puts the record into the store first. Handing it to the screen alone would leave nothing
    // there to delete.
    store->updateMedicalIDData(data, [&](bool, auto) { saved.set_value(); });
    saved.get_future().get();

    auto screen = present(true, false, data);
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 2);
    // With the row hidden, the handler does nothing: no confirmation comes up.
    screen->deleteTapped();
    EXPECT_FALSE(screen->deleteConfirmation());

    screen->setShowsDeleteButton(true);
    // The row gets a section of its own behind the record and the contacts, hence section 2 in the
    // next step.
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 3);
    screen->didSelectRowAtIndexPath(table, {2, 0});
    settle();
    auto alert = screen->deleteConfirmation();
    ASSERT_TRUE(alert);
    for (const auto& action : alert->actions())
        if (action->style() == ui::AlertActionStyle::Cancel)
            alert->chooseAction(action);
    settle();
    // Cancelling leaves both sides untouched: the delegate hears nothing and the record is still
    // stored.
    EXPECT_EQ(outcomes->deletes, 0);
    EXPECT_TRUE(fetch());

    screen->deleteTapped();
    settle();
    // Fetched again, as the second tap brings up a confirmation of its own.
    alert = screen->deleteConfirmation();
    ASSERT_TRUE(alert);
    for (const auto& action : alert->actions())
        if (action->style() == ui::AlertActionStyle::Destructive)
            alert->chooseAction(action);
    settle();
    EXPECT_EQ(outcomes->deletes, 1);
    // The condition reads the store on each check, so the wait ends when the record is really gone
    // and not just when the delegate was told.
    waitFor([&] { return !fetch(); });
    EXPECT_FALSE(fetch());
}

TEST_F(MedicalIDScreenTest, OnboardingNextFinishesWithoutSavingWhenNothingWasEntered) {
    auto screen = present(true, true);
    auto next = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->title(), "Next");
    // With nothing entered, the button moves on without writing an empty record.
    screen->doneTapped();
    settle();
    EXPECT_EQ(outcomes->finishes, 1);
    EXPECT_EQ(outcomes->saves, 0);
    EXPECT_FALSE(fetch());

    screen->cellForField(PVMedicalIDField::Medications)->valueField()->setText("Insulin");
    screen->doneTapped();
    waitFor([&] { return outcomes->saves == 1; });
    // Still the one from the first tap: with a value entered, the button leads to a save and does
    // not add a finish.
    EXPECT_EQ(outcomes->finishes, 1);
    ASSERT_TRUE(fetch());
    EXPECT_EQ(fetch()->medicationInfo, "Insulin");

    screen->cancelTapped();
    EXPECT_EQ(outcomes->cancels, 1);
}

TEST_F(MedicalIDScreenTest, EmergencyContactsComeFromPeopleWithPhoneNumbersAndCanBeDeleted) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the screen looks for contacts. Ana has two numbers, Rui none.
    std::ofstream(dir.path() / "contacts" / "book.vcf")
        << "BEGIN:VCARD\nUID:a\nN:Lima;Ana\nTEL:+1 555 0100\nTEL:+1 555 0199\nEND:VCARD\n"
        << "BEGIN:VCARD\nUID:b\nN:Sousa;Rui\nEND:VCARD\n";
    auto screen = present(true, false);
    auto& table = *screen->tableView();
    // Without contacts the section still has one row in edit mode, the one for adding.
    ASSERT_EQ(screen->numberOfRowsInSection(table, 1), 1);
    EXPECT_EQ(screen->editingStyleForRowAtIndexPath(table, {1, 0}),
              ui::TableViewCellEditingStyle::Insert);
    screen->didSelectRowAtIndexPath(table, {1, 0});
    settle();
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto picker = std::dynamic_pointer_cast<PVMedicalIDContactPickerViewController>(
        navigation->topViewController());
    ASSERT_TRUE(picker);
    // There is one choice for each phone number, not for each person: two for Ana, none for Rui,
    // so 2.
    ASSERT_EQ(picker->choices().size(), 2u);
    EXPECT_EQ(picker->choices()[1].name, "Ana Lima");
    EXPECT_EQ(picker->choices()[1].phoneNumber, "+1 555 0199");
    // Row 1 is Ana's second number, so the check below also shows that the chosen number is kept
    // and not the first one on the card.
    picker->didSelectRowAtIndexPath(*picker->tableView(), {0, 1});
    settle();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_EQ(screen->emergencyContactCount(), 1u);
    EXPECT_EQ(screen->medicalID().emergencyContacts[0][health::kPVEmergencyContactPhoneNumberKey],
              base::Value("+1 555 0199"));
    // Row 0 is now the contact, so the same index path that offered Insert offers Delete.
    EXPECT_EQ(screen->editingStyleForRowAtIndexPath(table, {1, 0}),
              ui::TableViewCellEditingStyle::Delete);

    // Adds a second contact without the picker, so deleting row 0 must remove Ana and move Rui up
    // to index 0.
    screen->addEmergencyContact("Rui Sousa", "+1 555 0142");
    screen->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, {1, 0});
    ASSERT_EQ(screen->emergencyContactCount(), 1u);
    EXPECT_EQ(screen->medicalID().emergencyContacts[0][health::kPVEmergencyContactNameKey],
              base::Value("Rui Sousa"));
}

TEST(PVMedicalIDContactLoading, FillsOnlyWhatTheRecordLacksFromACard) {
    contacts::CNContact card;
    card.givenName = "Ana";
    card.familyName = "Lima";
    card.birthday = day(1984, 7, 9);
    // A copy of the same card whose birthday has a month and a day but no year, as address books
    // allow.
    contacts::CNContact noYear = card;
    base::DateComponents dayOnly;
    dayOnly.setMonth(7);
    dayOnly.setDay(9);
    noYear.birthday = dayOnly;
    health::PVMedicalIDData named;
    named.name = "Ana L.";

    struct Case {
        const char* name;
        health::PVMedicalIDData start;
        std::optional<contacts::CNContact> card;
        std::optional<std::string> expectedName;
        std::optional<base::DateComponents> expectedBirthday;
    };
    // A birthday without a year is left out entirely, while the name from that card is still used.
    // A name already in the record wins over the card, and the birthday it lacks is filled in
    // beside it.
    const Case cases[] = {
        {"no card", {}, std::nullopt, std::nullopt, std::nullopt},
        {"card", {}, card, "Ana Lima", day(1984, 7, 9)},
        {"birthday without year", {}, noYear, "Ana Lima", std::nullopt},
        {"name kept", named, card, "Ana L.", day(1984, 7, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function changes the record in place, so each case works on a copy.
        auto data = c.start;
        PVMedicalIDLoadFromContact(data, c.card);
        EXPECT_EQ(data.name, c.expectedName);
        EXPECT_EQ(data.gregorianBirthday, c.expectedBirthday);
    }
    // The list must cover the fields the loading reads: the two name parts and the birthday. The
    // order is part of the comparison.
    EXPECT_EQ(PVMedicalIDContactKeysToLoad(),
              (std::vector<std::string>{"givenName", "familyName", "birthday"}));
}

}  // namespace
}  // namespace healthui
