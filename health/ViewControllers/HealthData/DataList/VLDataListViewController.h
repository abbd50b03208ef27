#pragma once
// The show-all-data list of one display type: whatever its provider hands
// it, newest first, with a spinner while the first content loads (and a
// spinner row while more is coming), an empty state, deletion of a row or of
// everything, and the detail of a row. It knows nothing of queries. A delete
// the store refuses is shown in an alert and the list is fetched again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLDataListViewControllerDataProvider.h"
#include "base/NotificationCenter.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

namespace ui {
class ActivityIndicatorView;
class BarButtonItem;
}  // namespace ui

namespace healthui {
class PVContentUnavailableView;
}

class VLDataListViewController : public healthui::PVTableViewController {
  public:
    static constexpr const char* kQuantityCellIdentifier = "QuantityCell";
    static constexpr const char* kSubtitleCellIdentifier = "VLDataListViewControllerCell";

    VLDataListViewController(healthui::PVDisplayTypePtr displayType,
                             std::shared_ptr<VLProfile> profile,
                             std::shared_ptr<VLDataListViewControllerDataProvider> dataProvider);
    ~VLDataListViewController() override;
    void didCreate() override;
    std::string className() const override { return "VLDataListViewController"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::shared_ptr<VLDataListViewControllerDataProvider>& dataProvider() const {
        return dataProvider_;
    }
    const std::shared_ptr<ui::BarButtonItem>& deleteAllButtonItem() const {
        return deleteAllButtonItem_;
    }
    const std::shared_ptr<healthui::PVContentUnavailableView>& noContentView() const {
        return noContentView_;
    }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

    // The types that delete-all empties: heart-rate variability takes its
    // heartbeat series with it.
    std::vector<health::PVObjectTypePtr> sampleTypesForDeleteAll() const;
    bool dataProviderEnabled() const;
    void deleteAllButtonTapped();

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void setEditing(bool editing, bool animated) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView,
                            ui::TableViewCellEditingStyle editingStyle,
                            const ui::IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    bool shouldShowSpinnerRowInSection(int64_t section) const;
    bool hasSpinnerRowAtIndexPath(const ui::IndexPath& indexPath) const;
    void reloadAllData();
    void startCollecting();
    void deleteRowAtIndexPath(const ui::IndexPath& indexPath, int64_t options);
    void deleteAssociatedSamplesConfirmation(bool plural, std::function<void(int64_t)> deleteBlock);
    void deleteAllWithOptions(int64_t options);
    // A delete the store refused: say so, and show what the store holds.
    void deletionFailed(const std::optional<base::Error>& error);
    std::shared_ptr<ui::TableViewCell> quantityCell(ui::TableView& tableView,
                                                    const VLDataListObject& object);
    std::shared_ptr<gfx::Image> sourceIconForObject(const VLDataListObject& object) const;

    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLDataListViewControllerDataProvider> dataProvider_;
    std::shared_ptr<ui::BarButtonItem> deleteAllButtonItem_;
    int64_t cellStyle_ = 0;
    std::shared_ptr<healthui::PVContentUnavailableView> noContentView_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
    bool failureAlertShown_ = false;
};
