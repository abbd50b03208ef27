#pragma once
// A display type's detail page (portrait only): its chart, the favourite
// switch, Show All Data, Data Sources & Access, the unit, the recommended
// apps and the description. It follows the app-wide time scope each time it
// appears and records the scope it applies as a user activity.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLSelectedTimeScopeController.h"
#include "VLUserActivityResponder.h"
#include "ViewControllers/Sources/VLAppSwooshTableViewCell.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"
#include "storepage/SPProductViewController.h"

class VLDashboardChartItem;
class VLInteractiveChartViewController;
class VLProfile;

class VLDisplayTypeDetailViewController : public healthui::PVTableViewController,
                                          public VLUserActivityResponder,
                                          public VLSelectedTimeScopeObserver,
                                          public storepage::SPProductViewControllerDelegate,
                                          public VLAppSwooshTableViewCellDelegate {
  public:
    static constexpr const char* kChartRow = "VLInteractiveChartTableViewCell";
    static constexpr const char* kFavoriteRow = "PVFavoriteSwitchTableViewCell";
    static constexpr const char* kShowAllDataRow = "VLShowAllDataTableViewCell";
    static constexpr const char* kAccessRow = "VLAccessTableViewCell";
    static constexpr const char* kUnitRow = "VLUnitTableViewCell";
    static constexpr const char* kAppsRow = "VLAppSwooshTableViewCell";
    static constexpr const char* kDescriptionRow = "VLDisplayTypeDescriptionTableViewCell";
    static constexpr const char* kTimeScopeActivityKey = "_DetailChangeTimescopeActivityKey";

    VLDisplayTypeDetailViewController(healthui::PVDisplayTypePtr displayType,
                                      healthui::PVDisplayCategoryPtr displayCategory,
                                      std::shared_ptr<VLProfile> profile,
                                      std::optional<base::Date> displayDate);
    ~VLDisplayTypeDetailViewController() override;
    void didCreate() override;
    std::string className() const override { return "VLDisplayTypeDetailViewController"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    std::optional<base::Date> displayDate() const { return displayDate_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::vector<std::vector<std::string>>& sections() const { return sections_; }
    // The scope the page applied last (its time-span control's).
    int64_t appliedTimeScope() const { return appliedTimeScope_; }
    // The chart of the first row (for the activity summary its own chart).
    const std::shared_ptr<VLInteractiveChartViewController>& interactiveChartViewController()
        const {
        return chart_;
    }
    const gfx::Font& bodyFont();

    bool shouldShowUnitsRow() const;
    bool canSelectUnitsRow() const;
    bool shouldShowAppsRow() const;
    std::string selectedUnitCellText() const;
    // Inserts or removes the recommended apps' section as the store data and
    // the device's restrictions now say.
    void updateAppsSectionIfNecessary();
    void displayAppWithStoreID(const std::string& storeIdentifier);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override {
        return static_cast<int64_t>(sections_.size());
    }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double estimatedHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;
    // VLSelectedTimeScopeObserver:
    void timeScopeControllerDidUpdateSelectedTimeScope(
        VLSelectedTimeScopeController& controller) override;
    // storepage::SPProductViewControllerDelegate:
    void productViewControllerDidFinish(storepage::SPProductViewController& controller) override;
    // VLAppSwooshTableViewCellDelegate:
    void appsCell(VLAppSwooshTableViewCell& cell, int64_t storeID) override;

  protected:
    const std::string& rowIdentifier(const ui::IndexPath& indexPath) const;
    // Puts a section of rows at the index (at the end when past it).
    void insertSection(size_t index, std::vector<std::string> rows);

  private:
    void setupObservers();
    void calculateSections();
    void changeTimeScope(int64_t timeScope);
    void updateActivityForTimeScope(std::optional<int64_t> timeScope);
    std::shared_ptr<ui::TableViewCell> makeCell(const std::string& identifier);

    healthui::PVDisplayTypePtr displayType_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    std::shared_ptr<VLProfile> profile_;
    std::optional<base::Date> displayDate_;
    std::shared_ptr<VLDashboardChartItem> chartItem_;
    std::shared_ptr<VLInteractiveChartViewController> chart_;
    int64_t offeredTimeScope(int64_t scope) const;
    std::vector<health::PVUnit> availableUnits_;
    std::vector<std::vector<std::string>> sections_;
    int64_t appliedTimeScope_ = 3;  // the time-span control starts at day
    std::optional<gfx::Font> bodyFont_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
    std::shared_ptr<storepage::SPProductViewController> storePageViewController_;
};

// The screen a display type opens to: the sleep room, the workouts page,
// the long-beats overview or the detail page.
std::shared_ptr<ui::ViewController> vl_detailViewControllerWithProfile(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    std::optional<base::Date> displayDate);
