#pragma once
// A plain stand-in for the front side's stock list until the real list
// lands: one fixed-height row of labels per stock (symbol, price, change),
// the selected row highlighted, a vertical offset but no scrolling physics.

#include <memory>
#include <string>
#include <vector>

#include "StocksListViewInterface.h"
#include "ui/views/View.h"

namespace ui {
class Label;
}

class StocksListPlaceholderView : public ui::View, public StocksListViewInterface {
  public:
    static constexpr double kRowHeight = 50;

    StocksListPlaceholderView();
    std::string className() const override { return "StocksListPlaceholderView"; }

    // Rebuilds the rows from the shared list.
    void reloadData();
    const std::shared_ptr<Stock>& selectedStock() const { return selected_; }
    int flashCount() const { return flashCount_; }
    int scrollToSelectionCount() const { return scrollCount_; }
    // The front side's layout: insets of the rows and how many should show.
    void setScrollInsets(const gfx::EdgeInsets& insets) { scrollInsets_ = insets; }
    const gfx::EdgeInsets& scrollInsets() const { return scrollInsets_; }
    void setRequiredRowCount(size_t count) { requiredRowCount_ = count; }
    size_t requiredRowCount() const { return requiredRowCount_; }
    // The status-bar tap's scroll to the top (off while the edit side shows).
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    bool scrollsToTop() const { return scrollsToTop_; }
    // For tests: as though a finger were on the list.
    void setScrolling(bool scrolling) { scrolling_ = scrolling; }

    // StocksListViewInterface:
    void restoreScrollPoint(double offsetY) override;
    double contentOffsetY() const override { return offsetY_; }
    bool isScrolling() const override { return scrolling_; }
    std::vector<VisibleRow> visibleRows() const override;
    void flashScrollIndicators() override { ++flashCount_; }
    void cancelTouchTracking() override { scrolling_ = false; }
    void contentSizeCategoryChanged() override { reloadData(); }
    void setSelectedStock(const std::shared_ptr<Stock>& stock) override;
    void scrollToSelectedStockAnimated(bool animated) override;

    // ui::View:
    void layoutSubviews() override;

  private:
    struct Row {
        std::shared_ptr<ui::View> background;
        std::shared_ptr<ui::Label> symbol, price, change;
    };
    size_t rowCount() const;

    std::vector<Row> rows_;
    std::shared_ptr<Stock> selected_;
    double offsetY_ = 0;
    bool scrolling_ = false;
    int flashCount_ = 0;
    int scrollCount_ = 0;
    gfx::EdgeInsets scrollInsets_;
    size_t requiredRowCount_ = 0;
    bool scrollsToTop_ = true;
};
