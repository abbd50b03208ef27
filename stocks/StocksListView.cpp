/*
 * Presents the shared manager's stocks in a table, keeps one of them highlighted, and lets a tap
 * on the change box step the value column through three types. The list itself stays with the
 * manager, so rows are looked up afresh and the selection is held as a stock, not as an index.
 * Around a sync, stocksWillSync records which stocks were in view and stocksDidChange reloads and
 * looks for the offset that best brings them back. The table may have more rows than stocks, so
 * code that turns a row into a stock checks the list's size first.
 */
#include "StocksListView.h"

#include <algorithm>
#include <cmath>

#include "StocksController.h"
#include "StocksTapDownAndUpGestureRecognizer.h"
#include "base/CrossProcessNotification.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Color.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksListTableViewCell.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "ui/app/Application.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/views/Screen.h"

namespace {

const gfx::Color kLineColour(0.4, 0.4, 0.4, 1);
// The window thresholds of a sync compare in single precision.
const double kMostlyVisible = static_cast<double>(0.65f);

// Falls back to 1 when there is no main screen, so the divider's height can still be worked out as
// 1 / scale.
double screenScale() {
    auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1;
}

ui::IndexPath rowPath(size_t row) {
    return ui::IndexPath(0, static_cast<int64_t>(row));
}

}  // namespace

// Compares place by place and by symbol, so a stock that moved does not count: A, B, C against A,
// C, B scores 1. Null entries never match, and the tail of the longer list is ignored.
size_t numberOfMatchingEntriesWithArray(const std::vector<std::shared_ptr<Stock>>& a,
                                        const std::vector<std::shared_ptr<Stock>>& b) {
    size_t matches = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        matches += a[i] && b[i] && a[i]->symbol() == b[i]->symbol();
    return matches;
}

StocksListView::StocksListView() {
    setBackgroundColor(gfx::Color(0, 0, 0));
    setClipsToBounds(true);
}

StocksListView::~StocksListView() = default;

// The set-up that hands this view out as delegate, data source and observer is done here because a
// shared pointer to it cannot be had while its constructor runs.
void StocksListView::didCreate() {
    ui::View::didCreate();
    table_ = base::make<ui::TableView>(ui::TableViewStyle::Plain);
    table_->setBackgroundColor(gfx::Color(0, 0, 0));
    table_->setAlwaysBounceVertical(true);
    table_->setShowsHorizontalScrollIndicator(false);
    table_->setIndicatorStyle(ui::ScrollViewIndicatorStyle::White);
    // The rows draw their own separators, so the selection can hide two of them.
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setSeparatorColor(kLineColour);
    table_->setSeparatorInset(gfx::EdgeInsets(0, 16, 0, 16));
    table_->setTableFooterView(base::make<ui::View>());
    // The table may hold several selected rows at once, so updateHighlightedRowForStock has to
    // deselect the old ones itself.
    table_->setAllowsMultipleSelection(true);
    table_->registerCellClass<StocksListTableViewCell>(kReuseIdentifier);
    auto self = base::sharedFrom(this);
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    addSubview(table_);

    divider_ = base::make<ui::View>();
    divider_->setBackgroundColor(kLineColour);
    // Starts transparent; scrollViewDidScroll fades it in once the list has moved far enough.
    divider_->setAlpha(0);
    addSubview(divider_);

    // Read before the first reload below, so that new cells are given the stored type.
    loadRowDataType();
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        StocksWillSyncNotification, nullptr, nullptr,
        base::weakBlock(this,
                        [](const auto& me, const base::Notification&) { me->stocksWillSync(); })));
    observers_.push_back(center.addObserver(
        StockListDidChangeNotification, nullptr, nullptr,
        base::weakBlock(this,
                        [](const auto& me, const base::Notification&) { me->stocksDidChange(); })));
    observers_.push_back(center.addObserver(
        StockShortNameDidChangeNotification, nullptr, nullptr,
        base::weakBlock(this, [](const auto& me, const base::Notification& notification) {
            me->stockShortNameDidChange(notification);
        })));
    // The stored type is read again on activation, which brings in a value written while the
    // application was inactive.
    observers_.push_back(center.addObserver(
        ui::Application::DidBecomeActiveNotification, nullptr, nullptr,
        base::weakBlock(this,
                        [](const auto& me, const base::Notification&) { me->loadRowDataType(); })));
    StockUpdateManager::sharedManager().addUpdateObserver(
        std::static_pointer_cast<StockUpdateObserver>(self));

    tapRecognizer_ = base::make<StocksTapDownAndUpGestureRecognizer>();
    tapRecognizer_->addTarget(
        base::weakBlock(this, [](const auto& me, ui::GestureRecognizer& r) { me->listTapped(r); }));
    tapRecognizer_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(tapRecognizer_);
    table_->reloadData();
}

// --- Helpers ---------------------------------------------------------------------------

const std::vector<std::shared_ptr<Stock>>& StocksListView::stocks() const {
    return StockManager::sharedManager().stocksList();
}

// Matches the object itself, not its symbol. A new Stock object with the same symbol is not found,
// and the selection then counts as gone.
std::optional<size_t> StocksListView::identityIndex(const std::shared_ptr<Stock>& stock) const {
    if (!stock)
        return std::nullopt;
    const auto& list = stocks();
    auto it = std::find(list.begin(), list.end(), stock);
    if (it == list.end())
        return std::nullopt;
    return static_cast<size_t>(it - list.begin());
}

// The answer depends on the whole list, the width and the text size, so it is worked out again
// when one of these changes and kept in shouldStackView_ for the row height and the cells.
bool StocksListView::shouldStackCellContents() const {
    return StocksListTableViewCell::shouldStackCellContentsForStocks(
        stocks(), bounds().width(), boxWidth(), traitCollection().effectiveContentSizeCategory());
}

std::vector<std::shared_ptr<StocksListTableViewCell>> StocksListView::visibleListCells() const {
    std::vector<std::shared_ptr<StocksListTableViewCell>> cells;
    for (const auto& cell : table_->visibleCells())
        if (auto listCell = std::dynamic_pointer_cast<StocksListTableViewCell>(cell))
            cells.push_back(std::move(listCell));
    return cells;
}

// Gives null when the table has no cell for the row, so callers test the result.
std::shared_ptr<StocksListTableViewCell> StocksListView::listCellAt(size_t row) const {
    return std::dynamic_pointer_cast<StocksListTableViewCell>(
        table_->cellForRowAtIndexPath(rowPath(row)));
}

double StocksListView::rowHeight() const {
    return StocksListTableViewCell::cellHeightForStackStatus(
        shouldStackView_, traitCollection().effectiveContentSizeCategory());
}

// Rounded to whole pixels on the first call and kept from then on, so a later change of screen
// scale does not alter it.
double StocksListView::boxWidth() const {
    static const double width = RoundToPixel(StocksListTableViewCell::kBoxWidth, screenScale());
    return width;
}

// --- Properties ------------------------------------------------------------------------

void StocksListView::setRequiredRowCount(size_t count) {
    if (count == requiredRowCount_)
        return;
    requiredRowCount_ = count;
    // Read before the reload, which drops the table's selection.
    auto selected = table_->indexPathForSelectedRow();
    table_->reloadData();
    // A smaller count can take away blank rows at the end. With 3 stocks, going from 10 to 6
    // required rows leaves rows 0 to 5, and a path beyond them must not be selected.
    if (selected && selected->row < table_->numberOfRowsInSection(0))
        table_->selectRowAtIndexPath(selected, false, ui::TableViewScrollPosition::None);
}

void StocksListView::setScrollInsets(const gfx::EdgeInsets& insets) {
    // The first insets count as a change, so a restore point waits only for them.
    if (scrollInsetsSet_ && insets == scrollInsets_)
        return;
    scrollInsetsSet_ = true;
    scrollInsets_ = insets;
    table_->setContentInset(insets);
    table_->setScrollIndicatorInsets(insets);
    setNeedsLayout();
    // Zero means that nothing is waiting, so asking to restore the very top changes nothing here.
    if (scrollPointToRestore_ != 0) {
        // The table needs its frame and content size up to date before the limit is taken from
        // them.
        layoutIfNeeded();
        double limit = table_->contentSize().height - (bounds().height() - insets.bottom);
        // With content 1000 high, bounds of 500 and a bottom inset of 40 the limit is 540. Short
        // content makes the limit negative, and taking the maximum last turns that into 0.
        double y = std::max(std::min(limit, scrollPointToRestore_), 0.0);
        table_->setContentOffset(gfx::Point(0, y), false);
        scrollPointToRestore_ = 0;
    }
}

// Touches the cells on screen and nothing else: rows that appear later take the type in
// cellForRowAtIndexPath, and saving is left to storeRowDataType.
void StocksListView::setRowDataType(int64_t type) {
    if (type == rowDataType_)
        return;
    rowDataType_ = type;
    for (const auto& cell : visibleListCells())
        cell->setRowDataType(type);
}

void StocksListView::storeRowDataType(int64_t type) {
    auto& preferences = StocksPreferences::sharedPreferences();
    preferences.setObject(base::Value(type), RowDataTypeKey);
    preferences.synchronize();
    StocksWatchPreferences::sharedPreferences().syncRowDataType();
}

// Switches at once, without the fades of cycleRowDataTypeAnimated, but saves and announces the
// choice in the same way.
void StocksListView::chooseRowDataType(int64_t type) {
    setRowDataType(type);
    storeRowDataType(type);
    base::CrossProcessNotification::post(kRowDataTypeChangedNotification);
}

// A stored type counts if it is an integer from 0 to 2. Anything else, such as 3 or a value of
// another kind, falls through to the older yes-or-no key, and with neither key the type is 1 and
// nothing is saved.
void StocksListView::loadRowDataType() {
    auto& preferences = StocksPreferences::sharedPreferences();
    if (auto stored = preferences.objectForKey(RowDataTypeKey)) {
        auto type = stored->getInt64();
        if (type && *type >= 0 && *type <= 2) {
            setRowDataType(*type);
            return;
        }
    }
    auto legacy = preferences.objectForKey(ShowsPercentKey);
    if (!legacy) {
        setRowDataType(1);
        return;
    }
    // True becomes type 0; false, or a value that is not a boolean, becomes type 1. The old key is
    // then removed, so the conversion happens once.
    int64_t type = legacy->getBool().value_or(false) ? 0 : 1;
    preferences.removeObjectForKey(ShowsPercentKey);
    setRowDataType(type);
    // Kept under the new key, or the next activation would find neither.
    storeRowDataType(type);
}

void StocksListView::setScrollsToTop(bool scrolls) {
    table_->setScrollsToTop(scrolls);
}

bool StocksListView::scrollsToTop() const {
    return table_->scrollsToTop();
}

// --- StocksListViewInterface ------------------------------------------------------------

void StocksListView::restoreScrollPoint(double offsetY) {
    // Nothing moves yet. The point is applied, and limited to the content, the next time
    // setScrollInsets sees a change.
    scrollPointToRestore_ = offsetY;
}

double StocksListView::contentOffsetY() const {
    return table_->contentOffset().y;
}

bool StocksListView::isScrolling() const {
    return scrollingForTests_ || table_->isTracking() || table_->isDragging() ||
           table_->isDecelerating();
}

std::vector<StocksListViewInterface::VisibleRow> StocksListView::visibleRows() const {
    std::vector<VisibleRow> rows;
    for (const auto& path : table_->indexPathsForVisibleRows())
        rows.push_back({static_cast<size_t>(path.row), table_->rectForRowAtIndexPath(path).minY()});
    return rows;
}

void StocksListView::flashScrollIndicators() {
    ++flashCount_;
    table_->flashScrollIndicators();
}

void StocksListView::cancelTouchTracking() {
    scrollingForTests_ = false;
    // Switching the recognizer off ends a drag in progress, and switching it on again lets the
    // next one start.
    table_->panGestureRecognizer()->setEnabled(false);
    table_->panGestureRecognizer()->setEnabled(true);
}

void StocksListView::contentSizeCategoryChanged() {
    // Must come before the reload, because the row height and the cells both read
    // shouldStackView_.
    shouldStackView_ = shouldStackCellContents();
    table_->reloadData();
    if (selectedStock_)
        updateHighlightedRowForStock(selectedStock_);
}

// Setting the same stock again does nothing, so code that has just reloaded the table calls
// updateHighlightedRowForStock directly to bring the highlight back.
void StocksListView::setSelectedStock(const std::shared_ptr<Stock>& stock) {
    if (stock == selectedStock_)
        return;
    selectedStock_ = stock;
    updateHighlightedRowForStock(stock);
}

// Goes by the table's selected row, not by selectedStock_, so the highlight has to be in place
// first.
void StocksListView::scrollToSelectedStockAnimated(bool animated) {
    ++scrollCount_;
    table_->scrollToNearestSelectedRow(ui::TableViewScrollPosition::None, animated);
}

// --- Selection ---------------------------------------------------------------------------

void StocksListView::updateHighlightedRowForStock(const std::shared_ptr<Stock>& stock) {
    // A stock that is null or not in the list gives no index; then every row is deselected and the
    // separators all show.
    auto s = identityIndex(stock);
    for (const auto& path : table_->indexPathsForSelectedRows())
        if (!s || path.row != static_cast<int64_t>(*s))
            table_->deselectRowAtIndexPath(path, false);
    if (s)
        table_->selectRowAtIndexPath(rowPath(*s), false, ui::TableViewScrollPosition::None);
    size_t count = stocks().size();
    for (const auto& path : table_->indexPathsForVisibleRows()) {
        size_t i = static_cast<size_t>(path.row);
        if (i >= count)
            continue;
        if (auto cell = listCellAt(i))
            cell->setShowsSeparator(!s || (i != *s && i + 1 != *s));
    }
}

// Acts when nothing is selected, and leaves an empty list without a selection.
void StocksListView::selectFallbackStockIfNeeded(const std::vector<std::shared_ptr<Stock>>& list) {
    if (!selectedStock_ && !list.empty())
        setSelectedStock(list.front());
}

void StocksListView::clearCachedStockSelectionsIfNeeded() {
    if (selectedStock_ && !identityIndex(selectedStock_)) {
        // Cleared first, because the fallback does nothing while a stock is still selected. If the
        // list is empty the selection stays null.
        selectedStock_ = nullptr;
        selectFallbackStockIfNeeded(stocks());
    }
}

// --- The value column ------------------------------------------------------------------

void StocksListView::setAllBoxContentsAlpha(double alpha, bool includeChangeSign) {
    for (const auto& cell : visibleListCells())
        cell->setBoxContentsAlpha(alpha, includeChangeSign);
}

// Touching down dims the box under the finger to 0.2, and lifting the finger over a row with a
// stock moves the whole column to the next type. Blank rows below the stocks are ignored.
void StocksListView::listTapped(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    // A gesture given up restores every box, wherever the finger went.
    if (recognizer.state() == State::Cancelled || recognizer.state() == State::Failed) {
        ui::View::performWithoutAnimation([&] { setAllBoxContentsAlpha(1, true); });
        return;
    }
    auto path = table_->indexPathForRowAtPoint(recognizer.locationInView(table_.get()));
    if (!path || path->row >= static_cast<int64_t>(stocks().size()))
        return;
    if (recognizer.state() == State::Began) {
        if (auto cell = listCellAt(static_cast<size_t>(path->row)))
            cell->setBoxContentsAlpha(0.2, true);
        return;
    }
    if (recognizer.state() == State::Ended)
        cycleRowDataTypeAnimated();
}

// Fades the old values out, swaps the type while they are invisible, then fades the new ones in.
// The types run 0, 1, 2 and back to 0.
void StocksListView::cycleRowDataTypeAnimated() {
    int64_t next = (rowDataType_ + 1) % 3;
    // Percentage and price change share the sign.
    bool fadeSign = !(rowDataType_ == 0 && next == 1);
    // The completions run later and hold the view weakly, so a pending fade does not keep it
    // alive. They ignore their flag, so an interrupted fade still goes on to the next type.
    auto weak = weak_from_this();
    ui::View::animate(
        kFadeOutDuration, [&] { setAllBoxContentsAlpha(0, fadeSign); },
        [weak, next](bool) {
            auto me = std::static_pointer_cast<StocksListView>(weak.lock());
            if (!me)
                return;
            me->setRowDataType(next);
            me->storeRowDataType(next);
            ui::View::animate(
                kFadeInDuration, [me] { me->setAllBoxContentsAlpha(1, true); },
                [weak](bool) {
                    auto again = std::static_pointer_cast<StocksListView>(weak.lock());
                    if (!again)
                        return;
                    // Announced after the fade-in has ended, although the new type was saved
                    // before it began.
                    base::CrossProcessNotification::post(kRowDataTypeChangedNotification);
                    // Rows that came on screen during the fade.
                    ui::View::animate(kFadeInDuration,
                                      [again] { again->setAllBoxContentsAlpha(1, true); });
                });
        });
}

// The tap starts only inside the change box of a row that has a stock, which leaves touches
// elsewhere in the row to ordinary row selection. Other recognizers are not held back.
bool StocksListView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (&recognizer != tapRecognizer_.get())
        return true;
    auto location = recognizer.locationInView(table_.get());
    auto path = table_->indexPathForRowAtPoint(location);
    if (!path || path->row >= static_cast<int64_t>(stocks().size()))
        return false;
    auto cell = listCellAt(static_cast<size_t>(path->row));
    if (!cell)
        return false;
    // changeButtonRect is in the cell's coordinates, so the point is taken again relative to the
    // cell and not to the table.
    return cell->changeButtonRect().contains(recognizer.locationInView(cell.get()));
}

// Lets the box tap run alongside the table's own recognizers, so neither shuts out the other.
bool StocksListView::gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer&,
                                                                        ui::GestureRecognizer&) {
    return true;
}

// --- Syncs -------------------------------------------------------------------------------

void StocksListView::stocksWillSync() {
    // Takes a snapshot for stocksDidChange: the offset, the selected row's origin, and up to
    // requiredRowCount_ stocks that count as being in view. It has to run before the list changes,
    // since rows are translated to stocks through the current list.
    size_t rc = requiredRowCount_;
    auto visible = table_->indexPathsForVisibleRows();
    size_t n = visible.size();
    // Set before the early returns, so the change that follows is treated as a sync even when no
    // window could be recorded.
    syncInProgress_ = true;
    selectedStockOrigin_.reset();
    if (auto s = identityIndex(selectedStock_))
        selectedStockOrigin_ = table_->rectForRowAtIndexPath(rowPath(*s)).origin;
    contentOffset_ = table_->contentOffset();
    visibleStocks_.clear();
    visibleStocks_.reserve(rc);
    visibleStocksOrigin_.reset();
    if (n == 0)
        return;
    const auto& list = stocks();
    // Gives null for blank rows. The comparisons below also ask for a non-null selection, so a
    // blank row is never taken for the selected one.
    auto stockAt = [&](size_t position) -> std::shared_ptr<Stock> {
        auto row = static_cast<size_t>(visible[position].row);
        return row < list.size() ? list[row] : nullptr;
    };
    int64_t start = 0;
    int64_t len = static_cast<int64_t>(rc);
    // When the visible rows number exactly rc they are all taken. Otherwise rows are cut off at
    // the edges and it must be decided which ones count.
    if (n != rc) {
        auto first = table_->rectForRowAtIndexPath(visible.front());
        double h = first.height();
        // The share of the first row still in view. With rows 50 high, the first at 100 and an
        // offset of 120, it is (50 - 20) / 50 = 0.6; 1 - f then serves as the share of the last
        // row.
        double f = h > 0 ? (h - (contentOffset_.y - first.minY())) / h : 1;
        // The selected stock needs just a quarter of its row in view to be kept in the window, a
        // lower bar than for other stocks.
        if (f >= 0.25 && selectedStock_ && stockAt(0) == selectedStock_) {
            start = 0;
        } else if (selectedStock_ && stockAt(n - 1) == selectedStock_ && 1 - f >= 0.25) {
            // Makes the window end at the selected last row: 7 visible rows and rc 6 start it at
            // 1. With fewer visible rows than rc there is no such window, and none is recorded.
            start = static_cast<int64_t>(n) - static_cast<int64_t>(rc);
            if (start < 0)
                return;
        } else {
            // With f at 0.6 and rc 6, the first row is under 0.65 and is skipped, and the last, at
            // 0.4, shortens the window to 5. Positions 1 to 5 remain.
            start = f < kMostlyVisible ? 1 : 0;
            len = 1 - f < kMostlyVisible ? static_cast<int64_t>(rc) - 1 : static_cast<int64_t>(rc);
        }
    }
    for (int64_t p = start; p < start + len && p < static_cast<int64_t>(n); ++p) {
        auto row = static_cast<size_t>(visible[static_cast<size_t>(p)].row);
        if (row >= list.size())
            break;
        visibleStocks_.push_back(list[row]);
    }
    // The origin of the window's first row. Together with contentOffset_ it tells how far that row
    // was from the top edge, which stocksDidChange reproduces.
    if (!visibleStocks_.empty() && start < static_cast<int64_t>(n))
        visibleStocksOrigin_ =
            table_->rectForRowAtIndexPath(visible[static_cast<size_t>(start)]).origin;
}

// Builds the window that would be in view if the stock, found by symbol, stood at the given
// position. For A to E with 3 rows, C at position 1 gives B, C, D. Places before the start or past
// the end of the list are left out, so the result can be shorter, and an unknown stock gives an
// empty one.
std::vector<std::shared_ptr<Stock>> StocksListView::visibleStocksWithStock(
    const std::shared_ptr<Stock>& stock,
    size_t position) const {
    std::vector<std::shared_ptr<Stock>> candidate;
    const auto& list = stocks();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
        return entry && stock && entry->symbol() == stock->symbol();
    });
    if (it == list.end())
        return candidate;
    auto j = static_cast<int64_t>(it - list.begin());
    for (int64_t k = 0; k < static_cast<int64_t>(requiredRowCount_); ++k) {
        int64_t index = j - static_cast<int64_t>(position) + k;
        if (index < 0)
            continue;
        if (index >= static_cast<int64_t>(list.size()))
            break;
        candidate.push_back(list[static_cast<size_t>(index)]);
    }
    return candidate;
}

// Stacking is settled first because the reload asks for row heights, and the highlight is put back
// after the reload because that clears it. Outside a sync the offset is left alone; after
// stocksWillSync the rest looks for an anchor stock and the place it should take.
void StocksListView::stocksDidChange() {
    shouldStackView_ = shouldStackCellContents();
    table_->reloadData();
    clearCachedStockSelectionsIfNeeded();
    if (!syncInProgress_) {
        updateHighlightedRowForStock(selectedStock_);
        return;
    }
    syncInProgress_ = false;
    // A copy, so the iterators used below stay valid whatever happens to the manager's list
    // meanwhile.
    const auto list = stocks();
    size_t rc = requiredRowCount_;
    auto s = identityIndex(selectedStock_);
    bool interacting = isScrolling();
    // clearCachedStockSelectionsIfNeeded replaces a selection that was lost; this covers having
    // had none at all, as when the list is first filled. Run last, it leaves s empty while the
    // scroll position is chosen.
    auto finish = [&] { selectFallbackStockIfNeeded(list); };
    if (list.empty())
        return finish();
    // Every stock fits in the required rows, so the list returns to the top, unless a finger or a
    // running scroll is moving it.
    if (list.size() <= rc && !interacting) {
        table_->setContentOffset(gfx::Point(0, 0), true);
        // The reload cleared the highlight; the other paths set it again too.
        if (s)
            table_->selectRowAtIndexPath(rowPath(*s), false, ui::TableViewScrollPosition::None);
        return finish();
    }
    bool selectedInWindow = s && std::find(visibleStocks_.begin(), visibleStocks_.end(),
                                           selectedStock_) != visibleStocks_.end();
    std::shared_ptr<Stock> anchor;
    size_t anchorPosition = 0;
    size_t best = 0;
    for (size_t i = 0; i < visibleStocks_.size(); ++i) {
        // A selection that was in view is the sole candidate and is tried at each position, so it
        // stays in view. Otherwise each recorded stock is tried at its own old position. The score
        // counts the stocks that would be back in their old places.
        auto candidate = selectedInWindow ? selectedStock_ : visibleStocks_[i];
        size_t score =
            numberOfMatchingEntriesWithArray(visibleStocks_, visibleStocksWithStock(candidate, i));
        // Strictly greater, so among equal scores the earliest position wins.
        if (score > best) {
            best = score;
            anchor = candidate;
            anchorPosition = i;
        }
    }
    // At most one stock would keep its place, so order is given up and the run of rc rows sharing
    // most stocks with the old window is sought. If A, B, C becomes C, B, A, D with rc 3, the
    // first pass scores 1, but the run from row 0 holds all three, and C becomes the anchor at
    // position 0.
    if (best <= 1 && list.size() >= rc) {
        auto inWindow = [&](const std::shared_ptr<Stock>& stock) {
            return std::any_of(visibleStocks_.begin(), visibleStocks_.end(),
                               [&](const auto& v) { return v->symbol() == stock->symbol(); });
        };
        for (size_t t = 0; t + rc <= list.size(); ++t) {
            auto first = list.begin() + static_cast<std::ptrdiff_t>(t);
            auto last = first + static_cast<std::ptrdiff_t>(rc);
            // Skips runs that would push a selection out of view when it was in view before.
            if (selectedInWindow && std::find(first, last, selectedStock_) == last)
                continue;
            auto m = static_cast<size_t>(std::count_if(first, last, inWindow));
            if (m > best) {
                best = m;
                anchor = list[t];
                anchorPosition = 0;
            }
        }
    }
    if (s)
        table_->selectRowAtIndexPath(rowPath(*s), false, ui::TableViewScrollPosition::None);
    if (anchor) {
        auto index = identityIndex(anchor).value_or(0);
        double originY = visibleStocksOrigin_ ? visibleStocksOrigin_->y : 0;
        // Puts the anchor back at its position and keeps the old part-row shift. With rows 50
        // high, index 8, position 2, an old offset of 120 and an old origin of 150, y is 6 * 50 +
        // (120 - 150) = 270.
        double y =
            (static_cast<double>(index) - static_cast<double>(anchorPosition)) * rowHeight() +
            (contentOffset_.y - originY);
        y = std::max(y, 0.0);
        y = std::min(y, table_->contentSize().height -
                            (table_->frame().height() - table_->contentInset().bottom -
                             table_->contentInset().top));
        table_->setContentOffset(gfx::Point(0, y), false);
    } else if (!s) {
        table_->setContentOffset(gfx::Point(0, 0), true);
    } else {
        // Brings the selected row in from the side it was on: to the top edge if it began above
        // the viewport, otherwise to the bottom edge, which is also used when its old place is
        // unknown.
        bool wasAbove = selectedStockOrigin_ && selectedStockOrigin_->y - contentOffset_.y < 0;
        table_->scrollToRowAtIndexPath(
            rowPath(*s),
            wasAbove ? ui::TableViewScrollPosition::Top : ui::TableViewScrollPosition::Bottom,
            true);
    }
    finish();
}

void StocksListView::stockShortNameDidChange(const base::Notification& notification) {
    const auto* stock = notification.userInfoValue<std::shared_ptr<Stock>>(
        StockShortNameDidChangeNotificationStockKey);
    // The notification may carry no stock, or a null one.
    if (!stock || !*stock)
        return;
    const auto& list = stocks();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->symbol() != (*stock)->symbol())
            continue;
        // Rows off screen need no refresh here. The search stops at the first row with the symbol,
        // whether or not it has a cell.
        if (auto cell = listCellAt(i))
            cell->updateValues();
        return;
    }
}

// --- Table -------------------------------------------------------------------------------

int64_t StocksListView::numberOfRowsInSection(ui::TableView&, int64_t) {
    // Fills up with blank rows: 4 stocks and 6 required rows give 6 rows, of which rows 4 and 5
    // have no stock.
    return static_cast<int64_t>(std::max(stocks().size(), requiredRowCount_));
}

std::shared_ptr<ui::TableViewCell> StocksListView::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // The unchecked cast relies on didCreate registering this cell class under the identifier.
    auto cell = std::static_pointer_cast<StocksListTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier, indexPath));
    const auto& list = stocks();
    auto row = static_cast<size_t>(indexPath.row);
    // Set for blank rows as well, since a reused cell may still hold the stock of an earlier row.
    cell->setStock(row < list.size() ? list[row] : nullptr);
    cell->setRowDataType(rowDataType_);
    cell->setStacksContents(shouldStackView_);
    if (auto s = identityIndex(selectedStock_))
        cell->setShowsSeparator(row != *s && row + 1 != *s);
    return cell;
}

// All rows share one height, and stocksDidChange depends on this when it multiplies row numbers
// into an offset.
double StocksListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight();
}

// Blank rows do not react to a touch, and neither does a row that is already selected.
bool StocksListView::shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                                   const ui::IndexPath& indexPath) {
    if (indexPath.row >= static_cast<int64_t>(stocks().size()))
        return false;
    auto selected = tableView.indexPathsForSelectedRows();
    return std::find(selected.begin(), selected.end(), indexPath) == selected.end();
}

// Returning no path refuses the selection, which keeps blank rows from being chosen.
std::optional<ui::IndexPath> StocksListView::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (indexPath.row >= static_cast<int64_t>(stocks().size()))
        return std::nullopt;
    return indexPath;
}

void StocksListView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto& list = stocks();
    auto row = static_cast<size_t>(indexPath.row);
    auto stock = row < list.size() ? list[row] : nullptr;
    // The choice goes to the controller, when there is one; selectedStock_ is not set in this
    // method.
    if (auto controller = StocksController::sharedStocksController())
        controller->setSelectedStock(stock);
    scrollToSelectedStockAnimated(true);
}

void StocksListView::scrollViewDidScroll(ui::ScrollView&) {
    // The offset and the threshold are both narrowed to float, so they are compared at the same
    // precision.
    float y = static_cast<float>(table_->contentOffset().y);
    auto application = ui::Application::shared();
    bool statusBarHidden = application && application->isStatusBarHidden();
    // The current alpha is checked in each branch, so a scroll step does not start a fade towards
    // a state already reached. A hidden status bar removes the divider at any offset.
    double alpha = divider_->alpha();
    if (statusBarHidden) {
        if (alpha > 0)
            showStatusBarDivider(false);
    } else if (alpha < 1 && y >= static_cast<float>(kDividerOffset)) {
        showStatusBarDivider(true);
    } else if (alpha > 0 && y < static_cast<float>(kDividerOffset)) {
        showStatusBarDivider(false);
    }
}

// Starting from the current state lets a fade that is reversed halfway turn round without a jump,
// and the list still takes touches meanwhile.
void StocksListView::showStatusBarDivider(bool show) {
    ui::View::animate(
        kDividerFadeDuration, 0,
        ui::ViewAnimationOptionAllowUserInteraction | ui::ViewAnimationOptionBeginFromCurrentState,
        [&] { divider_->setAlpha(show ? 1 : 0); });
}

// --- Updates -------------------------------------------------------------------------------

void StocksListView::stockUpdateManager(StockUpdateManager&,
                                        const std::vector<std::shared_ptr<Stock>>&,
                                        unsigned updates) {
    // The updates are a set of flags. Those without the basic one leave the cells as they are.
    if (!(updates & StockUpdateFlagBasic))
        return;
    for (const auto& cell : visibleListCells())
        cell->updateValues();
}

// --- View ----------------------------------------------------------------------------------

void StocksListView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Measuring every stock is dear: again only when the width changed.
    bool stack = shouldStackView_;
    if (bounds().width() != stackedForWidth_) {
        stackedForWidth_ = bounds().width();
        stack = shouldStackCellContents();
    }
    // A new width often gives the same answer, and then the reload is spared. When the answer
    // flips, row heights change too, so the table is reloaded and the highlight it loses is set
    // again.
    if (stack != shouldStackView_) {
        shouldStackView_ = stack;
        table_->reloadData();
        if (selectedStock_)
            updateHighlightedRowForStock(selectedStock_);
    }
    table_->setFrame(bounds());
    // One device pixel high: at a scale of 2 this is 0.5.
    divider_->setFrame(gfx::Rect(0, 0, bounds().width(), 1 / screenScale()));
}

// The table's content includes the blank rows, so they count towards this size.
gfx::Size StocksListView::intrinsicContentSize() const {
    return table_->contentSize();
}
