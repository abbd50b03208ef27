#pragma once
// The screen of one health-data category: every display type of the category
// as a row, grouped by how recent its latest sample is (favourites, today,
// this week, this month, this year, older, no data), around them the
// category's introduction video, a chart section for subclasses and the
// recommended apps. Section titles are rows. A change of the day moves rows
// with animated inserts and deletes; a tap sets the app-wide time scope and
// pushes the type's screen. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include "ViewControllers/Sources/VLAppSwooshTableViewCell.h"
#include "storepage/SPProductViewController.h"

#include "VLFavoriteDisplayTypesController.h"
#include "VLSampleTypeDateRangeController.h"
#include "VLUserActivityResponder.h"
#include "ViewControllers/Calendar/VLTodayMonthViewController.h"
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"
#include "base/ObserverToken.h"
#include "health/PVActivitySummary.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVSummary.h"
#include "healthui/PVCurrentTimeView.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"
#include "media/MediaTime.h"

class VLProfile;
class VLDashboardChartItem;
class VLHealthDataCategoryVideoDataProvider;
class VLHealthDataCategoryVideoTableViewCell;
namespace healthui {
class PVNavigationController;
class PVProfileBarButtonItem;
}  // namespace healthui
namespace media {
class Player;
}

inline constexpr const char* VLDisplayCategoryPushDataActivityKey =
    "_DisplayCategoryPushDataActivityKey";

class VLHealthDataCategoryViewController : public healthui::PVTableViewController,
                                           public VLUserActivityResponder,
                                           public healthui::PVDateCacheObserver,
                                           public VLFavoriteDisplayTypesControllerObserver,
                                           public VLSampleTypeDateRangeControllerObserver,
                                           public VLCurrentValueTableViewCellDelegate,
                                           public VLAppSwooshTableViewCellDelegate,
                                           public storepage::SPProductViewControllerDelegate,
                                           public healthui::PVCurrentTimeViewDelegate,
                                           public VLTodayMonthViewControllerDelegate {
  public:
    // Category detail sections; the table lists those of categoryDetailSectionTypes().
    enum Section : int64_t {
        kChart = 0,
        kInfo = 1,
        kFavorites = 2,
        kToday = 3,
        kThisWeek = 4,
        kThisMonth = 5,
        kThisYear = 6,
        kOlder = 7,
        kApps = 8,
        kNoData = 9,
        kHidden = 10,
    };
    // Row kinds (5 is not used).
    enum RowKind : uint64_t {
        kTitleRow = 0,
        kTallTitleRow = 1,
        kChartRow = 2,
        kVideoRow = 3,
        kActivityRow = 4,
        kCurrentValueRow = 6,
        kAppsRow = 7,
        kNoDataRow = 8,
    };
    static constexpr int64_t kNotFound = INT64_MAX;

    // Sorts the types by name (localised, case-insensitive).
    VLHealthDataCategoryViewController(std::vector<healthui::PVDisplayTypePtr> displayTypes,
                                       std::shared_ptr<VLProfile> profile,
                                       std::optional<std::string> title,
                                       healthui::PVDisplayCategoryPtr category);
    void didCreate() override;
    ~VLHealthDataCategoryViewController() override;

    std::string className() const override { return "VLHealthDataCategoryViewController"; }

    const std::vector<healthui::PVDisplayTypePtr>& displayTypes() const { return displayTypes_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const healthui::PVDisplayCategoryPtr& category() const { return category_; }
    const std::shared_ptr<ui::ViewController>& contextChartViewController() const {
        return contextChartViewController_;
    }
    void setContextChartViewController(std::shared_ptr<ui::ViewController> controller) {
        contextChartViewController_ = std::move(controller);
    }

    // {} then {"_DisplayCategoryPushDataActivityKey": L[start]}.
    static std::vector<base::Value> activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                               size_t start);

    // The model, for tests and subclasses.
    const std::vector<int64_t>& categoryDetailSectionTypes() const { return sectionTypes_; }
    const std::vector<healthui::PVDisplayTypePtr>& unitsInSection(int64_t section) const;
    std::vector<uint64_t> rowsInSection(int64_t section) const;
    int64_t categoryDetailSectionForTableViewSection(int64_t tableSection) const;
    int64_t tableViewSectionForCategoryDetailSection(int64_t section) const;
    bool firstTimeExperienceCompleted() const { return firstTimeExperienceCompleted_; }
    const std::shared_ptr<media::Player>& player() const { return player_; }
    bool hasPlayerObserver() const { return playerObserver_ != nullptr; }
    std::optional<base::Date> latestActivitySummaryDate() const {
        return latestActivitySummaryDate_;
    }
    const std::shared_ptr<health::PVActivitySummaryQuery>& activitySummaryQuery() const {
        return activitySummaryQuery_;
    }
    std::shared_ptr<VLHealthDataCategoryVideoTableViewCell> videoCell();

    // Recomputes the sections of every type (animated: row and section moves).
    void setupSummariesAnimated(bool animated);
    // Plays the introduction video (the video cell's play button).
    void beginVideoPlayback();
    // Inserts or removes the chart section after _shouldShowChartSection changed.
    virtual void showChartRowIfNecessary();
    // Whether the chart section is in the table now.
    bool isShowingChartSection() const { return !rowsInSection(kChart).empty(); }
    // The time scope a unit row of the section opens its type's screen with.
    int64_t detailTimeScopeForCategorySection(int64_t section,
                                              const healthui::PVDisplayTypePtr& displayType) const;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Under a health navigation controller the screen shows its profile item.
    void willMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double estimatedHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, int64_t section) override;
    void willDisplayCell(ui::TableView& tableView,
                         ui::TableViewCell& cell,
                         const ui::IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;
    // VLFavoriteDisplayTypesControllerObserver:
    void favoriteDisplayTypesControllerDidUpdate(VLFavoriteDisplayTypesController&) override;
    // VLSampleTypeDateRangeControllerObserver:
    void sampleTypeDateRangeControllerDidUpdateDateRanges(
        VLSampleTypeDateRangeController& controller,
        const std::map<int64_t, healthui::PVDateRange>& dateRanges) override;
    // VLCurrentValueTableViewCellDelegate:
    void updateHeight(double height, VLCurrentValueTableViewCell& cell) override;
    // VLAppSwooshTableViewCellDelegate:
    void appsCell(VLAppSwooshTableViewCell& cell, int64_t storeID) override;
    // storepage::SPProductViewControllerDelegate:
    void productViewControllerDidFinish(storepage::SPProductViewController& controller) override;
    // healthui::PVCurrentTimeViewDelegate (the screen shows no current-time
    // view of its own; one whose delegate it is opens the month calendar):
    void currentTimeViewDidTapOnDateSelector(healthui::PVCurrentTimeView& view) override;
    void currentTimeViewDidTapOnPreviousTimeButton(healthui::PVCurrentTimeView&) override {}
    void currentTimeViewDidTapOnNextTimeButton(healthui::PVCurrentTimeView&) override {}
    // VLTodayMonthViewControllerDelegate:
    void monthViewControllerDidSelectDate(VLTodayMonthViewController& picker,
                                          base::Date date) override;
    void didTapBackButtonForMonthViewController(VLTodayMonthViewController&) override {}
    // The day the month calendar opens on: now at creation, then the last day picked.
    base::Date selectedDate() const { return selectedDate_; }
    // The navigation controller of the month calendar last presented.
    const std::shared_ptr<healthui::PVNavigationController>& monthNavigationController() const {
        return monthNavController_;
    }
    // The recommended-apps cell, once made.
    const std::shared_ptr<VLAppSwooshTableViewCell>& recommendedAppsCell() const {
        return swooshCell_;
    }

  protected:
    // Whether the chart section (0) is listed; never in this class.
    virtual bool shouldShowChartSection() const { return false; }
    // The chart row's height: the context chart's own, else automatic.
    virtual double chartRowHeight() const;
    // Pushes the display type's screen at a date (never a large title) and
    // records the push.
    std::shared_ptr<ui::ViewController> pushControllerForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        std::optional<base::Date> displayDate,
        bool animated);

  private:
    using SummaryMap = std::map<int64_t, health::PVSummaryPtr>;
    using Units = std::vector<healthui::PVDisplayTypePtr>;

    void setupFirstTimeExperience();
    void setupDefaultUnitSections();
    void setupRowsInUse();
    void setupObservers();
    void setupDashboardChartItems();
    void setupActivitySummaryQueryWithCompletion(std::function<void()> completion);
    std::optional<base::Date> activityReferenceDate() const;

    bool isActivityCategory() const;
    bool isHeartCategory() const;
    bool shouldShowInfoSection() const;
    bool shouldShowAppsSection() const;
    void loadStoreData();
    void showAppsRowIfNecessary(const base::Notification& notification);
    std::shared_ptr<VLAppSwooshTableViewCell> appSwooshCell();
    void displayAppWithStoreID(int64_t storeID);
    bool isActivitySummaryCode(int64_t typeCode) const;

    std::vector<health::PVSummaryPtr> createSummariesFromDisplayTypes() const;
    void updateTableViewFromSummaries(const std::vector<health::PVSummaryPtr>& summaries,
                                      bool animated);
    void filterSummariesIntoSections(const SummaryMap& summaries, bool animated);
    void updateLatestSummariesWithNewSummaries(const SummaryMap& summaries);
    std::set<healthui::PVDisplayTypePtr> favoritedDisplayTypesSetForCurrentCategory() const;
    int64_t targetSectionForSummary(const health::PVSummary& summary) const;
    ui::IndexPath currentIndexPathForTypeCode(int64_t typeCode) const;
    std::vector<health::PVSummaryPtr> latestSummariesInOrder(bool forDeletion) const;
    std::vector<ui::IndexPath> tableViewIndexPathsToDeleteFromLatestSummaries();
    std::vector<ui::IndexPath> modelIndexPathsToAddFromLatestSummaries();
    std::map<int64_t, size_t> rowCountPerSection() const;
    std::map<int64_t, int64_t> tableViewSectionsFromCategoryDetailSections() const;

    std::shared_ptr<ui::TableViewCell> makeCellForIndexPath(const ui::IndexPath& indexPath);
    void configureCell(ui::TableViewCell& cell, const ui::IndexPath& indexPath);
    std::optional<uint64_t> rowKindAt(const ui::IndexPath& indexPath) const;
    // The display type a unit row shows; none for titles and other rows.
    healthui::PVDisplayTypePtr unitAt(const ui::IndexPath& indexPath) const;
    void showProfileItemOf(healthui::PVNavigationController& navigation);
    std::optional<std::string> reuseIdentifierForIndexPath(const ui::IndexPath& indexPath) const;
    bool isVideoCellAtIndexPath(const ui::IndexPath& indexPath) const;
    std::string titleForSection(int64_t section) const;

    std::shared_ptr<ui::ViewController> pushControllerForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        bool animated);
    void stopVideoObserver();
    void userCompletedVideo();
    media::MediaTime videoThreshold() const;

    std::shared_ptr<VLProfile> profile_;
    std::vector<healthui::PVDisplayTypePtr> displayTypes_;
    healthui::PVDisplayCategoryPtr category_;
    std::shared_ptr<ui::ViewController> contextChartViewController_;

    std::map<int64_t, std::shared_ptr<VLDashboardChartItem>> dashboardChartItems_;
    bool dashboardChartItemsMade_ = false;
    std::map<int64_t, Units> unitsInSections_;
    std::map<int64_t, healthui::PVDisplayTypePtr> displayTypesByTypeCodes_;
    SummaryMap latestSummaries_;
    std::map<int64_t, std::vector<uint64_t>> rowsForSection_;
    std::vector<int64_t> sectionTypes_;
    bool firstTimeExperienceCompleted_ = false;
    bool showingVideoCell_ = false;
    std::shared_ptr<VLHealthDataCategoryVideoDataProvider> videoDataProvider_;
    std::shared_ptr<health::PVActivitySummaryQuery> activitySummaryQuery_;
    health::PVActivitySummaryPtr activitySummary_;
    std::optional<base::Date> latestActivitySummaryDate_;

    std::shared_ptr<healthui::PVNavigationController> monthNavController_;
    base::Date selectedDate_;
    // Heights current-value cells asked for, by display type; kept across row moves.
    std::map<int64_t, double> currentValueRowHeights_;
    std::weak_ptr<healthui::PVProfileBarButtonItem> profileItem_;
    std::shared_ptr<VLHealthDataCategoryVideoTableViewCell> videoCell_;
    std::shared_ptr<media::Player> player_;
    std::shared_ptr<void> playerObserver_;
    std::vector<std::shared_ptr<base::ObserverToken>> notificationTokens_;
    std::shared_ptr<VLAppSwooshTableViewCell> swooshCell_;
    std::shared_ptr<storepage::SPProductViewController> storePageViewController_;
};
