/*
 * Adds two things to the stock flow layout: a fixed resting point for scrolls, and frames flipped
 * for right-to-left interfaces. The resting point is worked out from the stored target path while
 * one is set, and left to the base class otherwise. Frames are computed left to right by the base
 * class and flipped on the way out, so a query by rectangle is flipped on the way in as well.
 * Nothing here clears the path: it stays in force until a caller sets nullopt.
 */
#pragma once
// The page view's layout: a horizontal flow of full-screen pages. While the
// transition manager names a target page, a scroll comes to rest on it.

#include <memory>
#include <optional>
#include <vector>

#include "XECollectionViewCellTransitionDelegate.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/lists/CollectionViewLayoutAttributes.h"

class XEPagedFlowLayout : public ui::CollectionViewFlowLayout,
                          public XECollectionViewLayoutProtocol {
  public:
    XEPagedFlowLayout() {
        setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        // The resting offset multiplies the index by the item width alone, so a gap between pages
        // would put it off by one gap per page.
        setMinimumInteritemSpacing(0);
        setMinimumLineSpacing(0);
    }

    const std::optional<ui::IndexPath>& targetIndexPath() const { return targetIndexPath_; }
    void setTargetIndexPath(std::optional<ui::IndexPath> indexPath) {
        targetIndexPath_ = std::move(indexPath);
    }

    // ui::CollectionViewLayout:
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                           gfx::Point velocity) override {
        // Item 3 at a width of 390 gives x = 1170. Proposed offset and velocity are ignored, as is
        // the path's section.
        if (targetIndexPath_)
            return {itemSize().width * static_cast<double>(targetIndexPath_->item()), 0};
        return ui::CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed,
                                                                                         velocity);
    }
    // Gives the same answer as the overload with a velocity while a target is set, so a change to
    // one formula belongs in both.
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed) override {
        if (targetIndexPath_)
            return {itemSize().width * static_cast<double>(targetIndexPath_->item()), 0};
        return ui::CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed);
    }

    // Right to left the pages run from the right: the first city is the last page.
    std::vector<ui::CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) override {
        if (!isMirrored())
            return ui::CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
        // The base class knows the unflipped frames only. With content 1170 wide and pages of 390,
        // a query at x = 780 becomes x = 0 and finds item 0, whose frame then flips back to x =
        // 780.
        auto found = ui::CollectionViewFlowLayout::layoutAttributesForElementsInRect(mirror(rect));
        for (auto& attributes : found)
            attributes = mirrored(attributes);
        return found;
    }
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(
        const ui::IndexPath& indexPath) override {
        auto attributes =
            ui::CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
        return isMirrored() ? mirrored(attributes) : attributes;
    }

    // XECollectionViewLayoutProtocol:
    double cityViewPanOffsetForCell(XEWeatherCollectionViewCell&,
                                    const ui::IndexPath&,
                                    gfx::Point) override {
        return 0;
    }

  private:
    bool isMirrored() const {
        // A layout with no collection view counts as left to right.
        auto view = collectionView();
        return view && view->effectiveUserInterfaceLayoutDirection() ==
                           ui::UserInterfaceLayoutDirection::RightToLeft;
    }
    // Reflects about the middle of the content. Applied twice it gives the first rectangle back,
    // so one function serves both queries and results.
    gfx::Rect mirror(const gfx::Rect& r) {
        double width = collectionViewContentSize().width;
        return {width - r.maxX(), r.origin.y, r.size.width, r.size.height};
    }
    ui::CollectionViewLayoutAttributesPtr mirrored(const ui::CollectionViewLayoutAttributesPtr& a) {
        if (!a)
            return a;
        // The flip goes on a copy: if the base class keeps the object it handed out, changing that
        // in place would flip it back on the next query.
        auto copy = a->copy();
        copy->setFrame(mirror(a->frame()));
        return copy;
    }

    std::optional<ui::IndexPath> targetIndexPath_;
};
