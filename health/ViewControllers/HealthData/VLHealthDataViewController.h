#pragma once
// The Health Data tab's root: a grouped table of the top-level categories as
// a grid of tiles, the other categories by name and a row that plays the
// introduction video. A search field under the title replaces the table by
// the display types whose names (first) or keywords match every typed word.
// Choosing a category pushes its screen and records the transition; a
// restored transition pushes the saved category again (an unknown one pushes
// nothing and yields the empty responder). Lives as long as the tab bar;
// main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "ViewControllers/HealthData/VLHealthDataTopLevelCategoryTableViewCell.h"
#include "base/Date.h"
#include "base/ObserverToken.h"
#include "base/URL.h"
#include "base/Value.h"
#include "gfx/Font.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTabBarTapObserver.h"
#include "healthui/PVTableViewController.h"
#include "ui/controllers/SearchController.h"

class VLProfile;
class VLHealthDataVideoTableViewCell;
namespace media {
class Player;
}

inline constexpr const char* VLHealthPushCategoryActivityKey = "_HealthPushCategoryActivityKey";
// The scroll test's option: the identifier of the category whose screen scrolls.
inline constexpr const char* PVScrollPerformanceOptionCategoryKey =
    "PVScrollPerformanceOptionCategoryKey";

class VLHealthDataViewController : public healthui::PVTableViewController,
                                   public ui::SearchResultsUpdating,
                                   public ui::SearchControllerDelegate,
                                   public VLHealthDataTopLevelCategoryTableViewCellDelegate,
                                   public healthui::PVTabBarTapObserver,
                                   public VLUserActivityResponder {
  public:
    enum Section : int64_t { kGridSection = 0, kCategorySection = 1, kVideoSection = 2 };
    // How long the scroll test waits after pushing the category (seconds).
    static constexpr double ScrollTestDelay = 3;

    explicit VLHealthDataViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLHealthDataViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }

    // The tiles' categories and the other categories (by name, without 7),
    // computed once per process.
    const std::vector<healthui::PVDisplayCategoryPtr>& topLevelCategories() const;
    const std::vector<healthui::PVDisplayCategoryPtr>& secondaryCategories() const;

    // The search: the lower-cased, trimmed text and its hits in result order.
    const std::string& searchString() const { return searchString_; }
    const std::vector<healthui::PVDisplayTypePtr>& searchResults() const { return searchResults_; }
    const std::shared_ptr<ui::SearchController>& searchController() const {
        return searchController_;
    }
    // The hits of a search text among the catalogue's types: name hits, then
    // keyword-only hits, each in catalogue order.
    static std::vector<healthui::PVDisplayTypePtr> displayTypesMatchingSearchString(
        const std::string& searchString,
        const std::vector<healthui::PVDisplayTypePtr>& displayTypes);

    // When set, category screens pushed from here list only types that allow
    // manual entry.
    const std::optional<base::Date>& initialStartDate() const { return initialStartDate_; }
    void setInitialStartDate(std::optional<base::Date> date) { initialStartDate_ = date; }
    gfx::Font bodyFont();
    void setBodyFont(std::optional<gfx::Font> font) { bodyFont_ = std::move(font); }

    // The screen for a category: the heart room (after setting the day
    // scope), else the category screen.
    std::shared_ptr<ui::ViewController> viewControllerForCategory(
        const healthui::PVDisplayCategoryPtr& category,
        std::vector<healthui::PVDisplayTypePtr> displayTypes,
        const std::string& title);
    // Pushes the category's screen and records the transition; nullptr
    // without a navigation controller.
    std::shared_ptr<ui::ViewController> pushDisplayCategoryViewControllerForDisplayCategory(
        const healthui::PVDisplayCategoryPtr& category,
        bool animated);

    // Plays the introduction video.
    void playButtonTapped();
    const std::shared_ptr<media::Player>& player() const { return player_; }
    std::shared_ptr<VLHealthDataVideoTableViewCell> videoTableViewCell();

    // {} then {"_HealthPushCategoryActivityKey": L[start]}, then the category's segment.
    static std::vector<base::Value> activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                               size_t start);

    // Pushes the options' category and scrolls its table ScrollTestDelay later.
    void testScrollPerformanceWithTestName(const std::string& testName,
                                           int32_t iterations,
                                           int32_t delta,
                                           const base::Value& options);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, int64_t section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView,
                         ui::TableViewCell& cell,
                         const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // ui::SearchResultsUpdating:
    void updateSearchResultsForSearchController(ui::SearchController& searchController) override;
    // ui::SearchControllerDelegate:
    void willDismissSearchController(ui::SearchController& searchController) override;
    // VLHealthDataTopLevelCategoryTableViewCellDelegate:
    void topLevelCategoryCell(VLHealthDataTopLevelCategoryTableViewCell& cell,
                              const healthui::PVDisplayCategoryPtr& category) override;
    // healthui::PVTabBarTapObserver:
    void didChangeToAnotherTab() override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  private:
    std::shared_ptr<ui::ViewController> pushCategory(const healthui::PVDisplayCategoryPtr& category,
                                                     bool animated,
                                                     bool recordActivity);
    std::shared_ptr<ui::TableViewCell> searchResultCell(ui::TableView& tableView,
                                                        const healthui::PVDisplayTypePtr& type);
    void openSearchResult(const healthui::PVDisplayTypePtr& displayType);
    void videoAddressArrived(const std::optional<base::URL>& address);

    std::shared_ptr<VLProfile> profile_;
    std::string searchString_;
    std::vector<healthui::PVDisplayTypePtr> searchResults_;
    gfx::Color healthKeyColor_;
    std::shared_ptr<VLHealthDataTopLevelCategoryTableViewCell> topLevelCategoryCell_;
    std::shared_ptr<VLHealthDataVideoTableViewCell> videoTableViewCell_;
    std::shared_ptr<media::Player> player_;
    std::optional<base::Date> initialStartDate_;
    std::optional<gfx::Font> bodyFont_;
    std::shared_ptr<ui::SearchController> searchController_;
    std::vector<std::shared_ptr<base::ObserverToken>> notificationTokens_;
};
