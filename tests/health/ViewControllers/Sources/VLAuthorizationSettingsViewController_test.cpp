// An app's permissions over a real store: where the view-all-data section
// goes, the switches saved as combined statuses, turn-all, the back button
// of the stored data it opens, and the message screen's texts.

#include <gtest/gtest.h>

#include "SourcesTestSupport.h"
#include "ViewControllers/Sources/VLAuthorizationSettingsViewController.h"
#include "ViewControllers/Sources/VLSourceMessageViewController.h"
#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"
#include "base/Make.h"
#include "health/PVObjectType.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"

namespace {

using namespace sources_test;
using Kinds = std::vector<int64_t>;

// The tests use the result without a null check, so pass only identifiers the library knows.
health::PVObjectTypePtr type(const char* identifier) {
    return health::PVObjectType::typeForIdentifier(identifier);
}

class PermissionsTest : public SourcesFixture {
  protected:
    // Runner asks to write heart rate and to read heart rate and steps.
    void SetUp() override {
        // Steps are asked for reading only. That is why turning everything on later gives steps
        // another status than heart rate.
        install(kRunner);
        // Blocks until the store answers, so the records exist before a screen opens. The callback
        // holds a reference to this local, which the wait keeps alive. The main loop does not turn
        // meanwhile, so the answer must not depend on it.
        std::promise<bool> asked;
        store_->requestAuthorization(kRunner, {type(health::PVQuantityTypeIdentifierHeartRate)},
                                     {type(health::PVQuantityTypeIdentifierHeartRate),
                                      type(health::PVQuantityTypeIdentifierStepCount)},
                                     [&](bool ok, auto) { asked.set_value(ok); });
        ASSERT_TRUE(asked.get_future().get());
    }
    // The source and description are set before the screen is shown. Records arrive later, so the
    // helper waits for them and reloads the table; otherwise a test could count sections from
    // before the answer.
    std::shared_ptr<VLAuthorizationSettingsViewController> open(
        std::optional<std::string> shareDescription) {
        auto screen =
            base::make<VLAuthorizationSettingsViewController>(profile_, ui::TableViewStyle::Plain);
        screen->setSource(kRunner);
        screen->setShareDescription(std::move(shareDescription));
        navigation = show(screen);
        EXPECT_TRUE(settleUntil([&] { return screen->hasLoadedRecords(); }));
        screen->tableView()->reloadData();
        return screen;
    }
    // Turns section positions into section kinds, so a test can compare the whole order at once.
    Kinds kinds(VLAuthorizationSettingsViewController& screen) {
        Kinds out;
        auto& table = *screen.tableView();
        for (int64_t s = 0; s < screen.numberOfSectionsInTableView(table); ++s)
            out.push_back(screen.authorizationSectionForSection(s));
        return out;
    }
    // Asks the store and not the screen, so the tests see what was really saved, keyed by type
    // code.
    std::map<int64_t, int64_t> statuses() {
        std::promise<std::map<int64_t, health::PVAuthorizationRecord>> answer;
        store_->authorizationRecordsForBundleIdentifier(
            kRunner.bundleIdentifier(), [&](auto records, auto) { answer.set_value(records); });
        std::map<int64_t, int64_t> out;
        for (const auto& [code, record] : answer.get_future().get())
            out[code] = record.status;
        return out;
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PermissionsTest, ViewAllDataSitsBeforeTheExplanationsOrLast) {
    // Kind 3 appears only with a share description, and kind 4 then moves in front of it. Kind 4
    // is therefore at index 3 in both cases, which is the section the row checks and the tap test
    // use.
    EXPECT_EQ(kinds(*open("Reads your runs.")), (Kinds{0, 1, 2, 4, 3}));
    auto screen = open(std::nullopt);
    EXPECT_EQ(kinds(*screen), (Kinds{0, 1, 2, 4}));
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->numberOfRowsInSection(table, 3), 1);
    EXPECT_EQ(screen->titleForHeaderInSection(table, 3), std::nullopt);
    EXPECT_EQ(screen->cellForRowAtIndexPath(table, {3, 0})->textLabel()->text(), "Show All Data");
}

TEST_F(PermissionsTest, SwitchesAreSavedAsCombinedStatuses) {
    const int64_t heart = type(health::PVQuantityTypeIdentifierHeartRate)->code();
    const int64_t steps = type(health::PVQuantityTypeIdentifierStepCount)->code();
    auto screen = open(std::nullopt);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::map<int64_t, int64_t> expected;
    };
    // Each step starts from what the one before saved, so their order matters. In setEnabled, 1 is
    // writing and 2 is reading. Heart rate goes from both (101) to reading only (103), to neither
    // (104), to writing only (102). Steps never reach 101, since writing them was not requested.
    const std::vector<Step> steps_ = {
        {"turn all on", [&] { screen->setAllEnabled(true); }, {{heart, 101}, {steps, 103}}},
        {"stop writing heart rate",
         [&] { screen->setEnabled(1, heart, false); },
         {{heart, 103}, {steps, 103}}},
        {"stop reading heart rate",
         [&] { screen->setEnabled(2, heart, false); },
         {{heart, 104}, {steps, 103}}},
        {"write heart rate again",
         [&] { screen->setEnabled(1, heart, true); },
         {{heart, 102}, {steps, 103}}},
        {"turn all off", [&] { screen->setAllEnabled(false); }, {{heart, 104}, {steps, 104}}},
    };
    for (const auto& step : steps_) {
        step.act();
        // Saving finishes some time after the switch call, so the store is asked again until the
        // statuses match.
        EXPECT_TRUE(settleUntil([&] { return statuses() == step.expected; })) << step.name;
    }
    // A new screen reads them back.
    auto again = open(std::nullopt);
    // at() throws for a missing key, so these lines also require an entry for a type that is
    // switched off.
    EXPECT_FALSE(again->sharingEnabled().at(heart));
    EXPECT_FALSE(again->readingEnabled().at(steps));
}

TEST_F(PermissionsTest, ViewAllDataOpensTheStoredDataWithTheBackButtonOfPermissions) {
    auto screen = open(std::nullopt);
    screen->didSelectRowAtIndexPath(*screen->tableView(), {3, 0});
    settle();
    auto storedData = std::dynamic_pointer_cast<VLSourceStoredDataViewController>(
        navigation->topViewController());
    ASSERT_TRUE(storedData);
    EXPECT_EQ(storedData->source()->bundleIdentifier(), kRunner.bundleIdentifier());
    // The button is looked for on the permissions screen, because a navigation bar takes the back
    // button from the item below the top one.
    ASSERT_TRUE(screen->navigationItem()->backBarButtonItem());
    EXPECT_EQ(screen->navigationItem()->backBarButtonItem()->title(),
              std::optional<std::string>("Back to Permissions"));
}

TEST(VLSourceMessageViewController, StylesPickTheirTexts) {
    testing_support::TempDir dir;
    // This test has no fixture, so it sets the process-wide resource path itself and must clear it
    // at the end.
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    EXPECT_EQ(VLSourceMessageViewController::messageForStyle(1), "This app is not installed.");
    // Model-specific keys: the phone's form where the table has one, else the key's own.
    EXPECT_NE(VLSourceMessageViewController::messageForStyle(3).find("phone"), std::string::npos);
    EXPECT_EQ(VLSourceMessageViewController::messageForStyle(2),
              "Your watch is paired with this phone.");
    // An unknown style gives an empty text and no failure, and a screen can still be built with
    // it.
    EXPECT_EQ(VLSourceMessageViewController::messageForStyle(9), "");
    auto screen = base::make<VLSourceMessageViewController>(9);
    EXPECT_TRUE(screen->isViewLoaded());
    EXPECT_EQ(screen->messageLabel()->text(), "");
    base::Bundle::setMainResourcePath({});
}

}  // namespace
