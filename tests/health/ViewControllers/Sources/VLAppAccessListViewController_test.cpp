/*
 * Exercises the screen that shows, for a single sample, which apps may see it and which may not.
 * Each store holds one heart rate written by kWriter; apps then ask to read its type and get a
 * status for that sample, and open() makes the screen and waits for both lists. settle() works by
 * sending one more request, since the store answers in order, and then emptying the main queue.
 * The tests read the lists and the table's three sections: allowed, not allowed and reset.
 */
#include "ViewControllers/Sources/VLAppAccessListViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "support/HealthTestSupport.h"
#include "support/TempDir.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

using health::PVSource;
using Names = std::vector<std::string>;

const PVSource kWriter("Writer", "com.example.writer");
const PVSource kOther("Other", "com.example.other");

class AccessListTest : public ::testing::Test {
  protected:
    // The folders come before freshStore(), which opens the first store and saves the sample.
    void SetUp() override {
        base::setApplicationDataDirectory(dir.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        freshStore();
    }
    // A store of its own with one sample that kWriter wrote.
    void freshStore() {
        // The counter is raised first, so SetUp uses "store1" and the first case of a table test
        // "store2". Each call gets an empty folder, and no choice carries over from the case
        // before.
        store =
            base::make<health::PVHealthStore>(dir.path() / ("store" + std::to_string(++stores)));
        sample =
            health_testing::quantity(health::PVQuantityTypeIdentifierHeartRate, "count/min", 70, 0);
        // Set before saving, so that the store records kWriter as the sample's source.
        sample->_setSourceRevision(health::PVSourceRevision(kWriter));
        health_testing::save(store, {sample});
    }
    void TearDown() override {
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }
    // Runs one store call to its end: it hands the call a completion that sets the flag and turns
    // the run loop until then. The flag is atomic because the completion can run on another
    // thread.
    template <class Call>
    void wait(Call call) {
        std::atomic<bool> done = false;
        call([&](bool, std::optional<base::Error>) { done = true; });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 5);
    }
    // Asks for reading only. On its own this leaves the app undecided about the sample until
    // setStatus() follows.
    void asksToRead(const PVSource& app) {
        wait(
            [&](auto done) { store->requestAuthorization(app, {}, {sample->sampleType()}, done); });
    }
    // The status applies to this one sample, not to the whole type: 2 allows the app to see it and
    // 1 does not.
    void setStatus(const PVSource& app, int64_t status) {
        wait([&](auto done) {
            store->_setObjectAuthorizationStatus(status, {sample}, app.bundleIdentifier(), done);
        });
    }
    // Made before its view, as the document list makes it; waits for the lists.
    std::shared_ptr<VLAppAccessListViewController> open() {
        auto screen = base::make<VLAppAccessListViewController>(sample, store);
        settle(screen);
        return screen;
    }
    // The request leaves "Probe" in the store as an app that asked but is undecided, so it appears
    // in neither list. The screen passed in is not used.
    void settle(const std::shared_ptr<VLAppAccessListViewController>&) {
        asksToRead(PVSource("Probe", "com.example.probe"));  // the store answers in order
        base::RunLoop::main().runUntilIdle();
    }
    static Names names(const std::vector<PVSource>& sources) {
        Names out;
        for (const auto& s : sources)
            out.push_back(s.name());
        return out;
    }

    testing_support::TempDir dir;
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    health::PVSamplePtr sample;
    int stores = 0;
};

// The writer joins the allowed list by default, but only when the store's answer does not mention
// it. Once it has asked, its own status counts: 2 or 1 puts it in the matching list, and 0 in
// neither. With only Other allowed, the result is Other, then Writer.
TEST_F(AccessListTest, SortsTheStoresAnswerAndAddsTheWriterUnlessItWasDecided) {
    struct Case {
        const char* name;
        std::vector<std::pair<PVSource, int64_t>> statuses;
        Names allowed, disallowed;
    } cases[] = {
        {"writer allowed, other not", {{kWriter, 2}, {kOther, 1}}, {"Writer"}, {"Other"}},
        {"only another allowed", {{kOther, 2}}, {"Other", "Writer"}, {}},
        {"writer undecided", {{kWriter, 0}}, {}, {}},
        {"writer not allowed", {{kWriter, 1}}, {}, {"Writer"}},
        {"empty answer", {}, {"Writer"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        for (const auto& [app, status] : c.statuses) {
            asksToRead(app);
            // Status 0 means the app has asked but nothing was decided, so no status is written
            // for it.
            if (status)
                setStatus(app, status);
        }
        auto screen = open();
        EXPECT_EQ(names(screen->allowedApps()), c.allowed);
        EXPECT_EQ(names(screen->disallowedApps()), c.disallowed);
    }
}

TEST_F(AccessListTest, EmptyListsShowNoAppsAndResetReadsTheListsAgain) {
    asksToRead(kOther);
    setStatus(kOther, 2);
    auto screen = open();
    screen->loadViewIfNeeded();
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 3);
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "Shared With");
    EXPECT_EQ(screen->titleForHeaderInSection(table, 2), std::nullopt);
    // Row 1 of the allowed section: Other sorts first, and the writer follows as the default
    // entry.
    EXPECT_EQ(screen->textForCellAtIndexPath({0, 1}), "Writer");
    EXPECT_EQ(screen->identifierForCellInSection(1), "VLAppAccessListNoneCell");
    // An empty list still shows one row, with a cell identifier of its own.
    EXPECT_EQ(screen->textForCellAtIndexPath({1, 0}), "No Apps");
    EXPECT_EQ(screen->cellForRowAtIndexPath(table, {2, 0})->textLabel()->text(), "Reset Sharing");
    EXPECT_EQ(screen->identifierForCellInSection(5), std::nullopt);

    screen->didSelectRowAtIndexPath(table, {2, 0});
    // Waits twice because the work has two steps: the first wait covers the reset, the second the
    // reading of the lists that follows it.
    settle(screen);
    settle(screen);
    // The reset forgot Other's choice: it is in neither list now.
    EXPECT_EQ(names(screen->allowedApps()), Names{"Writer"});
    EXPECT_TRUE(screen->disallowedApps().empty());
}

}  // namespace
