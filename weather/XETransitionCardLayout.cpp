/*
 * Stretches the pivot card to the view's height and shifts the later cards to match; without a
 * pivot the base layout applies unchanged. Frames depend on the height stored by prepareLayout, so
 * that must run first.
 */
#include "XETransitionCardLayout.h"

#include "ui/lists/CollectionView.h"

void XETransitionCardLayout::prepareLayout() {
    auto view = collectionView();
    pivotHeight_ = view ? view->frame().size.height : 0;
    XECardLayout::prepareLayout();
    // The content grows by the same amount as the pivot card.
    if (numberOfItems() > 0 && pivotIndexPath_)
        contentSize_.height += pivotHeight_ - itemSize_.height;
}

gfx::Rect XETransitionCardLayout::frameForItem(int64_t item) const {
    gfx::Rect frame = XECardLayout::frameForItem(item);
    if (!pivotIndexPath_)
        return frame;
    int64_t k = pivotIndexPath_->item();
    if (item > k) {
        // With cards of 100 and a view of 600, later cards drop by 500, less the top margin if the
        // pivot is the first card.
        frame.origin.y += pivotHeight_ - itemSize_.height;
        if (k == 0)
            frame.origin.y -= viewTextTopMargin();
    } else if (item == k) {
        frame.size.height = pivotHeight_;
    }
    return frame;
}

gfx::Point XETransitionCardLayout::targetContentOffsetForProposedContentOffset(
    gfx::Point proposed) {
    if (!pivotIndexPath_)
        return XECardLayout::targetContentOffsetForProposedContentOffset(proposed);
    int64_t k = pivotIndexPath_->item();
    double y = static_cast<double>(k) * itemSize_.height;
    return {0, k < 1 ? y : y + viewTextTopMargin()};
}
