#pragma once
// What the coordinator and the application shell ask of the stock list on
// the front side: its scroll position, whether a finger is on it, which rows
// show, the selection push and the scroll to the selected row.

#include <cstddef>
#include <memory>
#include <vector>

class Stock;

class StocksListViewInterface {
  public:
    struct VisibleRow {
        size_t row;
        double top;  // the row's top edge in the table's content
    };

    virtual ~StocksListViewInterface() = default;

    virtual void restoreScrollPoint(double offsetY) = 0;
    virtual double contentOffsetY() const = 0;
    // Touched, dragged or decelerating.
    virtual bool isScrolling() const = 0;
    // The rows on screen, top to bottom.
    virtual std::vector<VisibleRow> visibleRows() const = 0;
    virtual void flashScrollIndicators() = 0;
    virtual void cancelTouchTracking() = 0;
    virtual void contentSizeCategoryChanged() = 0;
    virtual void setSelectedStock(const std::shared_ptr<Stock>& stock) = 0;
    virtual void scrollToSelectedStockAnimated(bool animated) = 0;
};
