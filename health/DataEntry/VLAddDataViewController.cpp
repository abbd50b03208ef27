/*
 * Runs an add-data form from its items to the saved objects. Items supplied per section are
 * flattened into table cells, with a map from each row back to its item so that taps reach the
 * right one. A tap on Add disables the button, then validation, an optional confirmation, the save
 * and a hop to the main queue follow one another through callbacks. The button stays disabled
 * along that path and is enabled again when the user declines the confirmation or the save fails;
 * success closes the screen.
 */
#include "DataEntry/VLAddDataViewController.h"

#include "VLProfile.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/views/Window.h"

namespace {

constexpr double kEstimatedRowHeight = 44;

std::string tivoranString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

VLAddDataViewController::VLAddDataViewController(
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
    std::optional<base::Date> initialStartDate)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      displayType_(std::move(displayType)),
      profile_(std::move(profile)),
      unitController_(std::move(unitController)),
      initialStartDate_(initialStartDate) {
    // The title below is read through displayType_, and saving goes through profile_, so neither
    // may be null.
    BASE_ASSERT(displayType_ != nullptr);
    BASE_ASSERT(profile_ != nullptr);
    setTitle(displayType_->displayName());
}

// Relies on shared_from_this, so the screen must already be owned by a shared_ptr; a constructor
// is too early to call it.
std::weak_ptr<VLAddDataManualEntryItemDelegate> VLAddDataViewController::weakItemDelegate() {
    return std::dynamic_pointer_cast<VLAddDataViewController>(shared_from_this());
}

void VLAddDataViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(kEstimatedRowHeight);

    // The screen owns the bar buttons and they own these handlers, so a strong pointer in a
    // handler would keep the screen alive for good.
    std::weak_ptr<VLAddDataViewController> weak =
        std::dynamic_pointer_cast<VLAddDataViewController>(shared_from_this());
    auto cancel = std::make_shared<ui::BarButtonItem>(
        tivoranString("CANCEL"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock())
                screen->cancelButtonTapped();
        });
    cancel->setTintColor(healthui::PVHealthKeyColor());
    navigationItem()->setLeftBarButtonItem(cancel);

    // The done style draws Add bold; a disabled item is grey.
    addButton_ = std::make_shared<ui::BarButtonItem>(
        tivoranString("ADD"), ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock())
                screen->addButtonTapped();
        });
    addButton_->setTintColor(healthui::PVHealthKeyColor());
    navigationItem()->setRightBarButtonItem(addButton_);

    // Comes after addButton_ is made, because building cells can make items report updates (the
    // spinner does), and a setSavingEnabled call made in response would have no effect without the
    // button.
    loadTableViewCellsBySectionIfNecessary();
}

// Runs at each appearance, not just the first, so the default item takes the focus again when the
// screen comes back into view.
void VLAddDataViewController::viewDidAppear(bool animated) {
    healthui::PVTableViewController::viewDidAppear(animated);
    if (auto item = defaultEditingItem()) {
        // The item's cell must be in the window to take the focus.
        view()->layoutIfNeeded();
        item->beginEditing();
    }
}

void VLAddDataViewController::viewWillDisappear(bool animated) {
    healthui::PVTableViewController::viewWillDisappear(animated);
    // Gives up the focus so that the keyboard or picker does not outlive the form. The view may
    // have no window, and the window may have no first responder.
    if (auto window = view()->window()) {
        if (auto responder = window->firstResponder())
            responder->resignFirstResponder();
    }
}

// False until viewDidLoad has made the button.
bool VLAddDataViewController::savingEnabled() const {
    return addButton_ && addButton_->isEnabled();
}

// Ignored before viewDidLoad; the request is not remembered for the button made later.
void VLAddDataViewController::setSavingEnabled(bool enabled) {
    if (addButton_)
        addButton_->setEnabled(enabled);
}

void VLAddDataViewController::cancelButtonTapped() {
    dismissViewControllerAnimated(true);
}

void VLAddDataViewController::addButtonTapped() {
    // Disabled before validation starts, so a second tap cannot save the same entry twice while an
    // answer is pending.
    setSavingEnabled(false);
    std::shared_ptr<VLAddDataViewController> self =
        std::dynamic_pointer_cast<VLAddDataViewController>(shared_from_this());
    // Validation may answer later, so the callback holds the screen strongly. An invalid entry is
    // not refused outright: it leads to an alert from which the user can still save.
    validateDataWithCompletion([self](bool valid, std::optional<std::string> message) {
        if (valid)
            self->dataValidated();
        else
            self->showValidationAlertWithErrorString(message.value_or(""));
    });
}

// Asks whether to keep an unusual value. Confirming goes on to dataValidated just as a valid entry
// does, with Add still disabled; cancelling enables Add so the value can be corrected.
void VLAddDataViewController::showValidationAlertWithErrorString(const std::string& message) {
    auto alert = ui::AlertController::alertControllerWithTitle(
        tivoranString("OUT_OF_RANGE_ALERT_TITLE"), message, ui::AlertControllerStyle::Alert);
    // The presented alert holds its actions, so they refer to the screen weakly and do nothing
    // once it is gone.
    std::weak_ptr<VLAddDataViewController> weak =
        std::dynamic_pointer_cast<VLAddDataViewController>(shared_from_this());
    alert->addAction(ui::AlertAction::actionWithTitle(tivoranString("OUT_OF_RANGE_ALERT_CONFIRM"),
                                                      ui::AlertActionStyle::Default,
                                                      [weak](ui::AlertAction&) {
                                                          if (auto screen = weak.lock())
                                                              screen->dataValidated();
                                                      }));
    alert->addAction(ui::AlertAction::actionWithTitle(tivoranString("OUT_OF_RANGE_ALERT_CANCEL"),
                                                      ui::AlertActionStyle::Cancel,
                                                      [weak](ui::AlertAction&) {
                                                          if (auto screen = weak.lock())
                                                              screen->setSavingEnabled(true);
                                                      }));
    ui::ViewController::presentViewController(alert, true);
}

void VLAddDataViewController::dataValidated() {
    // The store answers on its own thread; the screen is held until then.
    std::shared_ptr<VLAddDataViewController> self =
        std::dynamic_pointer_cast<VLAddDataViewController>(shared_from_this());
    savePVObjectWithCompletion([self](bool success, std::optional<base::Error> error) {
        if (!success) {
            health::PVLogLegacy().error(
                base::format("%@: Error saving PVObjects: %@", self->className(),
                             error ? error->localizedDescription() : std::string("unknown error")));
        }
        // saveDidFinish dismisses the screen or presents an alert, which must happen on the main
        // thread. The error is captured by value because it has to outlive this callback.
        base::DispatchQueue::main()->async(
            [self, success, error] { self->saveDidFinish(success, error); });
    });
}

void VLAddDataViewController::saveDidFinish(bool success, const std::optional<base::Error>& error) {
    if (success) {
        dismissViewControllerAnimated(true);
        return;
    }
    // What the user typed stays; they may try again or cancel.
    auto alert = ui::AlertController::alertControllerWithTitle(
        tivoranString("SAVE_FAILED_ALERT_TITLE"),
        base::format(tivoranString("SAVE_FAILED_ALERT_MESSAGE_%@"),
                     error ? error->localizedDescription() : std::string()),
        ui::AlertControllerStyle::Alert);
    // No handler is needed: the button only closes the alert, and the form underneath is already
    // usable again.
    alert->addAction(ui::AlertAction::actionWithTitle(tivoranString("OK"),
                                                      ui::AlertActionStyle::Cancel, nullptr));
    setSavingEnabled(true);
    ui::ViewController::presentViewController(alert, true);
}

// The objects are built at this moment, after validation and any confirmation, so they reflect
// what the items hold when the save starts.
void VLAddDataViewController::savePVObjectWithCompletion(
    health::PVHealthStore::Completion completion) {
    profile_->healthStore()->saveObjects(generatePVObjects(), std::move(completion));
}

// Answers before returning. An override may answer later, but it has to call the completion, since
// Add stays disabled until then.
void VLAddDataViewController::validateDataWithCompletion(ValidationCompletion completion) {
    completion(true, std::nullopt);
}

health::PVMetadata VLAddDataViewController::defaultMetadata() const {
    return base::Value::dictionary({{health::PVMetadataKeyWasUserEntered, true}});
}

// --- Cells -----------------------------------------------------------------------------------

void VLAddDataViewController::loadTableViewCellsBySectionIfNecessary() {
    // An unset optional means not built yet, while an empty list means built with no sections, so
    // a form without sections is not built again at each table call.
    if (tableViewCellsBySection_)
        return;
    std::vector<std::vector<std::shared_ptr<ui::TableViewCell>>> sections;
    manualEntryItems_.clear();
    for (int64_t section = 0; section < numberOfSections(); ++section) {
        std::vector<std::shared_ptr<ui::TableViewCell>> cells;
        for (const auto& item : manualEntryItemsForSection(section)) {
            for (const auto& cell : item->tableViewCells()) {
                // The row is the number of cells gathered so far, so the entry must be made before
                // push_back. With a two-cell item followed by a one-cell item, rows 0 and 1 map to
                // the first and row 2 to the second.
                manualEntryItems_[ui::IndexPath{section, static_cast<int64_t>(cells.size())}] =
                    item;
                cells.push_back(cell);
            }
        }
        sections.push_back(std::move(cells));
    }
    tableViewCellsBySection_ = std::move(sections);
}

// Asks for the items of each section again, so sections and rows may change. With reload false the
// table is not told, and the caller has to bring it in line with the new lists.
void VLAddDataViewController::reloadManualEntryItemsAndReloadTableView(bool reload) {
    tableViewCellsBySection_.reset();
    loadTableViewCellsBySectionIfNecessary();
    if (reload)
        tableView()->reloadData();
}

int64_t VLAddDataViewController::numberOfSectionsInTableView(ui::TableView&) {
    loadTableViewCellsBySectionIfNecessary();
    return static_cast<int64_t>(tableViewCellsBySection_->size());
}

int64_t VLAddDataViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    loadTableViewCellsBySectionIfNecessary();
    // A section outside the built lists has no rows, which also keeps the index below in range.
    if (section < 0 || section >= static_cast<int64_t>(tableViewCellsBySection_->size()))
        return 0;
    return static_cast<int64_t>((*tableViewCellsBySection_)[static_cast<size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> VLAddDataViewController::cellForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    loadTableViewCellsBySectionIfNecessary();
    // Unlike the row count, a path outside the lists is not tolerated here: at() throws, and a
    // negative index becomes a huge size_t and throws as well.
    return (*tableViewCellsBySection_)
        .at(static_cast<size_t>(indexPath.section))
        .at(static_cast<size_t>(indexPath.row));
}

void VLAddDataViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                      const ui::IndexPath& indexPath) {
    // Deselected first so the highlight fades even when no item is found for the row.
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto found = manualEntryItems_.find(indexPath);
    if (found == manualEntryItems_.end())
        return;
    // The item gets the tapped cell itself, which lets an item with several rows tell which one
    // was meant.
    found->second->cellForItemTapped(*cellForRowAtIndexPath(tableView, indexPath));
}

// --- Delegates ---------------------------------------------------------------------------------

void VLAddDataViewController::manualEntryItemDidUpdate(VLAddDataManualEntryItem&) {}

void VLAddDataViewController::presentViewController(
    const std::shared_ptr<ui::ViewController>& viewController,
    bool animated,
    std::function<void()> completion) {
    // The qualified name is needed: this class's own three-argument override hides the base
    // function, and an unqualified call would recurse without end.
    ui::ViewController::presentViewController(viewController, animated, std::move(completion));
}

void VLAddDataViewController::applyChangeActivity(const base::Value&) {}

std::shared_ptr<VLUserActivityResponder> VLAddDataViewController::applyTransitionActivity(
    const base::Value&) {
    return nullptr;
}
