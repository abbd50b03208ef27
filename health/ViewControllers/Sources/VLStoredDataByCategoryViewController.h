#pragma once
// Which kinds of health data one owner (an app, this device, the watch, gym
// equipment) stored, grouped by display category: a row per display type
// opens the show-all list restricted to the owner, and a last row deletes
// all of it after a confirmation. Abstract: the owner screens say whose data
// it is and how it is deleted. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Sources/VLStoredDataCategory.h"
#include "base/ObserverToken.h"
#include "gfx/Font.h"
#include "health/PVObjectType.h"
#include "health/PVPredicate.h"
#include "healthui/PVTableViewController.h"

class VLProfile;
class VLStoredDataCategoryTableViewCell;

namespace ui {
class NavigationController;
}

class VLStoredDataByCategoryViewController : public healthui::PVTableViewController {
  public:
    static constexpr const char* kDeleteAllCellIdentifier =
        "VLStoredDataByCategoryTableViewDeleteAllCell";
    static constexpr const char* kEmptyCellIdentifier = "VLStoredDataByCategoryTableViewEmptyCell";
    static constexpr const char* kWaitingCellIdentifier =
        "VLStoredDataByCategoryTableViewWaitingCellIdentifier";

    explicit VLStoredDataByCategoryViewController(
        ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    void didCreate() override;

    std::string className() const override { return "VLStoredDataByCategoryViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }
    // None until the query answers.
    const std::optional<std::vector<health::PVObjectTypePtr>>& capturedSampleTypes() const {
        return capturedSampleTypes_;
    }
    const std::vector<VLStoredDataCategory>& savedCategories() const { return savedCategories_; }
    bool queryReturned() const { return queryReturned_; }
    const gfx::Font& bodyFont();

    // The owner's part.
    virtual health::PVPredicate storedDataPredicate() const = 0;
    virtual std::string storedDataDisplayName() const = 0;
    virtual bool shouldShowDeleteAllDataButton() const = 0;
    virtual void deleteAllStoredData() = 0;

    void handleSamplesQueryResults(std::vector<health::PVObjectTypePtr> types);
    // The catalogue's categories that list a captured type, each with those types.
    std::vector<VLStoredDataCategory> reduceCategoriesForCapturedSampleTypes(
        const std::vector<health::PVObjectTypePtr>& types) const;
    void selectSourceStoredDataTableViewCell(const VLStoredDataCategoryTableViewCell& cell);
    void presentDeleteConfirmation();

    // ui::ViewController:
    void viewDidLoad() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;

    // ui::TableViewDelegate:
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  protected:
    // Logs nothing itself: hops to the main queue and shows that the deletion
    // failed, from whatever screen the navigation now shows on top.
    static void presentDeletionFailure(std::weak_ptr<ui::NavigationController> navigation,
                                       std::string displayName);
    // The navigation the screen was popped from, kept for the failure alert.
    const std::weak_ptr<ui::NavigationController>& deletionNavigation() const {
        return deletionNavigation_;
    }

  private:
    bool deleteAllSection(int64_t section) const;

    std::shared_ptr<VLProfile> profile_;
    std::optional<std::vector<health::PVObjectTypePtr>> capturedSampleTypes_;
    std::vector<VLStoredDataCategory> savedCategories_;
    bool queryReturned_ = false;
    std::optional<gfx::Font> bodyFont_;
    std::shared_ptr<base::ObserverToken> namesObserver_;
    std::weak_ptr<ui::NavigationController> deletionNavigation_;
};
