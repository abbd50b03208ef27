/*
 * Keeps a drag's state as a flag and two slots, and derives hit tests, resting offsets and the
 * deletion slide from card geometry. The pivot and delete paths are set by callers. A delete path
 * is used up by the first disappearance that matches it, while a pivot stays until replaced.
 */
#include "XEReorderableCardLayout.h"

#include <algorithm>

#include "ui/lists/CollectionView.h"
#include "weather/WeatherLog.h"

void XEReorderableCardLayout::beginReorderingWithInitialDragIndex(int64_t index) {
    if (isReordering_)
        weather::XELogForCategory(0).error("begining reordering while still in reorder mode");
    // Beginning during a drag is logged, but still restarts it with both slots at the new index.
    initialDragIndex_ = currentDragIndex_ = index;
    isReordering_ = true;
}

void XEReorderableCardLayout::endReordering() {
    // The slots keep their last values, so they can still be read after the drag ends.
    isReordering_ = false;
}

int64_t XEReorderableCardLayout::indexForItemAtPoint(gfx::Point point) const {
    if (!isReordering_)
        weather::XELogForCategory(0).error("Do not call this method when it's not reordering");
    for (int64_t i = 0; i < numberOfItems(); ++i) {
        if (frameForItem(i).contains(point))
            return i;
    }
    return XENotFound;
}

int64_t XEReorderableCardLayout::targetIndexForProposedStartIndex(int64_t proposed,
                                                                  const gfx::Rect& rect) {
    if (proposed < 1)
        return proposed;
    // Steps back one card when the proposed one starts below the rectangle's top: a card at y =
    // 400 with the top at 350 gives the card before it.
    return frameForItem(proposed).minY() > rect.minY() ? proposed - 1 : proposed;
}

gfx::Point XEReorderableCardLayout::targetContentOffsetForProposedContentOffset(
    gfx::Point proposed) {
    if (!pivotIndexPath_)
        return XECardLayout::targetContentOffsetForProposedContentOffset(proposed);
    auto view = collectionView();
    double boundsHeight = view ? view->bounds().size.height : 0;
    double h = itemSize_.height;
    int64_t k = pivotIndexPath_->item();
    // Puts the card's middle at the view's middle: k = 5, height 100, margin 20 and view height
    // 600 give 520 - 250 = 270.
    double y =
        static_cast<double>(k) * h + (k > 0 ? viewTextTopMargin() : 0) - (boundsHeight / 2 - h / 2);
    y = std::min(y, contentSize_.height - boundsHeight);
    // The zero limit comes last, so content shorter than the view gives 0 and not a negative
    // offset.
    return {0, std::max(y, 0.0)};
}

ui::CollectionViewLayoutAttributesPtr
XEReorderableCardLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(
    const ui::IndexPath& indexPath) {
    if (indexPath != deleteIndexPath_)
        return XECardLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(indexPath);
    // Frames depend on the slot only, so the slot's frame is where the card was.
    auto slid = makeLayoutAttributes(ui::CollectionElementCategory::Cell, std::nullopt, indexPath);
    auto frame = frameForItem(indexPath.item());
    frame.origin.x = -frame.size.width;
    slid->setFrame(frame);
    deleteIndexPath_.reset();
    return slid;
}
