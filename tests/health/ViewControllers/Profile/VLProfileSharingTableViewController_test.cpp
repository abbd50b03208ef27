/*
 * Exercises the screen that lists the apps that asked to read one health type, here blood type,
 * with a switch for each. Tests first register apps with request() and setStatus(), then call
 * open(), which presents the screen over the store and lets it load, and after that drive its data
 * source and switch handler directly. Store calls answer asynchronously, so the helpers spin the
 * main run loop until a flag is set and can be called one after another like plain functions.
 * Outcomes are read from the store through storedStatus() and from the screen's own record.
 */
#include "ViewControllers/Profile/VLProfileSharingTableViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "VLProfile.h"
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableFooterView.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVCharacteristicType.h"
#include "health/PVHealthStore.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVNavigationController.h"
#include "support/HealthTestSupport.h"
#include "support/TempDir.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using health::PVSource;

class SharingScreenTest : public ::testing::Test {
  protected:
    // The locale, the data folder and the resource path are process-wide settings, so they are in
    // place before the store and the window are made. The window gets its root and becomes visible
    // here because open() presents from that root.
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::setApplicationDataDirectory(dir.path() / "app");
        std::filesystem::create_directories(dir.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // The window goes first, while the resource path and the data folder are still set.
    void TearDown() override {
        window.reset();
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }
    health::PVObjectTypePtr bloodType() {
        return health::PVObjectType::characteristicTypeForIdentifier(
            health::PVCharacteristicTypeIdentifierBloodType);
    }
    PVSource app(const std::string& name) {
        return PVSource(name, "com.example." + name, PVSource::Kind::Application);
    }
    // Makes the app known to the store. Reading is requested in either case; share decides only
    // whether blood type is also in the list of types to write.
    void request(const PVSource& source, bool share) {
        std::atomic<bool> done = false;
        store->requestAuthorization(
            source, share ? std::vector{bloodType()} : std::vector<health::PVObjectTypePtr>{},
            {bloodType()}, [&](bool, std::optional<base::Error>) { done = true; });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 5);
    }
    void setStatus(const PVSource& source, int64_t status) {
        std::atomic<bool> done = false;
        store->setAuthorizationStatuses({{bloodType(), status}}, source.bundleIdentifier(),
                                        [&](bool, std::optional<base::Error>) { done = true; });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 5);
    }
    // Returns the status in the source's record, or -1 when the source has none, so a missing
    // record cannot pass for a real code such as 103. Because the store answers in order, the call
    // also serves as a barrier behind earlier requests.
    int64_t storedStatus(const PVSource& source) {
        std::atomic<bool> done = false;
        int64_t status = -1;
        store->allAuthorizationRecordsForType(bloodType(), [&](auto records, auto) {
            if (auto it = records.find(source); it != records.end())
                status = it->second.status;
            // Set last, after status: the write to the atomic flag publishes the plain integer to
            // the thread that waits on it.
            done = true;
        });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 5);
        return status;
    }
    std::shared_ptr<VLProfileSharingTableViewController> open(
        std::shared_ptr<health::PVHealthStore> over = nullptr) {
        // A test can pass a second store, such as a read-only one, to see the screen over it while
        // the fixture's own store stays available for setup and checks.
        profile = std::make_shared<VLProfile>(over ? over : store);
        auto screen = base::make<VLProfileSharingTableViewController>(profile, bloodType());
        screen->setTitle("Blood Type");
        root->presentViewController(base::make<healthui::PVNavigationController>(screen), false);
        // The lists arrive through the run loop, so it runs dry before layout; otherwise the table
        // could be laid out without its rows.
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        return screen;
    }
    // Gives null when the row's cell is not a switch cell, as with the single "None" row.
    std::shared_ptr<healthui::PVSwitchTableViewCell> switchCell(
        const std::shared_ptr<VLProfileSharingTableViewController>& screen,
        int64_t row) {
        return std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Flips the switch as the user does, then waits for the save.
    void flip(const std::shared_ptr<VLProfileSharingTableViewController>& screen,
              int64_t row,
              bool on) {
        auto cell = switchCell(screen, row);
        cell->setOn(on);
        // The handler is called by hand with the same value that was just put in the cell, so the
        // save starts here.
        screen->switchCellValueChanged(*cell, on);
        storedStatus(app("x"));  // the store answers in order
        base::RunLoop::main().runUntilIdle();
    }

    testing_support::TempDir dir;
    // Time stands still at this date unless a test moves it.
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
};

// With no app registered the list still has one row, a plain cell rather than a switch, and
// willSelectRowAtIndexPath refuses it.
TEST_F(SharingScreenTest, NoAppShowsOneGreyNoneRow) {
    auto screen = open();
    auto& table = *screen->tableView();
    ASSERT_EQ(screen->numberOfRowsInSection(table, 0), 1);
    auto cell = screen->cellForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(cell->textLabel()->text(), "None");
    EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::lightGray());
    EXPECT_FALSE(std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(cell));
    EXPECT_FALSE(screen->willSelectRowAtIndexPath(table, {0, 0}));
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "ALLOW THESE APPS TO READ DATA");
    // The type's description sits under the list, 16 points in; the footer text stays.
    auto footer =
        std::dynamic_pointer_cast<VLDisplayTypeDescriptionTableFooterView>(screen->footerView());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(table.tableFooterView(), footer);
    EXPECT_EQ(footer->descriptionView()->style(), 1u);
    EXPECT_GT(footer->frame().height(), 0);
    footer->layoutIfNeeded();
    EXPECT_EQ(footer->descriptionView()->frame().minX(), 16);
    // The inset of 16 applies on both sides, hence 32 in total: a footer 390 wide leaves 358 for
    // the description.
    EXPECT_EQ(footer->descriptionView()->frame().width(), footer->frame().width() - 32);
    EXPECT_EQ(screen->titleForFooterInSection(table, 0),
              "Apps you allow to read Blood Type can see it.");
    EXPECT_EQ(table.tableHeaderView(), screen->headerView());
    EXPECT_EQ(screen->headerView()->titleLabel()->text(), "Blood Type");
}

// The names tell the possible orders apart: order of request would give beta, Zulu, Alpha, and a
// plain byte comparison Alpha, Zulu, beta, since capitals sort before small letters.
TEST_F(SharingScreenTest, AppsSortByNameIgnoringCase) {
    for (const char* name : {"beta", "Zulu", "Alpha"})
        request(app(name), false);
    auto screen = open();
    std::vector<std::string> names;
    for (const auto& source : screen->characteristicSharingSources())
        names.push_back(source.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Zulu"}));
    EXPECT_EQ(switchCell(screen, 1)->displayText(), "beta");
}

// The reading switch must not change whether an app may write. In the table 101 is read and write,
// 102 write only, 103 read only and 104 neither. An app that asked to write and holds 101 or 102
// moves between those two; the others move between 103 and 104. The fourth case shows that 101
// alone is not enough: without a request to write, off gives 104.
TEST(SharingStatusTest, ASwitchKeepsWritingForAnAppThatAskedAndMay) {
    struct Case {
        const char* name;
        bool requestedSharing;
        int64_t status, off, on;
    } cases[] = {
        {"asked, may write", true, 101, 102, 101},
        {"asked, may write, not read", true, 102, 102, 101},
        {"asked, may not write", true, 103, 104, 103},
        {"never asked, status says write", false, 101, 104, 103},
        {"undecided", false, 0, 104, 103},
    };
    for (const auto& c : cases) {
        health::PVAuthorizationRecord stored;
        stored.requestedSharing = c.requestedSharing;
        stored.status = c.status;
        VLAuthorizationRecord record(stored);
        EXPECT_EQ(VLProfileSharingTableViewController::statusForReadingSwitch(record, false), c.off)
            << c.name;
        EXPECT_EQ(VLProfileSharingTableViewController::statusForReadingSwitch(record, true), c.on)
            << c.name;
    }
}

// The app asked only to read, so the switch moves it from 103 to 104 and back. Both the stored
// status and the screen's record are checked after the first flip, as they are separate copies.
TEST_F(SharingScreenTest, AReadSwitchSavesAtOnce) {
    request(app("reader"), false);
    setStatus(app("reader"), 103);
    auto screen = open();
    EXPECT_TRUE(switchCell(screen, 0)->isOn());
    flip(screen, 0, false);
    EXPECT_EQ(storedStatus(app("reader")), 104);
    EXPECT_EQ(screen->recordForSource(app("reader"))->status(), 104);
    flip(screen, 0, true);
    EXPECT_EQ(storedStatus(app("reader")), 103);
}

// The request and the status go through the writable store first, as the screen then works over a
// read-only store on the same folder. The attempted change from 103 to 104 fails, and the switch,
// the record and the log must all show it.
TEST_F(SharingScreenTest, AFailedSavePutsTheSwitchAndTheStatusBack) {
    request(app("reader"), false);
    setStatus(app("reader"), 103);
    health::PVHealthStore::Options readOnly;
    readOnly.readOnly = true;
    auto locked = base::make<health::PVHealthStore>(dir.path() / "store", readOnly);
    health_testing::LogCapture log;
    auto screen = open(locked);
    auto cell = switchCell(screen, 0);
    cell->setOn(false);
    screen->switchCellValueChanged(*cell, false);
    // Waits for the switch itself to turn back on, which happens only once the failed save has
    // been answered.
    base::RunLoop::main().runUntil([&] { return cell->isOn(); }, 5);
    EXPECT_TRUE(cell->isOn());
    EXPECT_EQ(screen->recordForSource(app("reader"))->status(), 103);
    EXPECT_TRUE(log.contains("Error saving sharing state"));
}

}  // namespace
