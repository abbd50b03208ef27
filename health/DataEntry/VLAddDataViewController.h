#pragma once
// The base of every add-data screen: a grouped table of entry items under a
// bar with Cancel and Add. Add validates the entry (an unusual value is
// confirmed by the user), builds the objects, saves them and closes the
// screen; a refused save keeps the screen open and says why. Subclasses give
// the items per section and the objects to save.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntryItem.h"
#include "VLUserActivityResponder.h"
#include "base/Date.h"
#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVMetadata.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/lists/IndexPath.h"

class VLProfile;

namespace ui {
class BarButtonItem;
}

class VLAddDataViewController : public healthui::PVTableViewController,
                                public VLAddDataManualEntryItemDelegate,
                                public VLUserActivityResponder {
  public:
    using ValidationCompletion = std::function<void(bool valid, std::optional<std::string>)>;

    VLAddDataViewController(healthui::PVDisplayTypePtr displayType,
                            std::shared_ptr<VLProfile> profile,
                            std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
                            std::optional<base::Date> initialStartDate);
    explicit VLAddDataViewController(ui::TableViewStyle) = delete;

    std::string className() const override { return "VLAddDataViewController"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }
    // Stored for the opener; the items start at the current moment.
    const std::optional<base::Date>& initialStartDate() const { return initialStartDate_; }
    void setInitialStartDate(std::optional<base::Date> date) { initialStartDate_ = date; }

    // The Add button's enabled state.
    bool savingEnabled() const;
    void setSavingEnabled(bool enabled);

    void cancelButtonTapped();
    void addButtonTapped();

    // Builds the cell lists again from the items (and reloads the table).
    void reloadManualEntryItems() { reloadManualEntryItemsAndReloadTableView(true); }
    void reloadManualEntryItemsAndReloadTableView(bool reload);

    // --- For subclasses ----------------------------------------------------------------
    // Saves generatePVObjects() through the profile's store.
    virtual void savePVObjectWithCompletion(health::PVHealthStore::Completion completion);
    // Valid, without a message, unless a subclass checks the entry.
    virtual void validateDataWithCompletion(ValidationCompletion completion);
    virtual std::vector<health::PVObjectPtr> generatePVObjects() = 0;
    // PVMetadataKeyWasUserEntered = true.
    virtual health::PVMetadata defaultMetadata() const;
    virtual int64_t numberOfSections() const { return 1; }
    virtual std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) = 0;
    // Takes the focus once the screen has appeared.
    virtual std::shared_ptr<VLAddDataManualEntryItem> defaultEditingItem() { return nullptr; }

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLAddDataManualEntryItemDelegate:
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) override;
    void presentViewController(const std::shared_ptr<ui::ViewController>& viewController,
                               bool animated,
                               std::function<void()> completion) override;

    // VLUserActivityResponder: add-data screens are not restored.
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  protected:
    // This screen as the delegate its items hold weakly.
    std::weak_ptr<VLAddDataManualEntryItemDelegate> weakItemDelegate();

  private:
    void loadTableViewCellsBySectionIfNecessary();
    void showValidationAlertWithErrorString(const std::string& message);
    void dataValidated();
    void saveDidFinish(bool success, const std::optional<base::Error>& error);

    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::optional<base::Date> initialStartDate_;
    std::optional<std::vector<std::vector<std::shared_ptr<ui::TableViewCell>>>>
        tableViewCellsBySection_;
    std::map<ui::IndexPath, std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItems_;
    std::shared_ptr<ui::BarButtonItem> addButton_;
};
