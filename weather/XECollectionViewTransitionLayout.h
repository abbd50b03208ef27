#pragma once
// The layout between the card list and the pages while they change into each
// other: the platform's interpolation, with the pivot card and its
// neighbours a point taller so no hairline shows between moving cards.

#include <optional>
#include <vector>

#include "XECollectionViewCellTransitionDelegate.h"
#include "ui/lists/CollectionViewTransitionLayout.h"

class XECollectionViewTransitionLayout : public ui::CollectionViewTransitionLayout,
                                         public XECollectionViewLayoutProtocol {
  public:
    using ui::CollectionViewTransitionLayout::CollectionViewTransitionLayout;

    const std::optional<ui::IndexPath>& pivotIndexPath() const { return pivotIndexPath_; }
    void setPivotIndexPath(std::optional<ui::IndexPath> p) { pivotIndexPath_ = std::move(p); }
    uint64_t transitionMode() const { return transitionMode_; }
    void setTransitionMode(uint64_t mode) { transitionMode_ = mode; }

    // ui::CollectionViewLayout:
    std::vector<ui::CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) override;

    // XECollectionViewLayoutProtocol:
    double cityViewPanOffsetForCell(XEWeatherCollectionViewCell& cell,
                                    const ui::IndexPath& indexPath,
                                    gfx::Point contentOffset) override;

  private:
    std::optional<ui::IndexPath> pivotIndexPath_;
    uint64_t transitionMode_ = 0;
};
