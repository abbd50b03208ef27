/*
 * Searches for stocks as the user types and adds the chosen one to the list. Each edit cancels the
 * search before it and starts a short timer; when that fires, the text goes to the validator,
 * whose answers come back through delegate calls and fill results_, the table's rows. The prompt
 * above the field is derived from the network state, validating_, the text and the results, so
 * updatePrompt has to follow a change to them. showing_ separates a cancel during typing, which
 * empties the table, from one on the way out, which leaves the rows until the screen is gone.
 */
#include "StockPickerViewController.h"

#include "StocksBacksideTableViewCell.h"
#include "StocksController.h"
#include "base/Make.h"
#include "base/Reachability.h"
#include "base/SelfReference.h"
#include "base/Timer.h"
#include "gfx/Color.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksUtilities.h"
#include "stocks/SymbolValidator.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/TextField.h"

StockPickerViewController::StockPickerViewController() = default;

// Stops a pending search. The timer's block holds the picker only weakly, so it does not keep the
// picker from being destroyed.
StockPickerViewController::~StockPickerViewController() {
    if (validationTimer_)
        validationTimer_->invalidate();
}

// The validator is made here and not on first use, because cancelValidation calls it without a
// null check, even when nothing has been searched.
void StockPickerViewController::didCreate() {
    ui::ViewController::didCreate();
    if (auto controller = StocksController::sharedStocksController())
        networkReachable_ = controller->isNetworkReachable();
    results_.reserve(kMaxResults);
    validator_ = base::make<SymbolValidator>();
    validator_->setDelegate(
        std::static_pointer_cast<SymbolValidatorDelegate>(base::sharedFrom(this)));

    searchBar_ = base::make<ui::SearchBar>();
    searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
    searchBar_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    searchBar_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    searchBar_->setPlaceholder(StocksBundles::localizedString("Search"));
    // The screen is dark in either appearance.
    searchBar_->searchTextField()->setTextColor(gfx::Color(1, 1, 1));
    searchBar_->setDelegate(
        std::static_pointer_cast<ui::SearchBarDelegate>(base::sharedFrom(this)));
    auto item = navigationItem();
    item->setTitleView(searchBar_);
    item->setLargeTitleDisplayMode(ui::NavigationItemLargeTitleDisplayMode::Never);

    // Without a service address there is no host to watch, and the picker then keeps the network
    // state it read above.
    if (auto url = NetPreferences::sharedPreferences().serviceBaseURL())
        reachability_ = base::Reachability::forURL(*url);
    // The reported value is ignored: reachabilityChanged asks the stocks controller instead, the
    // same source as the first reading.
    if (reachability_)
        reachabilityToken_ = reachability_->addObserver(
            nullptr,
            base::weakBlock(this, [](const auto& self, bool) { self->reachabilityChanged(); }));
}

void StockPickerViewController::loadView() {
    auto table = base::make<ui::TableView>(ui::TableViewStyle::Plain);
    table->setBackgroundColor(gfx::Color(0, 0, 0));
    table->setSeparatorColor(gfx::Color(0.2, 0.2, 0.2, 1));
    table->setIndicatorStyle(ui::ScrollViewIndicatorStyle::White);
    table->setEstimatedRowHeight(ui::TableView::DefaultRowHeight);
    // Rows size themselves from their content; the estimate above serves until a row has been
    // measured.
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->registerCellClass(StocksBacksideTableViewCell::kReuseIdentifier,
                             [](const std::string& identifier) {
                                 return base::make<StocksBacksideTableViewCell>(identifier);
                             });
    auto self = base::sharedFrom(this);
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    setView(table);
}

std::shared_ptr<ui::TableView> StockPickerViewController::tableView() {
    return std::static_pointer_cast<ui::TableView>(view());
}

// --- Showing ---------------------------------------------------------------------------

void StockPickerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    showing_ = true;
    searchBar_->becomeFirstResponder();
    updatePrompt();
    // Forgets the choice from an earlier showing, so that leaving without choosing does not report
    // the old stock.
    chosenStock_.reset();
}

void StockPickerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The title view joins the window only with the navigation bar.
    if (!searchBar_->searchTextField()->isFirstResponder())
        searchBar_->becomeFirstResponder();
}

void StockPickerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Must come before cancelValidation, which empties the table only while this is true. The
    // results therefore stay visible during the closing animation and are cleared in
    // viewDidDisappear.
    showing_ = false;
    cancelValidation();
    setValidating(false);
    searchBar_->resignFirstResponder();
}

void StockPickerViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    searchBar_->setText("");
    // The next showing starts with an empty field and no rows. The view is checked first because
    // asking for the table would otherwise load it.
    results_.clear();
    if (isViewLoaded())
        tableView()->reloadData();
}

// --- Searching -------------------------------------------------------------------------

bool StockPickerViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    // Refuses the keyboard while a finger is on the results.
    return !(isViewLoaded() && tableView()->isTracking());
}

void StockPickerViewController::textDidChange(ui::SearchBar&, const std::string& text) {
    if (isViewLoaded() && tableView()->isDragging())
        return;
    // Old results and any running search go first, so that rows for the previous text do not stay
    // under the new one. Non-empty text then starts the delay again, and only a pause of
    // kValidationDelay leads to a search.
    cancelValidation();
    if (!text.empty())
        scheduleValidation();
    else
        setValidating(false);
    // An emptied field was not searching, so the prompt would keep "No results found.".
    updatePrompt();
}

// The state turns to validating at once, not when the timer fires, so the prompt does not claim
// that nothing was found during the delay.
void StockPickerViewController::scheduleValidation() {
    setValidating(true);
    validationTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        kValidationDelay, false,
        base::weakBlock(this, [](const auto& self, base::Timer&) { self->validateSymbol(); }));
}

// Stops both stages, the waiting timer and the request already sent. It leaves validating_ alone,
// so each caller sets that itself afterwards.
void StockPickerViewController::cancelValidation() {
    if (validationTimer_) {
        validationTimer_->invalidate();
        validationTimer_ = nullptr;
    }
    validator_->cancel();
    if (showing_) {
        results_.clear();
        if (isViewLoaded())
            tableView()->reloadData();
    }
}

// Called by the timer and also directly when the network returns. The second case may find a timer
// or a request still pending, so everything is cancelled before the new search starts.
void StockPickerViewController::validateSymbol() {
    const std::string text = searchBar_->text();
    if (text.empty())
        return;
    cancelValidation();
    setValidating(true);
    validator_->validateSymbol(text, kMaxResults);
}

void StockPickerViewController::symbolValidatorDidValidateSymbols(
    SymbolValidator& validator,
    const std::vector<SymbolSearchResult>& results) {
    // Appends, so results may arrive in several batches: 3 and then 2 give 5 rows. The list was
    // emptied when the search began, which keeps hits for different texts apart.
    results_.insert(results_.end(), results.begin(), results.end());
    if (isViewLoaded()) {
        auto table = tableView();
        // Keeps the user's place across the reload, clamped to what the new content allows.
        auto offset = table->contentOffset();
        table->reloadData();
        table->setContentOffset(table->clampedContentOffset(offset));
    }
    // Ends the search through the failure path with an empty error, since that method ignores its
    // error and only clears the validating state.
    symbolValidatorDidFailWithError(validator, base::Error());
}

void StockPickerViewController::symbolValidatorDidFailWithError(SymbolValidator&,
                                                                const base::Error&) {
    setValidating(false);
}

// Returns when nothing changes, so the stocks controller is told only when a search starts or
// ends.
void StockPickerViewController::setValidating(bool validating) {
    if (validating == validating_)
        return;
    validating_ = validating;
    updatePrompt();
    if (auto controller = StocksController::sharedStocksController())
        controller->updateLoadingStatus();
}

// The first matching case wins: no network, then a search in progress, then text without results,
// then the plain invitation. With text typed, no rows and no network, the prompt speaks of the
// network and not of missing results.
void StockPickerViewController::updatePrompt() {
    const char* key = "Type a company name or stock symbol.";
    if (!networkReachable_)
        key = "Network unavailable.";
    else if (validating_)
        key = "VALIDATING_SYMBOL";
    else if (!searchBar_->text().empty() && results_.empty())
        key = "No results found.";
    // A new prompt rebuilds the bar around the field, which takes its focus away.
    bool editing = searchBar_->searchTextField()->isFirstResponder();
    navigationItem()->setPrompt(StocksBundles::localizedString(key));
    if (editing && !searchBar_->searchTextField()->isFirstResponder())
        searchBar_->becomeFirstResponder();
}

// Acts only on a real change. Without a controller the old value is compared with itself, so
// nothing happens. While hidden it just stores the state, which viewWillAppear then shows. When
// the network comes back, the text in the field is searched again; an empty field is left alone by
// validateSymbol.
void StockPickerViewController::reachabilityChanged() {
    auto controller = StocksController::sharedStocksController();
    bool reachable = controller ? controller->isNetworkReachable() : networkReachable_;
    if (reachable == networkReachable_)
        return;
    networkReachable_ = reachable;
    if (!showing_)
        return;
    updatePrompt();
    if (reachable)
        validateSymbol();
}

// --- Results ---------------------------------------------------------------------------

int64_t StockPickerViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    return section == 0 ? static_cast<int64_t>(results_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> StockPickerViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<StocksBacksideTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(StocksBacksideTableViewCell::kReuseIdentifier,
                                                    indexPath));
    auto row = static_cast<size_t>(indexPath.row);
    // A row beyond the results is logged and its cell is returned without a stock being set,
    // because the table still needs a cell.
    if (row >= results_.size()) {
        StocksLogForCategory(0).error("row " + std::to_string(row) +
                                      " greater than [_validatedSymbols count] " +
                                      std::to_string(results_.size()));
        return cell;
    }
    cell->setStock(Stock::stockWithSearchResult(results_[row]));
    return cell;
}

void StockPickerViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                        const ui::IndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    // A result without a symbol cannot be looked up or listed, so the tap is ignored and the
    // picker stays open.
    if (row >= results_.size() || results_[row].symbol.empty())
        return;
    auto& manager = StockManager::sharedManager();
    // A symbol already in the list is chosen but not added again, so picking it twice leaves one
    // entry. chosenStock_ is set in both cases before the picker is dismissed.
    if (auto listed = manager.stockWithSymbol(results_[row].symbol)) {
        chosenStock_ = listed;
    } else if (auto stock = Stock::stockWithSearchResult(results_[row])) {
        StocksLogForCategory(0).notice("Adding stock: " + stock->symbol());
        manager.addStock(stock);
        chosenStock_ = stock;
    }
    // Inside a navigation controller it is that controller which gets the dismissal; a picker
    // shown alone dismisses itself.
    if (auto parent = navigationController())
        parent->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}
