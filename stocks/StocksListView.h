#pragma once
// The front side's stock list: one row per stock of the shared list (at
// least the required row count, filler rows below), the value column that a
// tap on a box cycles for every row, the selected row without separators
// around it, a window of rows kept in place across syncs, and the divider
// line at the top once the list is scrolled. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StocksListViewInterface.h"
#include "base/NotificationCenter.h"
#include "stocks/StockUpdateObserver.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/lists/TableView.h"
#include "ui/views/View.h"

class StocksListTableViewCell;
class StocksTapDownAndUpGestureRecognizer;

// The number of indices below both counts at which the entries are equal.
size_t numberOfMatchingEntriesWithArray(const std::vector<std::shared_ptr<Stock>>& a,
                                        const std::vector<std::shared_ptr<Stock>>& b);

class StocksListView : public ui::View,
                       public StocksListViewInterface,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public StockUpdateObserver,
                       public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* kReuseIdentifier = "SLTVC";
    // Posted across processes once a new value column has faded in.
    static constexpr const char* kRowDataTypeChangedNotification = "StocksRowDataTypeChangedVelloc";
    static constexpr double kDividerOffset = 20;
    static constexpr double kDividerFadeDuration = 0.2;
    static constexpr double kFadeOutDuration = 0.17;
    static constexpr double kFadeInDuration = 0.3;

    StocksListView();
    ~StocksListView() override;
    void didCreate() override;
    std::string className() const override { return "StocksListView"; }

    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    const std::shared_ptr<ui::View>& statusBarDivider() const { return divider_; }
    const std::shared_ptr<Stock>& selectedStock() const { return selectedStock_; }

    size_t requiredRowCount() const { return requiredRowCount_; }
    void setRequiredRowCount(size_t count);
    const gfx::EdgeInsets& scrollInsets() const { return scrollInsets_; }
    void setScrollInsets(const gfx::EdgeInsets& insets);
    int64_t rowDataType() const { return rowDataType_; }
    void setRowDataType(int64_t type);
    bool shouldStackView() const { return shouldStackView_; }
    double rowHeight() const;
    double boxWidth() const;
    // A tap on a box: every box fades out, the next type is stored and fades
    // in, and the change is announced.
    void cycleRowDataTypeAnimated();
    // The edit side's choice: shown, stored, synced and announced at once.
    void chooseRowDataType(int64_t type);
    // Reads RowDataTypeKey (or migrates the legacy ShowsPercentKey).
    void loadRowDataType();
    // The status-bar tap's scroll to the top (off while the edit side shows).
    void setScrollsToTop(bool scrolls);
    bool scrollsToTop() const;

    // For tests: as though a finger were on the list; counts of calls.
    void setScrolling(bool scrolling) { scrollingForTests_ = scrolling; }
    int flashCount() const { return flashCount_; }
    int scrollToSelectionCount() const { return scrollCount_; }
    // The recogniser behind the value column.
    const std::shared_ptr<StocksTapDownAndUpGestureRecognizer>& tapRecognizer() const {
        return tapRecognizer_;
    }

    // StocksListViewInterface:
    void restoreScrollPoint(double offsetY) override;
    double contentOffsetY() const override;
    bool isScrolling() const override;
    std::vector<VisibleRow> visibleRows() const override;
    void flashScrollIndicators() override;
    void cancelTouchTracking() override;
    void contentSizeCategoryChanged() override;
    void setSelectedStock(const std::shared_ptr<Stock>& stock) override;
    void scrollToSelectedStockAnimated(bool animated) override;

    // ui::View:
    void layoutSubviews() override;
    gfx::Size intrinsicContentSize() const override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;

    // ui::TableViewDelegate:
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // StockUpdateObserver:
    void stockUpdateManager(StockUpdateManager& manager,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override;

    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;

  private:
    const std::vector<std::shared_ptr<Stock>>& stocks() const;
    std::optional<size_t> identityIndex(const std::shared_ptr<Stock>& stock) const;
    bool shouldStackCellContents() const;
    std::vector<std::shared_ptr<StocksListTableViewCell>> visibleListCells() const;
    std::shared_ptr<StocksListTableViewCell> listCellAt(size_t row) const;
    void storeRowDataType(int64_t type);

    void updateHighlightedRowForStock(const std::shared_ptr<Stock>& stock);
    void selectFallbackStockIfNeeded(const std::vector<std::shared_ptr<Stock>>& list);
    void clearCachedStockSelectionsIfNeeded();
    void listTapped(ui::GestureRecognizer& recognizer);
    void setAllBoxContentsAlpha(double alpha, bool includeChangeSign);
    void showStatusBarDivider(bool show);

    void stocksWillSync();
    void stocksDidChange();
    void stockShortNameDidChange(const base::Notification& notification);
    std::vector<std::shared_ptr<Stock>> visibleStocksWithStock(const std::shared_ptr<Stock>& stock,
                                                               size_t position) const;

    std::shared_ptr<ui::TableView> table_;
    bool syncInProgress_ = false;
    gfx::Point contentOffset_;
    std::optional<gfx::Point> selectedStockOrigin_;
    std::vector<std::shared_ptr<Stock>> visibleStocks_;
    std::optional<gfx::Point> visibleStocksOrigin_;
    double scrollPointToRestore_ = 0;
    bool shouldStackView_ = false;
    double stackedForWidth_ = -1;
    std::shared_ptr<Stock> selectedStock_;
    int64_t rowDataType_ = 1;
    size_t requiredRowCount_ = 0;
    std::shared_ptr<ui::View> divider_;
    gfx::EdgeInsets scrollInsets_;
    bool scrollInsetsSet_ = false;
    std::shared_ptr<StocksTapDownAndUpGestureRecognizer> tapRecognizer_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
    bool scrollingForTests_ = false;
    int flashCount_ = 0;
    int scrollCount_ = 0;
};
