/*
 * Edits the shared stock list in place: the table reads its rows straight from StockManager, and
 * moves and deletes go back to it. The manager's change notification reloads the table and updates
 * Done, except that suppressNotifications_ holds back the reload while this controller makes the
 * change itself. The value-column control writes through to the front list. didScroll_ records
 * movement between appearing and leaving, so that the front list is scrolled to match only when
 * the user has moved this one.
 */
#include "StocksBackSideViewController.h"

#include <algorithm>
#include <cmath>

#include "StockPickerViewController.h"
#include "StocksBackSideNavigationController.h"
#include "StocksBacksideTableViewCell.h"
#include "StocksBacksideView.h"
#include "StocksListView.h"
#include "StocksMainController.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksUtilities.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/views/Screen.h"

namespace {

// Refers to the manager's own list rather than a copy, so an index or size taken before a change
// to the list no longer holds after it.
const std::vector<std::shared_ptr<Stock>>& stocks() {
    return StockManager::sharedManager().stocksList();
}

// Null when there is no shared main controller, so callers test the result before using it.
std::shared_ptr<StocksListView> frontList() {
    auto controller = StocksMainController::sharedStocksController();
    return controller ? controller->stocksListView() : nullptr;
}

bool isTallPhoneOrTablet() {
    auto screen = ui::Screen::main();
    return screen && (screen->fixedCoordinateSpaceBounds().height() == 736 ||
                      screen->device().idiom == ui::UserInterfaceIdiom::Pad);
}

}  // namespace

StocksBackSideViewController::StocksBackSideViewController() = default;

void StocksBackSideViewController::didCreate() {
    ui::ViewController::didCreate();
    setTitle(StocksBundles::localizedString("Zurozi"));
    auto item = navigationItem();
    item->setLargeTitleDisplayMode(ui::NavigationItemLargeTitleDisplayMode::Never);
    item->setLeftBarButtonItem(base::make<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Add,
        base::weakBlock(this, [](const auto& self, ui::BarButtonItem&) {
            self->showStockPickerAnimated(true);
        })));
    // Listens for the whole life of the controller, not just while on screen, so Done also follows
    // stocks added by symbol search.
    listObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        StockListDidChangeNotification, nullptr, nullptr,
        base::weakBlock(
            this, [](const auto& self, const base::Notification&) { self->stockListChanged(); }));
}

void StocksBackSideViewController::loadView() {
    auto view = base::make<StocksBacksideView>();
    auto self = base::sharedFrom(this);
    auto table = view->tableView();
    // Registered before the data source is set, because cellForRowAtIndexPath dequeues by this
    // identifier and casts the result to this cell class.
    table->registerCellClass(StocksBacksideTableViewCell::kReuseIdentifier,
                             [](const std::string& identifier) {
                                 auto cell = base::make<StocksBacksideTableViewCell>(identifier);
                                 cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
                                 return cell;
                             });
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    view->segmentedControl()->addTarget(
        weak_from_this(),
        base::weakBlock(this, [](const auto& me, ui::Control&) { me->selectedSegmentChanged(); }),
        ui::ControlEventValueChanged);
    view->logoView()->addTarget(
        weak_from_this(),
        base::weakBlock(this, [](const auto& me, ui::Control&) { me->logoClicked(); }),
        ui::ControlEventTouchUpInside);
    setView(view);
}

// The unchecked cast holds because loadView installs a StocksBacksideView; putting another view
// type there would break the callers.
std::shared_ptr<StocksBacksideView> StocksBackSideViewController::backsideView() {
    return std::static_pointer_cast<StocksBacksideView>(view());
}

// False until symbol search has been opened once, since no picker exists before that.
bool StocksBackSideViewController::isLoading() const {
    return picker_ && picker_->isLoading();
}

// Counts the turn even with no view loaded; only the reload depends on the view.
void StocksBackSideViewController::didRotate() {
    ++rotations_;
    if (isViewLoaded())
        backsideView()->tableView()->reloadData();
}

// The right button is supplied from outside and may not be there yet. Disabling it on an empty
// list keeps the user from finishing with no stocks.
void StocksBackSideViewController::updateDoneButton() {
    if (auto done = navigationItem()->rightBarButtonItem())
        done->setEnabled(!stocks().empty());
}

// --- Appearing -------------------------------------------------------------------------

void StocksBackSideViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    showing_ = true;
    updateDoneButton();
    auto view = backsideView();
    // Takes the segment from the front list each time, as the column may have changed since the
    // last showing. Segment indices and row data types share one numbering.
    if (auto list = frontList())
        view->segmentedControl()->setSelectedSegmentIndex(static_cast<int>(list->rowDataType()));
    view->tableView()->reloadData();
    view->tableView()->setEditing(true);
    // The picker holds its choice weakly, so a stock that has since been destroyed gives null here
    // and the table stays where it is.
    if (picker_ && picker_->chosenStock())
        scrollToStock(picker_->chosenStock());
    // Cleared last, because the reload and the scroll above can themselves reach
    // scrollViewDidScroll. Cleared any earlier, they could count as the user's scrolling.
    didScroll_ = false;
}

void StocksBackSideViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Goes on only while the navigation controller itself is being presented. Coming back from
    // symbol search with the list still empty therefore does not open the search again.
    auto host = navigationController();
    if (!host || !host->isBeingPresented())
        return;
    if (!stocks().empty())
        backsideView()->tableView()->flashScrollIndicators();
    else
        showStockPickerAnimated(true);
}

void StocksBackSideViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    showing_ = false;
    // Disappearing under another screen is not enough: the front list is moved only when the whole
    // edit side is being dismissed and the table was scrolled.
    auto host = navigationController();
    if (host && host->isBeingDismissed() && didScroll_)
        scrollFrontListBack();
}

// Turns this table's offset into a row index and puts the same row at the top of the front list,
// whose rows have another height. With an offset of 130.7 and 50-point rows, 130 / 50 = 2.6 gives
// row 2, so the front list goes to twice its own row height.
void StocksBackSideViewController::scrollFrontListBack() {
    auto list = frontList();
    if (!list)
        return;
    auto table = backsideView()->tableView();
    auto visible = table->indexPathsForVisibleRows();
    double r = visible.empty() ? kFallbackRowHeight
                               : table->rectForRowAtIndexPath(visible.front()).height();
    // Keeps the division below from dividing by zero when the table reports an empty rectangle for
    // the row.
    if (r <= 0)
        r = kFallbackRowHeight;
    auto k = static_cast<int64_t>(std::floor(table->contentOffset().y) / r);
    // The last row that can be on top while the front list still fills its screen. The sizes are
    // made signed before subtracting: 6 stocks with 9 rows required give -3, not a huge unsigned
    // number.
    auto n = static_cast<int64_t>(stocks().size()) - static_cast<int64_t>(list->requiredRowCount());
    // The upper limit goes first and zero last, so a short list, with its negative n, ends at row
    // 0. So does a negative offset from pulling past the top.
    k = std::max<int64_t>(std::min(k, n), 0);
    list->tableView()->setContentOffset(gfx::Point(0, static_cast<double>(k) * list->rowHeight()),
                                        false);
}

// Looks for the same Stock object, not an equal symbol. The row must also exist in the table,
// which may not have caught up with the list yet; otherwise nothing moves.
void StocksBackSideViewController::scrollToStock(const std::shared_ptr<Stock>& stock) {
    const auto& list = stocks();
    auto it = std::find(list.begin(), list.end(), stock);
    auto table = backsideView()->tableView();
    if (it == list.end() || it - list.begin() >= table->numberOfRowsInSection(0))
        return;
    table->scrollToRowAtIndexPath(ui::IndexPath(0, it - list.begin()),
                                  ui::TableViewScrollPosition::Bottom, false);
}

// --- Controls --------------------------------------------------------------------------

void StocksBackSideViewController::selectedSegmentChanged() {
    int type = backsideView()->segmentedControl()->selectedSegmentIndex();
    // A negative index means no segment is selected, so the front list keeps its column.
    if (type < 0)
        return;
    if (auto list = frontList())
        list->chooseRowDataType(type);
}

void StocksBackSideViewController::logoClicked() {
    auto url = Stock::webURL(NetPreferences::sharedPreferences().backsideLogoURL());
    if (!url)
        return;
    if (auto application = ui::Application::shared())
        application->openURL(*url);
}

// The same picker serves each showing, because viewWillAppear reads its chosen stock and isLoading
// its search state after it has been made.
const std::shared_ptr<StockPickerViewController>&
StocksBackSideViewController::pickerViewController() {
    if (!picker_) {
        picker_ = base::make<StockPickerViewController>();
        picker_->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        // The picker owns the button through its navigation item, so a strong capture here would
        // form a cycle and the picker would never be freed.
        std::weak_ptr<StockPickerViewController> weakPicker = picker_;
        picker_->navigationItem()->setRightBarButtonItem(base::make<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel, [weakPicker](ui::BarButtonItem&) {
                if (auto picker = weakPicker.lock())
                    picker->dismissViewControllerAnimated(true);
            }));
    }
    return picker_;
}

void StocksBackSideViewController::showStockPickerAnimated(bool animated) {
    if (!showing_)
        return;
    // Each showing wraps the one lasting picker in a new navigation controller.
    auto host = base::make<StocksBackSideNavigationController>(
        std::static_pointer_cast<ui::ViewController>(pickerViewController()));
    if (isTallPhoneOrTablet())
        host->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    // Presents from the navigation controller when there is one, so the search covers its bar as
    // well; otherwise from this controller.
    auto presenter = navigationController()
                         ? std::static_pointer_cast<ui::ViewController>(navigationController())
                         : std::static_pointer_cast<ui::ViewController>(shared_from_this());
    presenter->presentViewController(host, animated);
}

// --- List changes ----------------------------------------------------------------------

void StocksBackSideViewController::stockListChanged() {
    // During its own move or delete the table already shows the change, and a reload would cut
    // across it. Done is updated either way, so deleting the last stock still disables it.
    if (!suppressNotifications_ && isViewLoaded())
        backsideView()->tableView()->reloadData();
    updateDoneButton();
}

// --- Table -----------------------------------------------------------------------------

int64_t StocksBackSideViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(stocks().size());
}

std::shared_ptr<ui::TableViewCell> StocksBackSideViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<StocksBacksideTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(StocksBacksideTableViewCell::kReuseIdentifier,
                                                    indexPath));
    const auto& list = stocks();
    auto row = static_cast<size_t>(indexPath.row);
    // A row past the end of the list gets a null stock, which blanks the cell instead of reading
    // out of range.
    cell->setStock(row < list.size() ? list[row] : nullptr);
    return cell;
}

bool StocksBackSideViewController::canEditRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& indexPath) {
    return indexPath.row < static_cast<int64_t>(stocks().size());
}

bool StocksBackSideViewController::canMoveRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& indexPath) {
    return indexPath.row < static_cast<int64_t>(stocks().size());
}

// Keeps a drag inside the list: with 3 stocks a proposed row 5 becomes row 2, and an empty list
// gives row 0.
ui::IndexPath StocksBackSideViewController::targetIndexPathForMoveFromRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath&,
    const ui::IndexPath& proposed) {
    auto count = static_cast<int64_t>(stocks().size());
    if (proposed.row >= count)
        return ui::IndexPath(proposed.section, std::max<int64_t>(count - 1, 0));
    return proposed;
}

void StocksBackSideViewController::moveRowAtIndexPath(ui::TableView&,
                                                      const ui::IndexPath& source,
                                                      const ui::IndexPath& destination) {
    auto count = static_cast<int64_t>(stocks().size());
    if (count == 0 || source.row >= count)
        return;
    // The table has already moved the row under the user's finger, so only the list has to follow.
    // The flag covers just the notifications sent before moveStock returns.
    suppressNotifications_ = true;
    StockManager::sharedManager().moveStock(
        static_cast<size_t>(source.row), static_cast<size_t>(std::min(destination.row, count - 1)));
    suppressNotifications_ = false;
}

// The order matters: pick a new selection while the neighbours can still be indexed, remove the
// stock, blank its cell, then take the row out of the table.
void StocksBackSideViewController::commitEditingStyle(ui::TableView& tableView,
                                                      ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) {
    const auto& list = stocks();
    auto row = static_cast<size_t>(indexPath.row);
    if (style != ui::TableViewCellEditingStyle::Delete || row >= list.size())
        return;
    // Copied out of the list, because the element it came from is gone after removeStock while the
    // pointer is still needed.
    auto stock = list[row];
    auto controller = StocksMainController::sharedStocksController();
    if (controller && controller->selectedStock() == stock) {
        // The selection passes to the next stock, or to the previous one from the last row: of 3
        // stocks, deleting row 1 selects row 2 and deleting row 2 selects row 1. A lone stock
        // leaves no selection.
        if (list.size() == 1)
            controller->setSelectedStock(nullptr);
        else
            controller->setSelectedStock(row + 1 < list.size() ? list[row + 1] : list[row - 1]);
    }
    suppressNotifications_ = true;
    StockManager::sharedManager().removeStock(stock);
    suppressNotifications_ = false;
    if (auto cell = std::dynamic_pointer_cast<StocksBacksideTableViewCell>(
            tableView.cellForRowAtIndexPath(indexPath))) {
        // Marked so that prepareForReuse gives this cell the full reset, and emptied so that it
        // lets go of the removed stock.
        cell->setWasDeleted(true);
        cell->setStock(nullptr);
    }
    // By now the list is one shorter, so numberOfRowsInSection agrees with the row being deleted
    // here.
    tableView.performBatchUpdates(
        [&] { tableView.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Top); });
}

// Runs for scrolling by code as well as by hand, which is why viewWillAppear clears the flag after
// its own scrolling.
void StocksBackSideViewController::scrollViewDidScroll(ui::ScrollView&) {
    didScroll_ = true;
}
