// The stored-data screens over a real store: the loading state, the rows of
// an owner with and without data, installed or not, what delete-all removes
// and the alert when it fails, this device's and the paired watch's privacy
// row, and the unpaired watch's message.

#include <gtest/gtest.h>

#include "SourcesTestSupport.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/HealthData/DataListTestSupport.h"
#include "ViewControllers/Sources/VLDeviceStoredDataViewController.h"
#include "ViewControllers/Sources/VLLocalDeviceStoredDataViewController.h"
#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"
#include "ViewControllers/Sources/VLWatchStoredDataViewController.h"
#include "base/Make.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleTypeQuery.h"
#include "ui/controllers/AlertController.h"

namespace {

using namespace sources_test;
using Texts = std::vector<std::string>;

// Drives the stored-data screens through their table methods and checks the effect in the store
// itself. The tests save samples, open a screen above a plain base controller, and use settle() to
// let its query answer before they read rows, apart from the first test, which looks before the
// answer. deleteAll() works through the screen's last section and its confirmation sheet, while
// sourceNames() and sampleCount() ask the store directly, so a deletion is judged apart from what
// the screen shows. Samples, installed apps and pairing have to be set up before the screen that
// depends on them is opened.
class StoredDataTest : public SourcesFixture {
  protected:
    // Source and profile are set before the push, so they are in place when the push and the
    // layout bring the view up. It returns without settling, which lets a caller look at the state
    // before the query's answer.
    template <class Screen>
    std::shared_ptr<Screen> open(const health::PVSource& source) {
        auto screen = base::make<Screen>();
        screen->setSource(source);
        screen->setProfile(profile_);
        // Pushed over a screen of its own, so that deleting can pop it.
        base_ = base::make<ui::ViewController>();
        navigation_ = show(base_);
        navigation_->pushViewController(screen, false);
        window_->layoutIfNeeded();
        return screen;
    }
    // Blocks the calling thread until the store's completion has run, so the lambda may capture
    // the local promise by reference. The completion must not need this thread, or get() would
    // wait forever.
    std::vector<std::string> sourceNames() {
        std::promise<std::vector<health::PVSource>> answer;
        store_->allSourcesWithCompletion([&](auto sources, auto) { answer.set_value(sources); });
        std::vector<std::string> names;
        // get() returns the vector by value and the range-for keeps that temporary alive for the
        // whole loop.
        for (const auto& source : answer.get_future().get())
            names.push_back(source.bundleIdentifier());
        return names;
    }
    // The result is the size of a vector of object types, not of samples: a source with two heart
    // rate samples still gives 1. When the handler receives no vector the count is 0.
    size_t sampleCount(const health::PVSource& source) {
        std::promise<size_t> count;
        auto query = base::make<health::PVSampleTypeQuery>(
            health::PVQuery::predicateForObjectsFromSource(source),
            [&](auto, std::optional<std::vector<health::PVObjectTypePtr>> types, auto) {
                // A promise takes one value, so a handler called a second time would throw
                // std::future_error here.
                count.set_value(types ? types->size() : 0);
            });
        health::executeQuery(store_, query);
        return count.get_future().get();
    }
    // Chooses delete in the screen's confirmation sheet.
    void deleteAll(const std::shared_ptr<VLStoredDataByCategoryViewController>& screen) {
        auto& table = *screen->tableView();
        // The delete row is row 0 of the last section. Call this only after settle(), because
        // until the query answers the one section holds the spinner, and for a source whose screen
        // offers the row at all.
        const int64_t last = screen->numberOfSectionsInTableView(table) - 1;
        screen->didSelectRowAtIndexPath(table, {last, 0});
        auto sheet =
            std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
        // A fatal assertion leaves only this helper, which must return void for it to compile; the
        // calling test carries on after it.
        ASSERT_TRUE(sheet);
        health_testing::chooseAlertAction(sheet, "Delete All Data");
        // Runs what the choice set going, the pop included. The store may finish later, so callers
        // wait for its result with settleUntil().
        settle();
    }
    std::shared_ptr<ui::ViewController> base_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(StoredDataTest, BeforeTheAnswerOneSpinnerUnderABlankHeader) {
    save(kRunner);
    auto screen = open<VLSourceStoredDataViewController>(kRunner);
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 1);
    EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 1);
    // The header is a single space and not nullopt, so the section has a title even while it has
    // nothing to say.
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), std::optional<std::string>(" "));
    EXPECT_TRUE(std::dynamic_pointer_cast<VLSpinnerTableViewCell>(
        screen->cellForRowAtIndexPath(table, {0, 0})));
    settle();
    // The same section 0 now carries the category of the saved heart rate sample in place of the
    // blank title.
    EXPECT_TRUE(screen->queryReturned());
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), std::optional<std::string>("Vitals"));
}

TEST_F(StoredDataTest, RowsDependOnDataAndWhetherTheAppIsInstalled) {
    struct Case {
        const char* name;
        bool installed, hasData;
        std::vector<Texts> sections;
    };
    // The delete row goes missing only when the app is installed and has no data; either data or a
    // removed app is enough to bring it up.
    const std::vector<Case> cases = {
        {"installed, no data", true, false, {{"No Data Found"}}},
        {"uninstalled, no data",
         false,
         false,
         {{"No Data Found"}, {"Delete All Data from “Runner”"}}},
        {"installed with data", true, true, {{"Heart Rate"}, {"Delete All Data from “Runner”"}}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rounds 1, 2 and 3 each get their own store, so samples of one case cannot show up in the
        // next.
        useFreshStore(++round);
        if (c.installed) {
            // A fresh store does not settle whether the app is installed, so both directions are
            // set here: the first case installs the app and the second has to remove it again.
            install(kRunner);
        } else if (base::AppRegistry::isInstalled(kRunner.bundleIdentifier())) {
            // A false result from remove() means success, so the assertion stops the test if the
            // app could not be taken away.
            ASSERT_FALSE(base::AppRegistry::remove(kRunner.bundleIdentifier()));
        }
        if (c.hasData)
            save(kRunner);
        auto screen = open<VLSourceStoredDataViewController>(kRunner);
        settle();
        auto& table = *screen->tableView();
        std::vector<Texts> sections;
        for (int64_t s = 0; s < screen->numberOfSectionsInTableView(table); ++s)
            sections.push_back(texts(table, s));
        EXPECT_EQ(sections, c.sections);
    }
}

TEST_F(StoredDataTest, DeletingAnUninstalledAppRemovesTheSource) {
    save(kGone);
    save(kRunner);
    auto screen = open<VLSourceStoredDataViewController>(kGone);
    settle();
    deleteAll(screen);
    // The screen is popped as soon as deletion is chosen, without waiting for the store, so the
    // base controller is already on top here.
    EXPECT_EQ(navigation_->topViewController(), base_);
    // The source leaves the store after the pop, hence the wait. Comparing the whole list also
    // shows that the other app's source was kept.
    EXPECT_TRUE(settleUntil([&] { return sourceNames() == Texts({kRunner.bundleIdentifier()}); }));
}

TEST_F(StoredDataTest, DeletingAnInstalledAppOrThisDeviceRemovesOnlyItsSamples) {
    // Both rounds use one store, so in the second the first round's source is still there, without
    // samples.
    for (const auto& source : {kRunner, kPhone}) {
        SCOPED_TRACE(source.name());
        install(kRunner);
        save(
            source, std::nullopt,
            {health::PVQuantityTypeIdentifierHeartRate, health::PVQuantityTypeIdentifierStepCount});
        save(kWatch);
        // The two arms of the conditional need one type, so the local device screen is cast to its
        // base; the object itself stays a VLLocalDeviceStoredDataViewController.
        auto screen = source._isLocalDevice()
                          ? std::static_pointer_cast<VLSourceStoredDataViewController>(
                                open<VLLocalDeviceStoredDataViewController>(source))
                          : open<VLSourceStoredDataViewController>(source);
        settle();
        deleteAll(screen);
        EXPECT_TRUE(settleUntil([&] { return sampleCount(source) == 0; }));
        // The source stays; other sources keep their samples.
        const auto names = sourceNames();
        EXPECT_NE(std::find(names.begin(), names.end(), source.bundleIdentifier()), names.end());
        // The watch is saved once per round, yet the count is 1 in both, since two heart rate
        // samples are one type.
        EXPECT_EQ(sampleCount(kWatch), 1u);
    }
}

TEST_F(StoredDataTest, AFailedDeleteAllShowsAnAlertOverTheScreenNowOnTop) {
    install(kRunner);
    save(kRunner);
    auto screen = open<VLSourceStoredDataViewController>(kRunner);
    settle();
    {
        // The lock must outlive the failed attempt, so the wait for the alert sits inside the
        // block. It is released before sampleCount() reads the store below.
        datalist_test::StoreLock lock(store_->databasePath());
        deleteAll(screen);
        EXPECT_TRUE(settleUntil([&] { return base_->presentedViewController() != nullptr; }));
    }
    // The stored-data screen has been popped by now, so the alert is looked for on the base
    // controller and not on the screen that started the deletion.
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(base_->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("Data Not Deleted"));
    EXPECT_EQ(sampleCount(kRunner), 1u);
}

TEST_F(StoredDataTest, GymEquipmentDeletesItsObjectsTypeByType) {
    const health::PVDevice rower("Gym", std::string("Rowline"), std::string("R5"), {}, {}, {},
                                 std::string(health::PVDeviceConnectedGymIdentifier), {});
    save(kGym, rower,
         {health::PVQuantityTypeIdentifierHeartRate, health::PVQuantityTypeIdentifierStepCount});
    save(kGym);  // no device: not the rower's
    // Repeats the steps of open() by hand, because this screen is given a device and a display
    // name where open() sets a source.
    auto screen = base::make<VLDeviceStoredDataViewController>();
    screen->setDevice(rower);
    screen->setDisplayName(rower._connectedGymDeviceFullName());
    screen->setProfile(profile_);
    base_ = base::make<ui::ViewController>();
    navigation_ = show(base_);
    navigation_->pushViewController(screen, false);
    settle();
    // The full name joins the device's second and third arguments, "Rowline" and "R5"; the first,
    // "Gym", does not appear.
    EXPECT_EQ(screen->title(), std::optional<std::string>("Rowline R5"));
    ASSERT_EQ(screen->capturedSampleTypes()->size(), 2u);
    deleteAll(screen);
    // The source starts with heart rate and steps. Deleting the rower's two samples leaves the
    // heart rate sample saved without a device, which is 1 type.
    EXPECT_TRUE(settleUntil([&] { return sampleCount(kGym) == 1; }));
}

TEST_F(StoredDataTest, ThisDeviceAndAPairedWatchPutThePrivacyRowFirst) {
    writeBehavior(R"({"pairedWatches": [{"sourceBundleIdentifier": "com.quenvar.health.watch",
                       "name": "Wrist"}]})");
    save(kPhone);
    save(kWatch);
    struct Case {
        std::shared_ptr<VLSourceStoredDataViewController> screen;
        std::string identifier;
    };
    auto local = open<VLLocalDeviceStoredDataViewController>(kPhone);
    settle();
    // This second open() replaces base_ and navigation_; the first screen lives on through the
    // local pointer and can still be asked for its cells.
    auto watch = open<VLWatchStoredDataViewController>(kWatch);
    settle();
    for (const auto& [screen, identifier] :
         {Case{local, VLLocalDeviceStoredDataViewController::kPrivacyCellIdentifier},
          Case{watch, VLWatchStoredDataViewController::kPrivacyCellIdentifier}}) {
        auto& table = *screen->tableView();
        SCOPED_TRACE(identifier);
        auto cell = screen->cellForRowAtIndexPath(table, {0, 0});
        EXPECT_EQ(cell->reuseIdentifier(), std::optional<std::string>(identifier));
        EXPECT_EQ(cell->textLabel()->text(), "Privacy Settings");
        // The privacy section has no title at all, which pushes the data section and its "Vitals"
        // header to index 1.
        EXPECT_EQ(screen->titleForHeaderInSection(table, 0), std::nullopt);
        EXPECT_EQ(screen->titleForHeaderInSection(table, 1), std::optional<std::string>("Vitals"));
        EXPECT_EQ(texts(table, 1), Texts({"Heart Rate"}));
    }
}

TEST_F(StoredDataTest, AnUnpairedWatchShowsTheMessageUntilItIsFoundPaired) {
    save(kWatch);
    auto screen = open<VLWatchStoredDataViewController>(kWatch);
    settle();
    auto& table = *screen->tableView();
    ASSERT_TRUE(screen->messageLabel());
    EXPECT_EQ(table.tableHeaderView()->subviews().front(), screen->messageLabel());
    EXPECT_NE(screen->messageLabel()->text().find("not paired"), std::string::npos);
    // Asks the table for its own count rather than the screen, so it also shows that the table was
    // reloaded after the answer.
    EXPECT_EQ(table.numberOfSections(), 2);  // data and delete-all

    writeBehavior(R"({"pairedWatches": [{"sourceBundleIdentifier": "com.quenvar.health.watch",
                       "name": "Wrist"}]})");
    // Pairing is looked up again when the screen appears, so the test calls this by hand after
    // changing the behavior file.
    screen->viewWillAppear(false);
    settle();
    EXPECT_TRUE(screen->watchPaired());
    EXPECT_FALSE(table.tableHeaderView());
    // The privacy section joins data and delete-all in front, and the header view with the message
    // is gone.
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(texts(table, 0), Texts({"Privacy Settings"}));
}

}  // namespace
