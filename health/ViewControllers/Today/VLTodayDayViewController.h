/*
 * A table view controller that answers its own table's data source and delegate calls from
 * sections and items kept as members. Results from its two queries come in through private
 * callbacks that carry the Load they were started for, so a late result can be told from one of
 * the present load. The section order, the types in each section and the item of each type live in
 * separate containers, joined by section identifier and display type, and have to be kept in
 * agreement. Favourites and cell heights reach it through the two observer and delegate interfaces
 * it implements.
 */
#pragma once
// One day of the Today tab: the display types with data that day as value
// cards, favourites first, the others by health category under headers, and
// the day's activity rings; a spinner while the day loads and the empty-day
// view when it has nothing. The latest-summaries and activity-summary
// queries keep the day live until it is pointed at another day.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLFavoriteDisplayTypesController.h"
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"
#include "ViewControllers/Today/VLDashboardSummaryItem.h"
#include "base/Date.h"
#include "base/ObserverToken.h"
#include "health/PVActivitySummary.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVLatestSummariesQuery.h"
#include "healthui/PVTableViewController.h"
#include "ui/views/ActivityIndicatorView.h"

// Incomplete types are enough here, as the header uses these through shared_ptr and references.
// The controller itself is named early because the delegate's method below takes a reference to
// it.
class VLProfile;
class VLTodayDayNoContentView;
class VLTodayDayViewController;

class VLTodayDayViewControllerDelegate {
  public:
    virtual ~VLTodayDayViewControllerDelegate() = default;
    // The controller passes itself along, so one delegate can serve the controllers of several
    // days and tell them apart.
    virtual void dayViewController(VLTodayDayViewController& controller,
                                   const healthui::PVDisplayTypePtr& displayType) = 0;
};

class VLTodayDayViewController : public healthui::PVTableViewController,
                                 public VLFavoriteDisplayTypesControllerObserver,
                                 public VLCurrentValueTableViewCellDelegate {
  public:
    using SummaryItems =
        std::map<healthui::PVDisplayTypePtr, std::shared_ptr<VLDashboardSummaryItem>>;

    VLTodayDayViewController(std::shared_ptr<VLProfile> profile, base::Date date);
    ~VLTodayDayViewController() override;
    void didCreate() override;

    std::string className() const override { return "VLTodayDayViewController"; }

    base::Date currentDate() const { return currentDate_; }
    // Shows another day (a full reload).
    void setCurrentDate(base::Date date);

    // Held as a weak_ptr: the controller does not keep its delegate alive, so it has to be locked
    // before each use and may be gone by then.
    void setDelegate(std::weak_ptr<VLTodayDayViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The section of a display type: 0 for favourites, else by its category.
    uint64_t sectionIdentifierForDisplayType(const healthui::PVDisplayTypePtr& displayType);
    // Static, so a title depends on the identifier alone and not on the day or its data.
    static std::string titleForSectionIdentifier(uint64_t identifier);

    bool haveQueriesReturned() const { return haveQueriesReturned_; }
    // Identifiers in their order of display. The map below uses the same identifiers as keys but
    // sorts them by number, so it cannot supply this order itself.
    const std::vector<uint64_t>& orderedSectionIDs() const { return orderedSectionIDs_; }
    const std::map<uint64_t, std::vector<healthui::PVDisplayTypePtr>>&
    sectionIDsToOrderedDisplayTypes() const {
        return sectionIDsToOrderedDisplayTypes_;
    }
    // No value is a different state from an empty map: the first means that no items have been
    // set, the second that a set was made and holds nothing.
    const std::optional<SummaryItems>& displayTypesToSummaryItems() const { return items_; }
    const health::PVActivitySummaryPtr& activitySummary() const { return activitySummary_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const {
        return activityIndicator_;
    }
    const std::shared_ptr<VLTodayDayNoContentView>& noContentView() const { return noContentView_; }
    // The optional return keeps a type without a row apart from a type at the first row of the
    // first section.
    std::optional<ui::IndexPath> indexPathForDisplayType(
        const healthui::PVDisplayTypePtr& displayType);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate:
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double estimatedHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLFavoriteDisplayTypesControllerObserver:
    void favoriteDisplayTypesControllerReady(VLFavoriteDisplayTypesController&) override;
    void favoriteDisplayTypesControllerDidUpdate(VLFavoriteDisplayTypesController&) override;
    // VLCurrentValueTableViewCellDelegate:
    void updateHeight(double height, VLCurrentValueTableViewCell& cell) override;

  private:
    // Marks one load. It is passed around by shared_ptr and compared by address, so each load
    // needs an object of its own.
    struct Load;

    void loadData();
    void stopQueries();
    // Compares by pointer. If a callback carries load A while load_ already holds B, the result is
    // false. A null load is never current, even while load_ is null too, because the first test
    // fails.
    bool isCurrent(const std::shared_ptr<Load>& load) const { return load && load == load_; }
    void latestSummariesArrived(const std::shared_ptr<Load>& load,
                                std::vector<health::PVSummaryPtr> summaries,
                                bool fromUpdateHandler);
    void activitySummariesArrived(const std::shared_ptr<Load>& load,
                                  std::vector<health::PVActivitySummaryPtr> summaries,
                                  bool fromUpdateHandler);
    void queriesReturned(const std::shared_ptr<Load>& load);
    // The day's summaries with the activity entry, as a fresh dictionary.
    void rebuildItems();
    // A pointer rather than a reference, so that null can stand for having no earlier items. The
    // map's values are shared_ptr, so an entry taken over from the existing items is the same
    // object and not a copy.
    SummaryItems itemsFromSummaries(const std::vector<health::PVSummaryPtr>& summaries,
                                    const SummaryItems* existing);
    // Returns the activity data in the same type as the elements of latestSummaries_, so both can
    // go through itemsFromSummaries.
    health::PVSummaryPtr activitySummaryEntry() const;
    void computeSections();
    void updateIfFavoritesAndDataAvailable();
    void updateVisibility();
    std::shared_ptr<VLDashboardSummaryItem> itemAtIndexPath(const ui::IndexPath& indexPath) const;
    bool isActivityRow(const ui::IndexPath& indexPath);
    std::string logPrefix() const;

    base::Date currentDate_;
    std::shared_ptr<VLProfile> profile_;
    // Both queries are members so that they can still be reached after the call that created them
    // has returned.
    std::shared_ptr<health::PVLatestSummariesQuery> currentLongRunningQuery_;
    std::shared_ptr<health::PVActivitySummaryQuery> currentActivitySummaryQuery_;
    std::vector<uint64_t> orderedSectionIDs_;
    std::map<uint64_t, std::vector<healthui::PVDisplayTypePtr>> sectionIDsToOrderedDisplayTypes_;
    std::optional<SummaryItems> items_;
    // The summaries are kept next to the items made from them, since rebuildItems takes no
    // arguments and has to work from members.
    std::vector<health::PVSummaryPtr> latestSummaries_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    std::shared_ptr<VLTodayDayNoContentView> noContentView_;
    bool isNoContentViewHidden_ = true;
    std::weak_ptr<VLTodayDayViewControllerDelegate> delegate_;
    bool haveQueriesReturned_ = false;
    health::PVActivitySummaryPtr activitySummary_;
    // Null at first, and then isCurrent is false for whatever load it is given.
    std::shared_ptr<Load> load_;
    // The keys serve only to identify cells. The map does not keep a cell alive, so a key must not
    // be dereferenced.
    std::map<const ui::TableViewCell*, double> heightOverrides_;
    // Declared last and therefore destroyed first, which drops this controller's hold on the
    // tokens while its other members still exist.
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
};
