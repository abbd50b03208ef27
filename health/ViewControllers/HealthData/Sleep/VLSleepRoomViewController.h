/*
 * Ties a table, an interactive sleep chart and that chart's data source into one screen, and
 * receives the callbacks of all its parts itself. Table requests come in as index paths, while the
 * rest of the interface speaks in section and row types, so position and type must be kept apart.
 * The chart reports zooms, visible ranges and new data, and the last state heard is kept in one
 * value that callers can read. Favourites travel both ways: the switch cell reports the user's
 * flip, and the favourites controller reports its own updates.
 */
#pragma once
// The sleep-analysis detail screen: a grouped table of the room's sleep chart
// (opening on bedtime regularity), the favourite switch, show all data, data
// sources and access, and a description. At the day scope the chart's x axis
// and touches freeze and the panel of the nights in view shows under it.
// The context strip's row and switching are kept but not in the table.
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartViewObserver.h"
#include "InteractiveCharts/VLSleepChartViewController.h"
#include "VLFavoriteDisplayTypesController.h"
#include "VLUserActivityResponder.h"
#include "ViewControllers/HealthData/Sleep/VLSleepRoomDataSource.h"
#include "ViewControllers/HealthData/Sleep/VLSleepRoomViewControllerState.h"
#include "base/AttributedString.h"
#include "base/Date.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeContextTableViewCell.h"
#include "healthui/PVSwitchTableViewCell.h"
#include "healthui/PVTableViewController.h"
#include "ui/controllers/ViewController.h"

// Forward declarations are enough here because both types are used only through shared_ptr. Code
// that calls into the result of profile() has to include the full header itself.
class VLProfile;
class VLSourceOrderController;

class VLSleepRoomViewController : public healthui::PVTableViewController,
                                  public VLInteractiveChartViewObserver,
                                  public healthui::PVDisplayTypeContextTableViewCellDelegate,
                                  public VLFavoriteDisplayTypesControllerObserver,
                                  public healthui::PVSwitchTableViewCellDelegate,
                                  public VLUserActivityResponder {
  public:
    // These are kinds of section, not table positions. If sectionTypes_ held {0, 2}, table section
    // 1 would be SectionDescription and table section 2 would already be past the end. The enum is
    // unscoped so that its values convert to the int64_t used in the signatures and fields without
    // a cast.
    enum Section : int64_t { SectionChart = 0, SectionActions = 1, SectionDescription = 2 };
    // The largest int64_t cannot collide with a Section value, so a caller may compare the result
    // directly without a range check first.
    static constexpr int64_t kNoSection = std::numeric_limits<int64_t>::max();
    enum RowType : int64_t {
        RowChart = 0,
        RowDescription = 1,
        RowShowAllData = 2,
        RowFavoriteSwitch = 3,
        RowDataSources = 4,
        RowContext = 5,
        RowTitle = 6,
        RowTallTitle = 7,
        RowError = 8,
    };
    // Makes the data sources and access page (display type, its category,
    // source order, profile): the app's page unless a test sets another;
    // none brings the app's page back.
    using DataSourcesPageFactory = std::function<std::shared_ptr<ui::ViewController>(
        const healthui::PVDisplayTypePtr&,
        const healthui::PVDisplayCategoryPtr&,
        const std::shared_ptr<VLSourceOrderController>&,
        const std::shared_ptr<VLProfile>&)>;
    // The factory is static, so it serves each controller in the process and outlives the one it
    // was set for. A test that sets one should pass an empty function when it ends, or later tests
    // get its page.
    static void setDataSourcesPageFactory(DataSourcesPageFactory factory);

    // Takes a list of display types, but the object has a field for just one, the one
    // displayType() returns; no field keeps the list itself.
    VLSleepRoomViewController(std::vector<healthui::PVDisplayTypePtr> displayTypes,
                              std::shared_ptr<VLProfile> profile,
                              std::optional<base::Date> displayDate,
                              std::string title,
                              healthui::PVDisplayCategoryPtr category);
    // Work that needs a shared pointer to this object belongs here or later, since
    // shared_from_this throws while the constructor is still running.
    void didCreate() override;
    ~VLSleepRoomViewController() override;
    std::string className() const override { return "VLSleepRoomViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::shared_ptr<VLSleepChartViewController>& interactiveChartViewController() const {
        return chart_;
    }
    const std::shared_ptr<VLSleepRoomDataSource>& sleepRoomDataSource() const { return model_; }
    // Hands out a reference to the live field. Copy it before an event if you want to compare old
    // with new, because the reference shows the replacement afterwards.
    const VLSleepRoomViewControllerState& state() const { return state_; }
    uint64_t selectedContextIndex() const { return selectedContextIndex_; }
    const std::vector<int64_t>& sectionTypes() const { return sectionTypes_; }

    // The section type of a table section; kNoSection past the end.
    int64_t sectionForTableViewSection(int64_t section) const;
    // The result is optional because a row type need not be in the table, as with RowContext;
    // check it before using the path to reload or scroll.
    std::optional<ui::IndexPath> indexPathForRowType(int64_t rowType) const;
    static std::optional<std::string> reuseIdentifierForRowType(int64_t rowType);
    base::AttributedString sleepRoomDescription() const;
    // Unlike the getters above this is not const, so it cannot be called from const methods such
    // as sleepRoomDescription.
    const std::shared_ptr<healthui::PVDisplayTypeContextTableViewCell>& contextCell();

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate:
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int64_t section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLInteractiveChartViewObserver:
    void didUpdateFromDateZoom(int64_t fromZoom,
                               int64_t toZoom,
                               const healthui::PVDateRange& newVisibleRange) override;
    void didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                    int64_t changeContext) override;
    void newDataArrivedWithValueRange(const healthui::PVDateRange& range) override;

    // healthui::PVDisplayTypeContextTableViewCellDelegate:
    void contextCellDidSelectItemAtIndex(healthui::PVDisplayTypeContextTableViewCell& cell,
                                         int64_t index) override;
    // VLFavoriteDisplayTypesControllerObserver:
    void favoriteDisplayTypesControllerDidUpdate(
        VLFavoriteDisplayTypesController& controller) override;
    // healthui::PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(healthui::PVSwitchTableViewCell& cell, bool value) override;
    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override;

  private:
    void setupRowsInUse();
    void setupInteractiveChartController();
    int64_t rowTypeAtIndexPath(const ui::IndexPath& indexPath) const;
    // Takes only the row type, so what is built here can serve whichever position shows that type.
    // What depends on the position belongs in configureCell, which gets the index path.
    std::shared_ptr<ui::TableViewCell> makeCellForRowType(int64_t rowType);
    void configureCell(ui::TableViewCell& cell, const ui::IndexPath& indexPath);
    std::shared_ptr<ui::TableViewCell> chartCell();
    std::shared_ptr<ui::ViewController> showAllDataViewController() const;
    void showAddDataViewController();
    // No field caches the answer, so there is no local copy to keep in step when the favourites
    // change elsewhere.
    bool isDisplayTypeFavorited() const;
    void updateContextualViews();
    // No field holds the view that is passed in; detailHeight_ is the only trace of the panel
    // among this class's own fields.
    void setChartDetailView(std::shared_ptr<ui::View> view);
    void pushWithoutLargeTitle(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<VLProfile> profile_;
    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLSleepChartViewController> chart_;
    std::shared_ptr<VLSleepRoomDataSource> model_;
    // Const methods have to look up with find or at: operator[] does not compile there, and
    // elsewhere it would add an empty row list for an unknown key such as kNoSection.
    std::map<int64_t, std::vector<int64_t>> rowsForSection_;
    std::vector<int64_t> sectionTypes_;
    std::shared_ptr<healthui::PVDisplayTypeContextTableViewCell> contextCell_;
    healthui::PVDisplayCategoryPtr category_;
    // An index, not a context type: it starts at 0 while state_.contextType starts at 1, so one
    // must not be used in place of the other.
    uint64_t selectedContextIndex_ = 0;
    std::optional<base::Date> displayDate_;
    // Before the chart reports a range, this compares unequal even to itself, so an equality test
    // cannot show that nothing has changed.
    VLSleepRoomViewControllerState state_;
    std::string title_;
    double detailHeight_ = 0;
};
