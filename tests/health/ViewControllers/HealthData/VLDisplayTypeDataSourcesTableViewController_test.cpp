// The data sources and access page over a real store: the first load in
// place of the spinners, the order of the writers after reconciliation,
// reordering and the order saved, writer toggles and read switches written
// and read back, saves refused under another connection's lock, and the
// samples of one source.
#include <gtest/gtest.h>

#include <atomic>

#include "DataListTestSupport.h"
#include "VLSourceOrderController.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/VLDataProviderTableViewCell.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "health/PVAuthorizationRecord.h"
#include "healthui/PVDisplayCategoryController.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/HealthTestSupport.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

using namespace datalist_test;
using health::PVSource;
using Page = VLDisplayTypeDataSourcesTableViewController;

// The bundle identifier is built from the name, so app("Scale") gives com.example.Scale each time.
// Tests call it again to name the same source in map lookups and comparisons instead of keeping
// the object.
PVSource app(const std::string& name) {
    return PVSource(name, "com.example." + name, PVSource::Kind::Application);
}
// Tests save samples for this source but request no authorization for it, so it has no record. It
// stands for a writer that is listed because of its samples alone.
const PVSource& watch() {
    static const PVSource source("Watch", "com.example.pairedwatch", PVSource::Kind::PairedWatch);
    return source;
}

// Order checks compare names, so a failed expectation prints a readable list.
std::vector<std::string> names(const std::vector<PVSource>& sources) {
    std::vector<std::string> result;
    for (const auto& source : sources)
        result.push_back(source.name());
    return result;
}

// Registered with the profile's source order controller to count order updates. A count that stays
// at 0 shows that leaving edit mode saved nothing.
class CountingOrderObserver : public VLSourceOrderObserver {
  public:
    void sourceOrderUpdatedWithOrder(const std::vector<PVSource>& order,
                                     const health::PVObjectTypePtr&) override {
        ++updates;
        last = order;
    }
    int updates = 0;
    std::vector<PVSource> last;
};

class DataSourcesPageTest : public DataListFixture {
  protected:
    // The body of a derived destructor runs before members and base classes are destroyed. Work
    // still queued on the main loop therefore runs while the inherited store exists, and not in a
    // later test.
    ~DataSourcesPageTest() override {
        window_.reset();
        base::RunLoop::main().runUntilIdle();
    }

    // request, storedStatus and storeOrder all work on this one type, so a page opened for another
    // identifier sees none of what they store.
    health::PVObjectTypePtr heartRateType() { return type(6)->objectType(); }

    // The app asks for the heart rate, then the user's answer is stored.
    void request(const PVSource& source, bool share, bool read, int64_t status = 0) {
        // An empty list stands for a kind of access that is not asked for. A source asked only to
        // share gets no read row, and one asked only to read is not a writer on that ground.
        std::vector<health::PVObjectTypePtr> none;
        std::atomic<bool> done = false;
        store_->requestAuthorization(source, share ? std::vector{heartRateType()} : none,
                                     read ? std::vector{heartRateType()} : none,
                                     [&](bool, std::optional<base::Error>) { done = true; });
        runUntil([&] { return done.load(); });
        // Status 0 leaves the request unanswered: the source has been asked but nothing is
        // decided. The Undecided case and case "e" start from here.
        if (status == 0)
            return;
        // The flag is used for both waits. Without this reset the second wait would end at once,
        // and the test could open the page before the status is stored.
        done = false;
        store_->setAuthorizationStatuses({{heartRateType(), status}}, source.bundleIdentifier(),
                                         [&](bool ok, std::optional<base::Error>) {
                                             EXPECT_TRUE(ok);
                                             done = true;
                                         });
        runUntil([&] { return done.load(); });
    }
    // Reads the status from the store and not from the page, so a test can tell a saved change
    // from one that is only displayed. The result stays -1 if the store returns no record for the
    // source. The call also serves as a wait for store work queued earlier.
    int64_t storedStatus(const PVSource& source) {
        std::atomic<bool> done = false;
        int64_t status = -1;
        store_->allAuthorizationRecordsForType(heartRateType(), [&](auto records, auto) {
            if (auto it = records.find(source); it != records.end())
                status = it->second.status;
            done = true;
        });
        // The callback writes to locals of this function by reference, so the function has to stay
        // here until the answer arrives. The status is set before the flag, which makes it ready
        // to read once the wait ends.
        runUntil([&] { return done.load(); });
        return status;
    }
    // Asks the store for the saved order, which can differ from the page's: the page drops sources
    // that are gone and puts disabled ones last.
    std::vector<PVSource> storedOrder(const health::PVObjectTypePtr& objectType) {
        std::atomic<bool> done = false;
        std::vector<PVSource> order;
        store_->orderedSourcesForObjectType(objectType, [&](auto sources, auto) {
            order = std::move(sources);
            done = true;
        });
        runUntil([&] { return done.load(); });
        return order;
    }
    // Seeds the saved order straight in the store, before the page is opened, so that the page has
    // an order to reconcile with the sources it finds.
    void storeOrder(std::vector<PVSource> order) {
        std::atomic<bool> done = false;
        store_->updateOrderedSources(std::move(order), heartRateType(),
                                     [&](bool, std::optional<base::Error>) { done = true; });
        runUntil([&] { return done.load(); });
    }

    // The page pushed on a navigation controller in a window; waits for the first load.
    std::shared_ptr<Page> open(int64_t identifier = 6, bool wait = true) {
        auto displayType = type(identifier);
        auto page = base::make<Page>(displayType,
                                     profile()->displayCategoryController()->categoryWithID(
                                         displayType->categoryIdentifier()),
                                     profile()->sourceOrderController(), profile());
        // The page is pushed above an empty root controller, as it would be in the app. Each call
        // replaces navigation_ and window_, so a page opened earlier is no longer on screen.
        navigation_ = base::make<ui::NavigationController>(base::make<ui::ViewController>());
        window_ = ui_test::makeWindow();
        window_->setRootViewController(navigation_);
        navigation_->pushViewController(page, false);
        window_->layoutIfNeeded();
        // With wait false the page is returned before its load has been delivered, which is the
        // only moment the spinner rows can be checked.
        if (!wait)
            return page;
        EXPECT_TRUE(runUntil([&] { return page->isLoaded(); }));
        // Being loaded does not mean the main loop is empty. The rest of the queue runs first,
        // then a second layout builds cells for the loaded rows, which the tests read straight
        // away.
        base::RunLoop::main().runUntilIdle();
        window_->layoutIfNeeded();
        return page;
    }
    // The app coming back to the foreground: the page loads again.
    void becomeActive() {
        base::NotificationCenter::defaultCenter().post(
            ui::Application::DidBecomeActiveNotification);
        // The three answers come back in order behind one more store call.
        storedStatus(app("nobody"));
        base::RunLoop::main().runUntilIdle();
        window_->layoutIfNeeded();
    }
    // Returns null when the row holds another kind of cell, such as a spinner or the "None"
    // placeholder. A cell made by the page here is a fresh one, so it shows the page's current
    // state but is not on screen.
    std::shared_ptr<VLDataProviderTableViewCell> sourceCell(const std::shared_ptr<Page>& page,
                                                            int64_t row) {
        // A row below the screen has no cell in the table: the page makes one.
        auto cell = page->tableView()->cellForRowAtIndexPath({1, row});
        if (!cell)
            cell = page->cellForRowAtIndexPath(*page->tableView(), {1, row});
        return std::dynamic_pointer_cast<VLDataProviderTableViewCell>(cell);
    }
    // Asks only the table, unlike sourceCell, so the row must be visible. Tests that set a switch
    // or check its dimming need the very cell that is on screen.
    std::shared_ptr<healthui::PVSwitchTableViewCell> switchCell(const std::shared_ptr<Page>& page,
                                                                int64_t row) {
        return std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
            page->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // If the source is missing the expectation fails and the result is the number of sources, one
    // past the last row, so look at that failure before any later one.
    int64_t rowOf(const std::shared_ptr<Page>& page, const PVSource& source) {
        const auto& ordered = page->dataProviderSourcesOrdered();
        auto it = std::find(ordered.begin(), ordered.end(), source);
        EXPECT_NE(it, ordered.end()) << source.name();
        return it - ordered.begin();
    }
    // A tap on a source's row in edit mode, and the store's answer.
    void toggle(const std::shared_ptr<Page>& page, const PVSource& source) {
        // The page keeps a source in one of the two pending sets until its save is answered, so
        // both being empty means the tap is settled. For a source that ignores taps they are empty
        // from the start and the wait ends at once.
        page->didSelectRowAtIndexPath(*page->tableView(), {1, rowOf(page, source)});
        runUntil([&] {
            return page->sourcesPendingToggleOn().empty() &&
                   page->sourcesPendingToggleOff().empty();
        });
        base::RunLoop::main().runUntilIdle();
        window_->layoutIfNeeded();
    }

    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(DataSourcesPageTest, EachSectionsSpinnerRowBecomesItsFirstRowAndTheRestFadeIn) {
    // These apps ask only to read and have no samples, so they fill section 0 with three rows and
    // add nothing to section 1. The two sources saved below do the opposite.
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        request(app(name), false, true, 103);
    saveHeartRates(2, at("2024-03-20T12:00:00Z"), watch());
    saveHeartRates(2, at("2024-03-20T12:00:00Z"), scaleSource());
    auto page = open(6, false);
    auto& table = *page->tableView();
    ASSERT_FALSE(page->isLoaded());
    for (int64_t section : {0, 1}) {
        EXPECT_EQ(table.numberOfRowsInSection(section), 1);
        EXPECT_TRUE(std::dynamic_pointer_cast<VLSpinnerTableViewCell>(
            table.cellForRowAtIndexPath({section, 0})));
    }
    // The table checks the batch's counts: one reload and n-1 inserts a section.
    ASSERT_TRUE(runUntil([&] { return page->isLoaded(); }));
    window_->layoutIfNeeded();
    // Section 0 goes from one spinner to three rows by one reload and two inserts, section 1 to
    // two rows by one reload and one insert.
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);
    EXPECT_EQ(switchCell(page, 0)->displayText(), "Alpha");
    EXPECT_TRUE(switchCell(page, 2)->isOn());
    EXPECT_NE(sourceCell(page, 0), nullptr);
    // The arguments are section, first row and count: two paths from row 1 are rows 1 and 2. A
    // count of n-1 is 0 for a single row and -1 for an empty list, and both must give no paths.
    EXPECT_EQ(Page::createIndexPaths(1, 1, 2), (std::vector<ui::IndexPath>{{1, 1}, {1, 2}}));
    EXPECT_TRUE(Page::createIndexPaths(1, 1, 0).empty());
    EXPECT_TRUE(Page::createIndexPaths(1, 1, -1).empty());
}

TEST_F(DataSourcesPageTest, ALoadThatArrivesAfterThePageLeftChangesNothing) {
    saveHeartRates(2, at("2024-03-20T12:00:00Z"), watch());
    // Capture starts before the page is opened, so the message cannot be missed however early the
    // load arrives.
    health_testing::LogCapture log;
    auto page = open(6, false);
    // Taking the page out of the window before the load is delivered is what makes it count as
    // removed. The local pointer keeps the page alive, so its state can still be checked
    // afterwards.
    window_->setRootViewController(nullptr);
    window_.reset();
    EXPECT_TRUE(runUntil([&] {
        return log.contains(
            "VLDisplayTypeDataSourcesTableViewController has been removed, not updating UI");
    }));
    EXPECT_FALSE(page->isLoaded());
    EXPECT_TRUE(page->dataProviderSourcesOrdered().empty());
    EXPECT_TRUE(page->authorizationRecordsBySource().empty());
}

TEST_F(DataSourcesPageTest, HeadersFootersPlaceholdersAndTheEditButton) {
    saveHeartRates(1, at("2024-03-20T12:00:00Z"), watch());
    struct Case {
        int64_t identifier;
        const char* readHeader;
        bool editButton;
        bool highlights;
    } cases[] = {
        // Heart rate has a writer and may be reordered.
        {6, "ALLOW THESE APPS TO READ DATA", true, true},
        // Nobody writes steps: no edit button.
        {85, "ALLOW THESE APPS TO READ DATA", false, true},
        // Documents stand alone: their order is not the user's to change.
        {87, "APPS ALLOWED TO READ DOCUMENTS", false, true},
        {86, "ALLOW THESE APPS TO READ DATA", false, false},
    };
    // Only heart rate has a sample saved, so the other three types show what the page does without
    // writers. A new page is opened for each type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        auto page = open(c.identifier);
        auto& table = *page->tableView();
        EXPECT_EQ(page->titleForHeaderInSection(table, 0), c.readHeader);
        EXPECT_EQ(page->titleForHeaderInSection(table, 1), "DATA SOURCES");
        EXPECT_EQ(page->navigationItem()->rightBarButtonItem() != nullptr, c.editButton);
        EXPECT_EQ(page->shouldHighlightRowAtIndexPath(table, {1, 0}), c.highlights);
        EXPECT_EQ(page->title(), "Share Data");
        EXPECT_EQ(page->headerView()->titleLabel()->text(), type(c.identifier)->displayName());
        EXPECT_EQ(table.tableHeaderView(), page->headerView());
        // No app reads any of them.
        auto none = table.cellForRowAtIndexPath({0, 0});
        EXPECT_EQ(none->textLabel()->text(), "None");
        EXPECT_EQ(none->textLabel()->textColor(), gfx::Color::lightGray());
        // The placeholder stands for no app, so the page refuses its selection. Without that, a
        // tap would lead to a source index that does not exist.
        EXPECT_FALSE(page->willSelectRowAtIndexPath(table, {0, 0}));
    }
    auto steps = open(85);
    EXPECT_EQ(steps->tableView()->cellForRowAtIndexPath({1, 0})->textLabel()->text(), "None");
    EXPECT_FALSE(steps->canEditRowAtIndexPath(*steps->tableView(), {1, 0}));
    EXPECT_FALSE(steps->willSelectRowAtIndexPath(*steps->tableView(), {1, 0}));
    auto heart = open(6);
    EXPECT_EQ(heart->titleForFooterInSection(*heart->tableView(), 0),
              "Apps you allow to read Heart Rate can see it.");
    EXPECT_NE(heart->titleForFooterInSection(*heart->tableView(), 1)->find("Heart Rate"),
              std::string::npos);
    EXPECT_EQ(sourceCell(heart, 0)->accessoryType(),
              ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The heart rate page has the watch in this row, so it may be edited, while the same row on
    // the steps page is the placeholder and may not.
    EXPECT_TRUE(heart->canEditRowAtIndexPath(*heart->tableView(), {1, 0}));
}

TEST_F(DataSourcesPageTest, TheOrderIsTheStoredOneThenNewSourcesThenTheDisabledOnes) {
    const base::Date noon = at("2024-03-20T12:00:00Z");
    saveHeartRates(1, noon, watch());
    saveHeartRates(1, noon, app("Allowed"));
    request(app("Allowed"), true, true, 101);
    saveHeartRates(1, noon, app("Refused"));
    request(app("Refused"), true, true, 103);
    saveHeartRates(1, noon, app("Newcomer"));
    request(app("Newcomer"), true, false, 102);
    // Asked to write, has not yet.
    request(app("Eager"), true, false, 102);
    // In the stored order, but gone from the store.
    storeOrder({app("Refused"), app("Vanished"), app("Allowed"), watch()});
    auto page = open();
    // Vanished drops out, having neither samples nor a record. Allowed and Watch keep their stored
    // order, then Newcomer and Eager follow as sources the stored order does not know. Refused was
    // stored first but has status 103, writing off, so it goes last.
    EXPECT_EQ(names(page->dataProviderSourcesOrdered()),
              (std::vector<std::string>{"Allowed", "Watch", "Newcomer", "Eager", "Refused"}));
    EXPECT_FALSE(sourceCell(page, 4)->isActive());
    EXPECT_TRUE(sourceCell(page, 1)->isActive());
    // This list follows what was asked, not what was granted. Newcomer and Eager asked only to
    // write, so they are absent, although both are in the list of writers.
    EXPECT_EQ(names(page->sharingSources()), (std::vector<std::string>{"Allowed", "Refused"}));
}

TEST_F(DataSourcesPageTest, AReloadKeepsAWriterThatHasARecordAndAppsThatRead) {
    const base::Date noon = at("2024-03-20T12:00:00Z");
    saveHeartRates(1, noon, watch());
    saveHeartRates(1, noon, app("Reader"));
    request(app("Reader"), false, true, 103);
    for (const char* name : {"beta", "Zulu", "alpha"})
        request(app(name), false, true, 104);
    auto page = open();
    // Reader never asked to write and is listed here because it has samples. The other three apps
    // have none and asked only to read, so they are not writers.
    EXPECT_EQ(names(page->dataProviderSourcesOrdered()),
              (std::vector<std::string>{"Watch", "Reader"}));
    // Letter case is ignored in the sort: a plain byte order would put Reader and Zulu before
    // alpha. Status 104, reading off, does not remove an app from this list.
    EXPECT_EQ(names(page->sharingSources()),
              (std::vector<std::string>{"alpha", "beta", "Reader", "Zulu"}));
    // Once the samples are gone, only an authorization record can keep a source among the writers.
    // Reader has one and the watch does not, which is the difference the reload has to show.
    for (const auto& source : {watch(), app("Reader")}) {
        std::atomic<bool> done = false;
        store_->deleteAllSamplesWithTypes({heartRateType()}, source.bundleIdentifier(), 0,
                                          [&](bool, std::optional<base::Error>) { done = true; });
        runUntil([&] { return done.load(); });
    }
    // Zulu's records go with it; it stays listed until the page is made again.
    std::atomic<bool> done = false;
    store_->deleteSourceWithBundleIdentifier(
        app("Zulu").bundleIdentifier(), [&](bool, std::optional<base::Error>) { done = true; });
    runUntil([&] { return done.load(); });
    becomeActive();
    // The watch disappears because nothing refers to it any more, while Reader stays through its
    // record even with no samples left.
    EXPECT_EQ(names(page->dataProviderSourcesOrdered()), (std::vector<std::string>{"Reader"}));
    EXPECT_EQ(names(page->sharingSources()),
              (std::vector<std::string>{"alpha", "beta", "Reader", "Zulu"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 1);
}

TEST_F(DataSourcesPageTest, DisabledSourcesNeitherMoveNorTakeDrops) {
    const base::Date noon = at("2024-03-20T12:00:00Z");
    saveHeartRates(1, noon, watch());
    saveHeartRates(1, noon, app("On"));
    request(app("On"), true, false, 102);
    saveHeartRates(1, noon, app("Off"));
    request(app("Off"), true, false, 104);
    auto page = open();
    auto& table = *page->tableView();
    // Off has status 104, writing off, so it takes the last row. The index paths below depend on
    // this order: rows 0 and 1 can move, row 2 cannot.
    ASSERT_EQ(names(page->dataProviderSourcesOrdered()),
              (std::vector<std::string>{"On", "Watch", "Off"}));
    page->setEditing(true, false);
    EXPECT_TRUE(page->canMoveRowAtIndexPath(table, {1, 0}));
    EXPECT_FALSE(page->canMoveRowAtIndexPath(table, {1, 2}));
    EXPECT_FALSE(page->canMoveRowAtIndexPath(table, {0, 0}));
    // A drop on an enabled row is accepted as proposed. One on the disabled row, or in the other
    // section, is answered with the row's starting place, so the drag ends where it began and
    // disabled sources stay last.
    EXPECT_EQ(page->targetIndexPathForMoveFromRowAtIndexPath(table, {1, 0}, {1, 1}),
              (ui::IndexPath{1, 1}));
    EXPECT_EQ(page->targetIndexPathForMoveFromRowAtIndexPath(table, {1, 0}, {1, 2}),
              (ui::IndexPath{1, 0}));
    EXPECT_EQ(page->targetIndexPathForMoveFromRowAtIndexPath(table, {1, 1}, {0, 0}),
              (ui::IndexPath{1, 1}));
    // Rows are edited only by tapping and dragging, so there is no delete control and no indent to
    // make room for one.
    EXPECT_EQ(page->editingStyleForRowAtIndexPath(table, {1, 0}),
              ui::TableViewCellEditingStyle::None);
    EXPECT_FALSE(page->shouldIndentWhileEditingRowAtIndexPath(table, {1, 0}));
}

TEST_F(DataSourcesPageTest, LeavingEditModeSavesTheOrderOnlyWhenItChanged) {
    const base::Date noon = at("2024-03-20T12:00:00Z");
    saveHeartRates(1, noon, watch());
    saveHeartRates(1, noon, app("Scale"));
    request(app("Scale"), true, false, 102);
    // The stored order equals the one the page will show, so edit mode without changes has nothing
    // to save. The observer is added after this call, so its count covers only what the page does.
    storeOrder({app("Scale"), watch()});
    auto observer = std::make_shared<CountingOrderObserver>();
    profile()->sourceOrderController()->addObserver(observer);
    auto page = open();
    // Waiting for a save that should not happen needs a fixed end. The main loop is drained so
    // that a save can start, one more store call waits behind it, and the second drain delivers
    // any update it caused.
    auto settle = [&] {
        base::RunLoop::main().runUntilIdle();
        storedStatus(app("nobody"));
        base::RunLoop::main().runUntilIdle();
    };
    // In and out untouched: nothing saved.
    page->setEditing(true, false);
    EXPECT_TRUE(page->navigationItem()->hidesBackButton());
    // The order is kept on entering edit mode and dropped on leaving. It is what the final order
    // is compared with to decide whether to save.
    EXPECT_TRUE(page->preEditSourcesOrdered());
    page->setEditing(false, false);
    settle();
    EXPECT_EQ(observer->updates, 0);
    EXPECT_FALSE(page->navigationItem()->hidesBackButton());
    EXPECT_FALSE(page->preEditSourcesOrdered());

    // Switched off, the scale keeps its row until edit mode starts again.
    page->setEditing(true, false);
    toggle(page, app("Scale"));
    // The tap changes the status from 102 to 104 but leaves the row in place, so rows do not jump
    // under the user's finger. The order is unchanged, so leaving must not count as an order
    // update.
    EXPECT_EQ(names(page->dataProviderSourcesOrdered()),
              (std::vector<std::string>{"Scale", "Watch"}));
    page->setEditing(false, false);
    settle();
    EXPECT_EQ(observer->updates, 0);
    // Entering moves it behind the watch, and so leaving saves.
    page->setEditing(true, false);
    // The copy for comparison must be the order before this move. If it were taken after, Watch
    // then Scale would match itself on leaving and the new order would not be saved.
    EXPECT_EQ(names(page->dataProviderSourcesOrdered()),
              (std::vector<std::string>{"Watch", "Scale"}));
    EXPECT_FALSE(sourceCell(page, 1)->isActive());
    page->setEditing(false, false);
    settle();
    EXPECT_EQ(observer->updates, 1);
    EXPECT_EQ(names(storedOrder(heartRateType())), (std::vector<std::string>{"Watch", "Scale"}));

    // A drag is saved when edit mode ends.
    page->setEditing(true, false);
    toggle(page, app("Scale"));  // back on
    // Scale is enabled again but still in row 1, since a toggle does not move rows. The move is
    // reported to the page by hand, as the table does after a drag.
    page->moveRowAtIndexPath(*page->tableView(), {1, 1}, {1, 0});
    page->setEditing(false, false);
    settle();
    EXPECT_EQ(names(storedOrder(heartRateType())), (std::vector<std::string>{"Scale", "Watch"}));
}

// A writer toggle changes the writing part of the status and keeps the reading part: 101 and 103
// swap, as do 102 and 104. An undecided source goes from 0 to 102, so it may write, but reading is
// not granted along with it.
TEST_F(DataSourcesPageTest, WriterTogglesWriteTheirCodesAndDevicesIgnoreTaps) {
    struct Case {
        const char* name;
        bool requestedReading;
        int64_t status, written;
        bool activeAfter;
    } cases[] = {
        {"EnabledReader", true, 101, 103, false},
        {"EnabledNoRead", true, 102, 104, false},
        {"EnabledNeverAskedToRead", false, 102, 104, false},
        {"DisabledReader", true, 103, 101, true},
        {"DisabledNoRead", true, 104, 102, true},
        {"Undecided", true, 0, 102, true},
    };
    const base::Date noon = at("2024-03-20T12:00:00Z");
    saveHeartRates(1, noon, watch());
    for (const auto& c : cases)
        request(app(c.name), true, c.requestedReading, c.status);
    // Disabled sources are sorted behind the others, so the rows do not follow the table of cases.
    // toggle looks up each row by source for that reason.
    auto page = open();
    page->setEditing(true, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toggle(page, app(c.name));
        EXPECT_EQ(storedStatus(app(c.name)), c.written);
        // Store and page are checked separately: the page keeps its own records, and a save that
        // left them behind would show a wrong state until the next load.
        EXPECT_EQ(page->authorizationRecordsBySource().at(app(c.name)).status(), c.written);
        EXPECT_EQ(page->sourceIsEnabled(app(c.name)), c.activeAfter);
        EXPECT_EQ(sourceCell(page, rowOf(page, app(c.name)))->isActive(), c.activeAfter);
    }
    // The watch writes without asking: a tap changes nothing.
    toggle(page, watch());
    EXPECT_TRUE(page->sourceIsEnabled(watch()));
    EXPECT_TRUE(page->sourcesPendingToggleOff().empty());
    // A new page reads the same codes back.
    auto again = open();
    for (const auto& c : cases)
        EXPECT_EQ(again->sourceIsEnabled(app(c.name)), c.activeAfter) << c.name;
}

// The read switch is the counterpart of the writer toggle: 101 and 102 swap, as do 103 and 104.
// From 0, switching on gives 103, so reading is allowed and writing stays off.
TEST_F(DataSourcesPageTest, TheReadSwitchKeepsTheWritingPartOfTheStatus) {
    struct Case {
        const char* name;
        int64_t status;
        bool on;
        int64_t written;
    } cases[] = {
        {"a", 101, false, 102}, {"b", 103, false, 104}, {"c", 104, true, 103},
        {"d", 102, true, 101},  {"e", 0, true, 103},
    };
    for (const auto& c : cases)
        request(app(c.name), true, true, c.status);
    auto page = open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // The names a to e are already in the order the page sorts by, so the index of a case is
        // also its row. The check of the text guards this.
        auto cell = switchCell(page, static_cast<int64_t>(i));
        ASSERT_EQ(cell->displayText(), c.name);
        // Setting the switch and telling the page are two steps here, together standing in for a
        // user's tap. The page's handler is the one that saves.
        cell->setOn(c.on);
        page->switchCellValueChanged(*cell, c.on);
        // This read waits behind the page's save in the store, so when it returns the new status
        // has been written and the page's own record can be compared next.
        EXPECT_EQ(storedStatus(app(c.name)), c.written);
        EXPECT_EQ(page->authorizationRecordsBySource().at(app(c.name)).status(), c.written);
    }
}

TEST_F(DataSourcesPageTest, EditModeDimsTheReadSwitches) {
    request(app("Reader"), true, true, 101);
    auto page = open();
    page->setEditing(true, false);
    auto cell = switchCell(page, 0);
    // Text and switch are dimmed and blocked one by one, and both are checked, because the switch
    // does not have to lie inside the content view.
    EXPECT_DOUBLE_EQ(cell->contentView()->alpha(), 0.6);
    EXPECT_FALSE(cell->contentView()->isUserInteractionEnabled());
    // The switch stays on show beside the dimmed text, and takes no touches.
    window_->layoutIfNeeded();
    EXPECT_TRUE(cell->switchControl()->isDescendantOfView(cell.get()));
    EXPECT_FALSE(cell->switchControl()->isHidden());
    EXPECT_DOUBLE_EQ(cell->switchControl()->alpha(), 0.6);
    EXPECT_FALSE(cell->switchControl()->isUserInteractionEnabled());
    page->setEditing(false, false);
    EXPECT_DOUBLE_EQ(cell->contentView()->alpha(), 1.0);
    EXPECT_TRUE(cell->contentView()->isUserInteractionEnabled());
}

TEST_F(DataSourcesPageTest, RefusedSavesPutTheSwitchAndTheWriterBack) {
    saveHeartRates(1, at("2024-03-20T12:00:00Z"), app("Scale"));
    request(app("Scale"), true, true, 101);
    auto page = open();
    health_testing::LogCapture log;
    // The lock is taken after the request and the first load, which need the store to accept
    // writes. It lasts to the end of the test, so both saves below are refused, while reading
    // still works.
    StoreLock lock(store_->databasePath());

    auto cell = switchCell(page, 0);
    cell->setOn(false);
    page->switchCellValueChanged(*cell, false);
    // The switch was set to off by hand, so seeing it on again shows that the page undid it after
    // the refusal.
    EXPECT_TRUE(runUntil([&] { return cell->isOn(); }));
    EXPECT_EQ(page->authorizationRecordsBySource().at(app("Scale")).status(), 101);

    page->setEditing(true, false);
    page->didSelectRowAtIndexPath(*page->tableView(), {1, 0});
    // The row shows the new state before the store has answered, with the source held in the
    // pending set. When the save fails, leaving that set is enough to bring the row back, since
    // the record still says 101.
    EXPECT_TRUE(page->sourcesPendingToggleOff().count(app("Scale")));
    EXPECT_FALSE(sourceCell(page, 0)->isActive());
    runUntil([&] { return page->sourcesPendingToggleOff().empty(); });
    base::RunLoop::main().runUntilIdle();
    window_->layoutIfNeeded();
    EXPECT_EQ(page->authorizationRecordsBySource().at(app("Scale")).status(), 101);
    EXPECT_TRUE(page->sourceIsEnabled(app("Scale")));
    EXPECT_TRUE(sourceCell(page, 0)->isActive());
    EXPECT_TRUE(log.contains("Error saving sharing state"));
    // The store is read as well, to show that the refused saves left no partial change behind the
    // restored display.
    EXPECT_EQ(storedStatus(app("Scale")), 101);
}

TEST_F(DataSourcesPageTest, OutsideEditModeASourceOpensItsOwnSamples) {
    // The two sources have different numbers of samples, so a count of 2 can only come from the
    // scale: an unfiltered list would have 5 and the watch's own 3.
    saveHeartRates(3, at("2024-03-20T12:00:00Z"), watch());
    saveHeartRates(2, at("2024-03-20T13:00:00Z"), scaleSource());
    request(scaleSource(), true, false, 102);
    auto page = open();
    page->didSelectRowAtIndexPath(*page->tableView(), {1, rowOf(page, scaleSource())});
    auto list =
        std::dynamic_pointer_cast<VLDataListViewController>(navigation_->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "Bathroom Scale");
    window_->layoutIfNeeded();
    auto provider = list->dataProvider();
    EXPECT_TRUE(provider->defaultQueryPredicate());
    EXPECT_TRUE(runUntil([&] {
        return provider->dataListViewControllerNumberOfObjectsForSection(list.get(), 0) == 2;
    }));
    // The count may pass through 2 while samples are still arriving. Draining the loop and
    // counting again shows that no samples of the watch come in later.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider->dataListViewControllerNumberOfObjectsForSection(list.get(), 0), 2);
}

TEST_F(DataSourcesPageTest, TheDetailPagesAccessRowOpensThePage) {
    auto detail = std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(
        vl_detailViewControllerWithProfile(type(6), profile(), std::nullopt));
    profile()->userActivityManager()->setRootViewController(detail);
    navigation_ = base::make<ui::NavigationController>(detail);
    window_ = ui_test::makeWindow();
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    const auto& sections = detail->sections();
    // The access row is found by its kind, because its place depends on which rows the detail page
    // shows. The two indexes of sections() are the section and row of the table, so they can be
    // used directly as the index path.
    for (size_t s = 0; s < sections.size(); ++s) {
        for (size_t r = 0; r < sections[s].size(); ++r) {
            if (sections[s][r] == VLDisplayTypeDetailViewController::kAccessRow)
                detail->didSelectRowAtIndexPath(*detail->tableView(),
                                                {static_cast<int64_t>(s), static_cast<int64_t>(r)});
        }
    }
    auto page = std::dynamic_pointer_cast<Page>(navigation_->topViewController());
    ASSERT_NE(page, nullptr);
    // The page must get the same display type object as the detail page, and the category is
    // checked by its identifier against the one that type names.
    EXPECT_EQ(page->displayType(), type(6));
    ASSERT_NE(page->displayCategory(), nullptr);
    EXPECT_EQ(page->displayCategory()->categoryID(), type(6)->categoryIdentifier());
}

}  // namespace
