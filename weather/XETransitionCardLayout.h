#pragma once
// The card layout a change between cards and pages runs through: the pivot
// card is as tall as the screen and the cards after it move down to make
// room, so a page shrinks into its card and a card grows into its page.

#include <optional>

#include "XECardLayout.h"

class XETransitionCardLayout : public XECardLayout {
  public:
    double pivotHeight() const { return pivotHeight_; }
    const std::optional<ui::IndexPath>& pivotIndexPath() const { return pivotIndexPath_; }
    void setPivotIndexPath(std::optional<ui::IndexPath> p) { pivotIndexPath_ = std::move(p); }

    // XECardLayout:
    gfx::Rect frameForItem(int64_t item) const override;
    void prepareLayout() override;
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed) override;

  private:
    double pivotHeight_ = 0;
    std::optional<ui::IndexPath> pivotIndexPath_;
};
