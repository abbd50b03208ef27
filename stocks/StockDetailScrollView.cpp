/*
 * Sets the scrolling options once, in the constructor, and overrides no scrolling behaviour of the
 * base class.
 */
#include "StockDetailScrollView.h"

StockDetailScrollView::StockDetailScrollView() {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setAlwaysBounceHorizontal(true);
    setPagingEnabled(true);
    setDelaysContentTouches(false);
}
