/*
 * Chooses where a sideways scroll comes to rest: of the items around the proposed offset, the one
 * whose left edge lies nearest the inset wins.
 */
#include "healthui/PVHorizontalFlowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewLayoutAttributes.h"

namespace healthui {

PVHorizontalFlowLayout::PVHorizontalFlowLayout() {
    setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
}

gfx::Point PVHorizontalFlowLayout::targetContentOffsetForProposedContentOffset(
    gfx::Point proposed,
    gfx::Point velocity) {
    auto view = collectionView();
    if (!view)
        return proposed;
    const gfx::Size visible = view->bounds().size;
    const gfx::Size content = collectionViewContentSize();
    // Content narrower than the view gives 0, which keeps the clamp's upper bound from falling
    // below its lower one.
    const double maxOffset = std::max(0.0, content.width - visible.width);
    // Items near where scrolling would stop, and a little either side.
    const gfx::Rect near{proposed.x - visible.width, 0, visible.width * 3, content.height};
    // With 130 proposed and an inset of 16 the anchor is 146. Items at 116 and 226 are 30 and 80
    // away, so the result is 100, or 210 when velocity.x is positive.
    const double anchor = proposed.x + sectionInset().left;
    // Stands if no item qualifies.
    double best = proposed.x;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& attributes : layoutAttributesForElementsInRect(near)) {
        const double edge = attributes->frame().x();
        double distance = edge - anchor;
        // A flick goes on to the next item in its direction.
        if ((velocity.x > 0 && distance < 0) || (velocity.x < 0 && distance > 0))
            continue;
        if (std::fabs(distance) < bestDistance) {
            bestDistance = std::fabs(distance);
            best = edge - sectionInset().left;
        }
    }
    return {std::clamp(best, 0.0, maxOffset), proposed.y};
}

}  // namespace healthui
