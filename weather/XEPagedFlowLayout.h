#pragma once
// The page view's layout: a horizontal flow of full-screen pages. While the
// transition manager names a target page, a scroll comes to rest on it.

#include <memory>
#include <optional>

#include "XECollectionViewCellTransitionDelegate.h"
#include "ui/lists/CollectionViewFlowLayout.h"

class XEPagedFlowLayout : public ui::CollectionViewFlowLayout,
                          public XECollectionViewLayoutProtocol {
  public:
    XEPagedFlowLayout() {
        setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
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
        if (targetIndexPath_)
            return {itemSize().width * static_cast<double>(targetIndexPath_->item()), 0};
        return ui::CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed,
                                                                                         velocity);
    }
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed) override {
        if (targetIndexPath_)
            return {itemSize().width * static_cast<double>(targetIndexPath_->item()), 0};
        return ui::CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed);
    }

    // XECollectionViewLayoutProtocol:
    double cityViewPanOffsetForCell(XEWeatherCollectionViewCell&,
                                    const ui::IndexPath&,
                                    gfx::Point) override {
        return 0;
    }

  private:
    std::optional<ui::IndexPath> targetIndexPath_;
};
