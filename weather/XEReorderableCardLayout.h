#pragma once
// The card list's own layout: the card layout plus a drag's slots (where the
// dragged card began and where it is now), the slide-off of a deleted card,
// and centring on a pivot card when a layout change names one.

#include <optional>

#include "XECardLayout.h"
#include "XEWeatherConstants.h"

class XEReorderableCardLayout : public XECardLayout {
  public:
    bool isReordering() const { return isReordering_; }
    void beginReorderingWithInitialDragIndex(int64_t index);
    void endReordering();
    // The first card containing the point, else XENotFound.
    int64_t indexForItemAtPoint(gfx::Point point) const;

    int64_t initialDragIndex() const { return initialDragIndex_; }
    int64_t currentDragIndex() const { return currentDragIndex_; }
    void setCurrentDragIndex(int64_t index) { currentDragIndex_ = index; }
    const std::optional<ui::IndexPath>& deleteIndexPath() const { return deleteIndexPath_; }
    void setDeleteIndexPath(std::optional<ui::IndexPath> p) { deleteIndexPath_ = std::move(p); }
    const std::optional<ui::IndexPath>& pivotIndexPath() const { return pivotIndexPath_; }
    void setPivotIndexPath(std::optional<ui::IndexPath> p) { pivotIndexPath_ = std::move(p); }

    // XECardLayout:
    int64_t targetIndexForProposedStartIndex(int64_t proposed, const gfx::Rect& rect) override;

    // ui::CollectionViewLayout:
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed) override;
    ui::CollectionViewLayoutAttributesPtr finalLayoutAttributesForDisappearingItemAtIndexPath(
        const ui::IndexPath& indexPath) override;

  private:
    bool isReordering_ = false;
    std::optional<ui::IndexPath> deleteIndexPath_;
    std::optional<ui::IndexPath> pivotIndexPath_;
    int64_t initialDragIndex_ = XENotFound;
    int64_t currentDragIndex_ = XENotFound;
};
