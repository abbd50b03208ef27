/*
 * Takes the base layout's interpolated attributes and enlarges those near the pivot, and answers
 * pan offsets from the two layouts being blended.
 */
#include "XECollectionViewTransitionLayout.h"

#include <algorithm>
#include <cstdlib>

std::vector<ui::CollectionViewLayoutAttributesPtr>
XECollectionViewTransitionLayout::layoutAttributesForElementsInRect(const gfx::Rect& rect) {
    auto found = ui::CollectionViewTransitionLayout::layoutAttributesForElementsInRect(rect);
    if (!pivotIndexPath_)
        return found;
    for (auto& attributes : found) {
        // Only the item is compared, not the section: with the pivot at item 3, cells 2, 3 and 4
        // pass.
        if (attributes->representedElementCategory() != ui::CollectionElementCategory::Cell ||
            std::abs(attributes->indexPath().item() - pivotIndexPath_->item()) > 1)
            continue;
        // Growing a copy leaves the base layout's object alone, so height cannot pile up if that
        // object is handed out again.
        auto grown = attributes->copy();
        gfx::Rect frame = grown->frame();
        frame.size.height += 1;
        grown->setFrame(frame);
        attributes = grown;
    }
    return found;
}

double XECollectionViewTransitionLayout::cityViewPanOffsetForCell(XEWeatherCollectionViewCell& cell,
                                                                  const ui::IndexPath& indexPath,
                                                                  gfx::Point contentOffset) {
    // The larger answer wins, floored at zero: -5 and 12 give 12. A layout without the protocol
    // adds nothing.
    double offset = 0;
    if (auto current = std::dynamic_pointer_cast<XECollectionViewLayoutProtocol>(currentLayout()))
        offset = std::max(0.0, current->cityViewPanOffsetForCell(cell, indexPath, contentOffset));
    if (auto next = std::dynamic_pointer_cast<XECollectionViewLayoutProtocol>(nextLayout()))
        offset = std::max(offset, next->cityViewPanOffsetForCell(cell, indexPath, contentOffset));
    return offset;
}
