#pragma once
// The data sources and access page of one display type: the apps that may
// read it, a switch each (section 0), and the sources that write it in the
// user's order of priority (section 1), which edit mode reorders and in
// which a tap switches an app off or on as a writer. Outside edit mode a
// source opens the list of its samples. Everything is read from the store
// each time the page appears; a save the store refuses is undone on screen.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ViewControllers/Sources/VLAuthorizationRecord.h"
#include "base/NotificationCenter.h"
#include "health/PVObjectType.h"
#include "health/PVSource.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVSwitchTableViewCell.h"
#include "healthui/PVTableViewController.h"
#include "healthui/PVTitledIconHeaderView.h"

namespace health {
class PVHealthStore;
}
class VLProfile;
class VLSourceOrderController;

class VLDisplayTypeDataSourcesTableViewController : public healthui::PVTableViewController,
                                                    public healthui::PVSwitchTableViewCellDelegate {
  public:
    using Sources = std::vector<health::PVSource>;
    using Records = std::map<health::PVSource, VLAuthorizationRecord>;
    using LoadCompletion =
        std::function<void(Sources ordered, Sources all, Sources readingApps, Records records)>;

    VLDisplayTypeDataSourcesTableViewController(
        healthui::PVDisplayTypePtr displayType,
        healthui::PVDisplayCategoryPtr displayCategory,
        std::shared_ptr<VLSourceOrderController> sourceOrderController,
        std::shared_ptr<VLProfile> profile);
    VLDisplayTypeDataSourcesTableViewController() = delete;
    ~VLDisplayTypeDataSourcesTableViewController() override;
    void didCreate() override;
    std::string className() const override { return "VLDisplayTypeDataSourcesTableViewController"; }

    bool isLoaded() const { return loaded_; }
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const healthui::PVDisplayCategoryPtr& displayCategory() const { return displayCategory_; }
    const Sources& dataProviderSources() const { return dataProviderSources_; }
    const Sources& dataProviderSourcesOrdered() const { return dataProviderSourcesOrdered_; }
    const std::optional<Sources>& preEditSourcesOrdered() const { return preEditSourcesOrdered_; }
    const Sources& sharingSources() const { return sharingSources_; }
    const Records& authorizationRecordsBySource() const { return authorizationRecordsBySource_; }
    const std::set<health::PVSource>& sourcesPendingToggleOn() const {
        return sourcesPendingToggleOn_;
    }
    const std::set<health::PVSource>& sourcesPendingToggleOff() const {
        return sourcesPendingToggleOff_;
    }
    const std::shared_ptr<healthui::PVTitledIconHeaderView>& headerView() const {
        return headerView_;
    }

    // Loads and applies the result (on the main queue, once the store answered).
    void gatherDataAndRefreshUI();
    // The three fetches at once, joined on the main queue.
    void loadDataWithCompletion(LoadCompletion completion);
    // Whether the source writes the type: a pending toggle wins over its
    // record; sources that need no authorization always do.
    bool sourceIsEnabled(const health::PVSource& source) const;
    static std::vector<ui::IndexPath> createIndexPaths(int64_t section,
                                                       int64_t startingRow,
                                                       int64_t count);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(ui::TableView& tableView,
                            const ui::IndexPath& from,
                            const ui::IndexPath& to) override;

    // ui::TableViewDelegate:
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& source,
                                                           const ui::IndexPath& proposed) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // healthui::PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(healthui::PVSwitchTableViewCell& cell, bool value) override;

  private:
    // The store's answers arrive on its queue; these hand them on as they come.
    void fetchUserOrderedDataProvidersForType(const health::PVObjectTypePtr& type,
                                              std::function<void(Sources)> completion);
    void fetchAllDataProvidersForType(const health::PVObjectTypePtr& type,
                                      std::function<void(Sources)> completion);
    void fetchAuthorizationRecordsBySourceForType(const health::PVObjectTypePtr& type,
                                                  std::function<void(Records)> completion);
    void applyLoad(Sources ordered, Sources all, Sources readingApps, Records records);

    void sortDataProviderSources();
    void updateOrderedSources();
    void updateDataProviderSourcesFromArray(const Sources& fresh);
    void updateSharingSourcesFromArray(const Sources& readingApps);

    void willEnableSource(const health::PVSource& source);
    void willDisableSource(const health::PVSource& source);
    void sourceIsEnabledDidChange(const health::PVSource& source);
    // Switches an app on or off as a writer and saves it; a refused save
    // puts the status back.
    void toggleWriter(const health::PVSource& source, bool active);
    void reloadSourceRow(const health::PVSource& source);
    void applyEditingToSharingCell(ui::TableViewCell& cell) const;

    std::shared_ptr<ui::TableViewCell> noneTableViewCell() const;
    // The type the user's order is kept under, read and written alike.
    health::PVObjectTypePtr orderType() const;

    bool loaded_ = false;
    healthui::PVDisplayTypePtr displayType_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    std::shared_ptr<VLSourceOrderController> sourceOrderController_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<health::PVHealthStore> healthStore_;
    Sources dataProviderSources_;
    Sources dataProviderSourcesOrdered_;
    std::optional<Sources> preEditSourcesOrdered_;
    Sources sharingSources_;
    Records authorizationRecordsBySource_;
    std::shared_ptr<healthui::PVTitledIconHeaderView> headerView_;
    std::set<health::PVSource> sourcesPendingToggleOn_;
    std::set<health::PVSource> sourcesPendingToggleOff_;
    std::shared_ptr<base::ObserverToken> becomeActiveObserver_;
};
