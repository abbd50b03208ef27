/*
 * Turns a list of section factories into a working table. viewDidLoad makes the sections in list
 * order, so a section's place in the vector is its table section number, and sectionAt leads from
 * that number back to the object. The data-source and delegate methods look the section up, hand
 * it the bare row and give a neutral answer when there is none. In the other direction, sections
 * call the delegate methods to reload, push or present, and didCreate passes the app's foreground
 * and background notifications on to them.
 */
#include "ViewControllers/GeneralUIElements/VLTableViewController.h"

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/View.h"

VLTableViewController::VLTableViewController(ui::TableViewStyle style)
    : healthui::PVTableViewController(style) {}

// weak_from_this gives an empty pointer inside a constructor, so the observers are added here,
// when a shared_ptr must already own the controller.
void VLTableViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // Builds the notification block for one section method. The call through the member pointer is
    // virtual, so a section's override runs. The weak capture keeps the block from holding the
    // screen alive, and a notification that arrives after the screen is gone does nothing.
    auto forward = [weakSelf](void (VLTableViewSection::*call)()) {
        return [weakSelf, call](const base::Notification&) {
            // The locked pointer keeps the screen alive while its sections run. Before the view
            // has loaded there are no sections and the loop does nothing.
            auto self = std::static_pointer_cast<VLTableViewController>(weakSelf.lock());
            if (!self)
                return;
            for (auto& section : self->sections_)
                (section.get()->*call)();
        };
    };
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver(ui::Application::WillEnterForegroundNotification, nullptr, nullptr,
                           forward(&VLTableViewSection::applicationWillEnterForeground)));
    observers_.push_back(
        center.addObserver(ui::Application::DidEnterBackgroundNotification, nullptr, nullptr,
                           forward(&VLTableViewSection::applicationDidEnterBackground)));
}

// Gives null for an index out of range, such as 2 with two sections, and for any index before
// viewDidLoad fills the vector. Without the test for negatives, -1 would pass the upper bound and
// become a huge index in the cast.
VLTableViewSection* VLTableViewController::sectionAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(sections_.size()))
        return nullptr;
    return sections_[static_cast<size_t>(index)].get();
}

// Answers the section delegate's pure virtual method with the table the base screen already has.
std::shared_ptr<ui::TableView> VLTableViewController::tableView() {
    return healthui::PVTableViewController::tableView();
}

void VLTableViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(44.0);
    int64_t index = 0;
    for (const auto& factory : tableViewSectionClasses()) {
        // The first factory gets section number 0, the next 1, and each gets this controller as
        // its delegate. Setup runs before the section joins the vector, so sectionAt cannot find
        // it yet from inside setUpWithTableViewController.
        auto section = factory(this, index++);
        section->setUpWithTableViewController(*this);
        sections_.push_back(std::move(section));
    }
    // Has to follow the loop: a section count the table took earlier would lack some or all of the
    // sections.
    reloadTable();
}

void VLTableViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    for (auto& section : sections_)
        section->viewWillAppear(animated);
}

std::optional<ui::IndexPath> VLTableViewController::indexPathForCell(
    const ui::TableViewCell& cell) {
    return tableView()->indexPathForCell(cell);
}

// The animation switch belongs to the View class and not to this table, so it is touched only when
// it differs and is put back after the reload. With animations on and animated false, it goes off
// for the reload and then on again.
void VLTableViewController::reloadSection(int64_t section, bool animated) {
    const bool previous = ui::View::areAnimationsEnabled();
    if (previous != animated)
        ui::View::setAnimationsEnabled(animated);
    tableView()->reloadSections({section}, ui::TableViewRowAnimation::None);
    if (previous != animated)
        ui::View::setAnimationsEnabled(previous);
}

void VLTableViewController::reloadTable() {
    tableView()->reloadData();
}

void VLTableViewController::pushViewController(
    const std::shared_ptr<ui::ViewController>& viewController) {
    // Without a navigation controller around this screen the push is silently dropped.
    if (auto navigation = navigationController())
        navigation->pushViewController(viewController, true);
}

void VLTableViewController::sectionAddedChildViewController(
    const std::shared_ptr<ui::ViewController>& viewController) {
    // The child is added first and only then told that its move is done. Its view is not placed
    // here.
    addChildViewController(viewController);
    viewController->didMoveToParentViewController(shared_from_this());
}

void VLTableViewController::presentViewController(
    const std::shared_ptr<ui::ViewController>& viewController,
    bool animated,
    std::function<void()> completion) {
    // The qualified name reaches the base version; an unqualified call would enter this override
    // again without end.
    ui::ViewController::presentViewController(viewController, animated, std::move(completion));
}

void VLTableViewController::dismissViewControllerAnimated(bool animated,
                                                          std::function<void()> completion) {
    ui::ViewController::dismissViewControllerAnimated(animated, std::move(completion));
}

int64_t VLTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(sections_.size());
}

int64_t VLTableViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    auto* s = sectionAt(section);
    return s ? s->numberOfRows() : 0;
}

std::shared_ptr<ui::TableViewCell> VLTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto* s = sectionAt(indexPath.section);
    // A section number without an object also reports 0 rows, so the null cell is a fallback the
    // table should not reach.
    return s ? s->cellForRow(indexPath.row, tableView) : nullptr;
}

std::optional<std::string> VLTableViewController::titleForHeaderInSection(ui::TableView&,
                                                                          int64_t section) {
    auto* s = sectionAt(section);
    return s ? s->titleForHeader() : std::nullopt;
}

std::optional<std::string> VLTableViewController::titleForFooterInSection(ui::TableView&,
                                                                          int64_t section) {
    auto* s = sectionAt(section);
    return s ? s->titleForFooter() : std::nullopt;
}

// The fallbacks here and in the estimate below equal the defaults of VLTableViewSection, so a
// missing section measures like one that overrides neither height.
double VLTableViewController::heightForRowAtIndexPath(ui::TableView&,
                                                      const ui::IndexPath& indexPath) {
    auto* s = sectionAt(indexPath.section);
    return s ? s->heightForRow(indexPath.row) : ui::TableViewAutomaticDimension;
}

double VLTableViewController::estimatedHeightForRowAtIndexPath(ui::TableView&,
                                                               const ui::IndexPath& indexPath) {
    auto* s = sectionAt(indexPath.section);
    return s ? s->estimatedHeightForRow(indexPath.row) : ui::TableView::DefaultRowHeight;
}

void VLTableViewController::accessoryButtonTappedForRowWithIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (auto* s = sectionAt(indexPath.section))
        s->accessoryButtonTappedForRow(indexPath.row);
}

std::optional<ui::IndexPath> VLTableViewController::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    auto* s = sectionAt(indexPath.section);
    if (!s)
        return std::nullopt;
    // A section can allow or refuse a selection but not redirect it. For row 3, the answer 3 gives
    // the path back, while 4 or no answer refuses.
    auto answer = s->willSelectRow(indexPath.row);
    if (answer && *answer == indexPath.row)
        return indexPath;
    return std::nullopt;
}

void VLTableViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) {
    auto* s = sectionAt(indexPath.section);
    if (!s)
        return;
    // Held weakly because the section may keep the completion for longer than the table lives.
    std::weak_ptr<ui::TableView> weakTable =
        std::static_pointer_cast<ui::TableView>(tableView.shared_from_this());
    s->didSelectRow(indexPath.row, tableView.cellForRowAtIndexPath(indexPath),
                    [weakTable, indexPath](bool deselect, bool animated) {
                        if (!deselect)
                            return;
                        // Even when the section calls back at once, the deselection waits for a
                        // later turn of the main queue, so it does not run inside the table's own
                        // selection call.
                        base::DispatchQueue::main()->async(
                            base::weakBlock(weakTable, [indexPath, animated](const auto& table) {
                                table->deselectRowAtIndexPath(indexPath, animated);
                            }));
                    });
}
