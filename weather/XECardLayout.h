#pragma once
// The card list's layout: one column of equal cards, the first taller by the
// status bar's height so its text clears it, then the footer. Frames are
// rebuilt at every preparation; subclasses move or resize cards through
// frameForItem.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "XECollectionViewCellTransitionDelegate.h"
#include "ui/lists/CollectionViewLayout.h"

class XECardLayout;

class XECardLayoutDelegate {
  public:
    virtual ~XECardLayoutDelegate() = default;
    // The collection view a layout serves while it is not installed in one.
    virtual std::shared_ptr<ui::CollectionView> collectionViewForLayout(XECardLayout& layout) = 0;
};

class XECardLayout : public ui::CollectionViewLayout, public XECollectionViewLayoutProtocol {
  public:
    static constexpr double kItemHeight = 84;

    // Cards grow with text sizes above the default.
    static bool shouldScale();
    // The card height for the current text size and stacking.
    static double itemHeight(bool stacked);

    // The status bar's height, or 0 while it is hidden.
    double viewTextTopMargin() const;
    double textTopMarginForItemAtIndexPath(const ui::IndexPath& indexPath) const;
    virtual gfx::Rect frameForItem(int64_t item) const;
    // The installed collection view, else the layout delegate's.
    std::shared_ptr<ui::CollectionView> collectionView() const;

    gfx::Size itemSize() const { return itemSize_; }
    int64_t numberOfItems() const { return static_cast<int64_t>(itemFrames_.size()); }
    const gfx::Size& footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(gfx::Size size);
    bool shouldStackCityView() const { return shouldStackCityView_; }
    void setShouldStackCityView(bool stack) { shouldStackCityView_ = stack; }
    std::shared_ptr<XECardLayoutDelegate> layoutDelegate() const { return layoutDelegate_.lock(); }
    void setLayoutDelegate(std::weak_ptr<XECardLayoutDelegate> d) {
        layoutDelegate_ = std::move(d);
    }

    // The first item a rectangle query returns, given the first that meets it.
    virtual int64_t targetIndexForProposedStartIndex(int64_t proposed, const gfx::Rect& rect);
    std::string description() const;

    // ui::CollectionViewLayout:
    void prepareLayout() override;
    std::vector<ui::CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) override;
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(
        const ui::IndexPath& indexPath) override;
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind,
        const ui::IndexPath& indexPath) override;
    gfx::Size collectionViewContentSize() override { return contentSize_; }

    // XECollectionViewLayoutProtocol:
    double cityViewPanOffsetForCell(XEWeatherCollectionViewCell& cell,
                                    const ui::IndexPath& indexPath,
                                    gfx::Point contentOffset) override;

  protected:
    gfx::Size contentSize_;
    gfx::Size itemSize_;

  private:
    std::vector<gfx::Rect> itemFrames_;
    std::map<ui::IndexPath, ui::CollectionViewLayoutAttributesPtr> cachedAttributes_;
    bool shouldStackCityView_ = false;
    std::weak_ptr<XECardLayoutDelegate> layoutDelegate_;
    gfx::Size footerReferenceSize_;
};
