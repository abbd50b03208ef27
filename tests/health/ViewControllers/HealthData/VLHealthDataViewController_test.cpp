/*
 * Drives the health data root screen inside a real window and navigation controller, checking what
 * it lists, finds, pushes and presents. Every test calls show() first, because the helpers and
 * checks work through the root_ and navigation_ it fills in. Browsing is recognised by three table
 * sections and searching by one, so the section count tells which mode the screen is in. Later
 * tests follow control out of the screen: into a pushed category or room, a restored activity, a
 * delayed scroll test, and a video player or alert.
 */
#include "ViewControllers/HealthData/VLHealthDataViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CategoryTestSupport.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/HealthData/VLHeartRoomViewController.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"
#include "ViewControllers/HealthData/Video/VLHealthDataVideoTableViewCell.h"
#include "base/Collation.h"
#include "base/Locale.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/SearchController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/SearchBar.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

using category_test::CategoryFixture;
using Root = VLHealthDataViewController;

class HealthDataRootTest : public CategoryFixture {
  protected:
    // Fills root_, navigation_ and window_, then settles, so tables and pushes can be checked as
    // soon as it returns. The root is also registered with the user activity manager before the
    // window appears.
    std::shared_ptr<Root> show() {
        root_ = base::make<Root>(profile());
        profile()->userActivityManager()->setRootViewController(root_);
        navigation_ = base::make<ui::NavigationController>(root_);
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window_ = base::make<ui::Window>(device);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        settle();
        return root_;
    }
    // Calls the results updater itself after setting the text, so a search runs without the search
    // controller having been made active. The short settle lets the table catch up before rows are
    // counted.
    void search(const std::string& text) {
        root_->searchController()->searchBar()->setText(text);
        root_->updateSearchResultsForSearchController(*root_->searchController());
        settle(0.1);
    }
    std::vector<int64_t> resultIdentifiers() const { return identifiers(root_->searchResults()); }
    ui::TableView& table() { return *root_->tableView(); }

    std::shared_ptr<Root> root_;
};

TEST_F(HealthDataRootTest, BrowsingShowsTheGridTheOtherCategoriesByNameAndTheVideo) {
    show();
    ASSERT_EQ(table().numberOfSections(), 3);
    EXPECT_EQ(table().numberOfRowsInSection(0), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLHealthDataTopLevelCategoryTableViewCell>(
        table().cellForRowAtIndexPath({0, 0})));

    // The expected list is worked out from the catalogue rather than written down, so it follows
    // catalogue changes: drop the top-level categories and category 7, then sort the remaining
    // names.
    const auto& topLevel = healthui::PVDisplayCategory::topLevelCategoryIdentifiers();
    std::vector<std::string> expected;
    for (const auto& category : profile()->displayCategoryController()->allDisplayCategories()) {
        const int64_t id = category->categoryID();
        if (id != 7 && std::find(topLevel.begin(), topLevel.end(), id) == topLevel.end())
            expected.push_back(category->displayName());
    }
    // True only for a strictly ascending pair, as std::sort requires; names differing just by case
    // count as equivalent.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return base::localizedCaseInsensitiveCompare(a, b) ==
               base::ComparisonResult::OrderedAscending;
    });
    std::vector<std::string> shown;
    for (const auto& category : root_->secondaryCategories()) {
        EXPECT_NE(category->categoryID(), 7);
        EXPECT_FALSE(category->isTopLevelCategory());
        shown.push_back(category->displayName());
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(table().numberOfRowsInSection(1), static_cast<int64_t>(expected.size()));

    auto video = std::dynamic_pointer_cast<VLHealthDataVideoTableViewCell>(
        table().cellForRowAtIndexPath({2, 0}));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->descriptionLabel()->text(), "Watch Video");
    // The video is the one row of its section, hence the cell position for a row without
    // neighbours.
    EXPECT_EQ(video->sectionLocation(), ui::TableViewCellSectionLocation::Alone);
    EXPECT_EQ(root_->navigationItem()->searchController(), root_->searchController());
    EXPECT_TRUE(root_->navigationItem()->largeTitleTwoLineMode());
}

// Searches on the real catalogue, by what they must find.
TEST_F(HealthDataRootTest, SearchesListNameHitsBeforeKeywordHitsEachTypeOnce) {
    show();
    const auto& all = profile()->displayTypeController()->allDisplayTypes();
    const auto locale = base::Locale::current();
    // The name is lowercased but the word is not, so callers must pass lowercase words. Accents
    // are ignored, as the accented search further down expects of the screen too.
    auto nameHas = [&](const healthui::PVDisplayTypePtr& type, const std::string& word) {
        return base::rangeOfString(base::lowercaseString(type->displayName(), locale), word,
                                   base::CompareOptions::DiacriticInsensitive)
                   .location != base::Range::notFound().location;
    };

    search("heart rate");
    const auto heartRate = resultIdentifiers();
    ASSERT_FALSE(heartRate.empty());
    // A set drops duplicates, so equal sizes mean no type was listed both for its name and for a
    // keyword.
    EXPECT_EQ(std::set<int64_t>(heartRate.begin(), heartRate.end()).size(), heartRate.size())
        << "each type once";
    // Latches at the first hit whose name lacks one of the words. The order name, name, keyword
    // passes; name, keyword, name fails at the third hit.
    bool keywordPart = false;
    for (const auto& type : root_->searchResults()) {
        const bool byName = nameHas(type, "heart") && nameHas(type, "rate");
        if (!byName)
            keywordPart = true;
        EXPECT_FALSE(keywordPart && byName)
            << type->displayName() << " is a name hit after a keyword hit";
    }
    // Only a lower bound: keyword hits come on top of the name hits, so the result may be longer
    // but must not be shorter.
    size_t nameHits = 0;
    for (const auto& type : all)
        nameHits += nameHas(type, "heart") && nameHas(type, "rate");
    EXPECT_GE(heartRate.size(), nameHits);
    EXPECT_EQ(table().numberOfSections(), 1);
    EXPECT_EQ(table().numberOfRowsInSection(0), static_cast<int64_t>(heartRate.size()));

    struct Case {
        const char* text;
        const char* why;
    };
    // Every spelling must give the same identifiers in the same order as "heart rate", since whole
    // vectors are compared.
    for (const Case& c :
         {Case{"rate heart", "either order"}, Case{"HEART RATE", "case"},
          Case{"  heart   rate ", "runs of white space"}, Case{"heärt räte", "accents"}}) {
        search(c.text);
        EXPECT_EQ(resultIdentifiers(), heartRate) << c.why;
    }

    // The matched words of a hit take the key colour.
    search("heart rate");
    // Row 0 exists because the same search was asserted non-empty above.
    auto cell = table().cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->textLabel()->hasAttributedText());
    EXPECT_TRUE(cell->imageView()->image());

    search("zzqxv");
    EXPECT_TRUE(root_->searchResults().empty());
    // A search without hits keeps its single section; falling back to three would mean the screen
    // had returned to browsing.
    EXPECT_EQ(table().numberOfSections(), 1);
    EXPECT_EQ(table().numberOfRowsInSection(0), 0) << "no match, no rows";

    search("   \t ");
    EXPECT_TRUE(root_->searchString().empty());
    EXPECT_EQ(table().numberOfSections(), 3) << "white space alone browses";

    search("heart");
    // Made active first, as otherwise the isActive() check below could pass without the tab change
    // having ended anything.
    root_->searchController()->setActive(true);
    settle();
    root_->didChangeToAnotherTab();
    settle();
    EXPECT_FALSE(root_->searchController()->isActive());
    EXPECT_TRUE(root_->searchString().empty()) << "another tab ends the search";
    EXPECT_EQ(table().numberOfSections(), 3);
}

TEST_F(HealthDataRootTest, TheHeartCategorySetsTheDayScopeBeforeTheRoomIsMade) {
    show();
    // Starts from a scope other than 3, so the 3 read below must come from the push.
    profile()->selectedTimeScopeController()->setSelectedTimeScope(0);
    auto pushed =
        root_->pushDisplayCategoryViewControllerForDisplayCategory(categoryWithID(11), false);
    auto room = std::dynamic_pointer_cast<VLHeartRoomViewController>(pushed);
    ASSERT_TRUE(room);
    // The room and the shared controller must agree. A room that had read the scope before the
    // change could still hold 0.
    EXPECT_EQ(room->currentHeartChartTimeScope(), 3);
    EXPECT_EQ(profile()->selectedTimeScopeController()->selectedTimeScope(), 3);
    EXPECT_EQ(navigation_->topViewController(), room);
}

TEST_F(HealthDataRootTest, RestoringPushesTheSavedCategoryUnanimated) {
    show();
    auto next = root_->applyTransitionActivity(
        base::Value::dictionary({{VLHealthPushCategoryActivityKey, int64_t{11}}}));
    auto room =
        std::dynamic_pointer_cast<VLHeartRoomViewController>(navigation_->topViewController());
    ASSERT_TRUE(room);
    EXPECT_FALSE(navigation_->isTransitioning()) << "unanimated";
    // The returned responder is the pushed room itself, so the rest of a restore can be handed on
    // to it.
    EXPECT_EQ(std::dynamic_pointer_cast<VLUserActivityResponder>(room), next);
    // Back to the root, or the checks below that nothing was pushed would find the room on top.
    navigation_->popToRootViewControllerAnimated(false);
    settle();

    const auto empty = VLEmptyUserActivityResponder::emptyUserActivityResponder();
    // No key, a foreign key and an unknown category: each must give the shared empty responder and
    // leave the stack alone.
    for (const base::Value& activity :
         {base::Value::dictionary(), base::Value::dictionary({{"other", int64_t{11}}}),
          base::Value::dictionary({{VLHealthPushCategoryActivityKey, int64_t{4242}}})}) {
        EXPECT_EQ(root_->applyTransitionActivity(activity), empty);
        EXPECT_EQ(navigation_->topViewController(), root_) << "pushes nothing";
    }

    // The first locator adds an empty step and the second, 11, becomes the same push activity that
    // was applied at the start of this test.
    const auto list = Root::activitiesForLevelLocators({1, 11}, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], base::Value::dictionary());
    EXPECT_EQ(list[1], base::Value::dictionary({{VLHealthPushCategoryActivityKey, int64_t{11}}}));
}

TEST_F(HealthDataRootTest, TheScrollTestPushesTheCategoryAndScrollsItThreeSecondsLater) {
    show();
    root_->testScrollPerformanceWithTestName(
        "scroll", 100000, 30,
        base::Value::dictionary({{PVScrollPerformanceOptionCategoryKey, int64_t{1}}}));
    // Read before any settle, so the push has to happen within the call; just the scrolling is
    // delayed.
    auto category = std::dynamic_pointer_cast<VLHealthDataCategoryViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(category);
    EXPECT_EQ(category->category()->categoryID(), 1);
    // 2.5 seconds stay short of the three-second delay; another 0.6 makes 3.1 and passes it.
    settle(2.5);
    EXPECT_FALSE(category->tableView()->isRunningScrollTest());
    settle(0.6);
    // Either sign will do: a test still running, or an offset that has already moved.
    EXPECT_TRUE(category->tableView()->isRunningScrollTest() ||
                category->tableView()->contentOffset().y != 0)
        << "the category's table scrolls";
}

TEST_F(HealthDataRootTest, TheVideoRowPlaysOrWithoutAnAddressAlertsAndIdles) {
    show();
    root_->playButtonTapped();
    // Checked before anything else runs, so the tap itself must set state 1; it returns to 0 once
    // the player or the alert is up.
    EXPECT_EQ(root_->videoTableViewCell()->state(), 1);
    std::shared_ptr<VLHealthDataCategoryVideoPlayerViewController> player;
    // Advancing the clock on each poll keeps timed work moving. The wait needs both the player on
    // screen and the row back at state 0.
    EXPECT_TRUE(runUntil([&] {
        clock_->advance(0.05);
        player = std::dynamic_pointer_cast<VLHealthDataCategoryVideoPlayerViewController>(
            navigation_->presentedViewController());
        return player && root_->videoTableViewCell()->state() == 0;
    }));
    ASSERT_TRUE(root_->player());
    // Clears the presented screen, so the next wait sees what the second tap presents.
    player->dismissViewControllerAnimated(false);
    settle();

    // A port nothing listens on: no player screen without a video.
    server_.stop();
    root_->playButtonTapped();
    std::shared_ptr<ui::AlertController> alert;
    EXPECT_TRUE(runUntil([&] {
        clock_->advance(0.05);
        // The cast fails for a player screen, so the wait ends only when an alert is presented.
        alert =
            std::dynamic_pointer_cast<ui::AlertController>(navigation_->presentedViewController());
        return alert != nullptr;
    }));
    EXPECT_EQ(root_->videoTableViewCell()->state(), 0);
    EXPECT_EQ(alert->title(), "Video Unavailable");
}

}  // namespace
