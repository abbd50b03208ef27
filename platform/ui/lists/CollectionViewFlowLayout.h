#pragma once
// The flow layout: items flow into lines, one after another, and lines stack
// in the scroll direction (rows that stack downwards when scrolling
// vertically, columns that stack rightwards when scrolling horizontally).
// Each section has an optional header and footer across the whole width (or
// height), insets around its items, and spacings between lines and between
// the items of a line; all of them, and each item's size, may come from the
// delegate (CollectionViewDelegateFlowLayout) instead of the layout's
// properties. A line holds as many items as fit with the minimum spacing
// between them; the gaps of a full line stretch so it spans the section
// (a line of one item centres it), the last line of a section keeps the
// previous line's gaps and starts at the leading inset, and items centre
// across their line. With an estimated item size, items start at the
// estimate and take the size their cells prefer once they show. Headers and
// footers may stay pinned to the visible bounds while their section shows.
// Create with base::make. Not a grid of fixed columns: what fits is what goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewLayout.h"

namespace ui {

class CollectionViewFlowLayout;

// The kinds of a flow layout's supplementary views (at item 0 of their section).
inline const std::string CollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline const std::string CollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

// The platform's numbers.
enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// What a flow layout asks its collection view's delegate; every answer is
// optional, and an absent one takes the layout's property.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
  public:
    virtual std::optional<gfx::Size> sizeForItemAtIndexPath(CollectionView& collectionView,
                                                            CollectionViewLayout& layout,
                                                            const IndexPath& indexPath) {
        (void)collectionView;
        (void)layout;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<gfx::EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView,
                                                                  CollectionViewLayout& layout,
                                                                  int64_t section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(
        CollectionView& collectionView,
        CollectionViewLayout& layout,
        int64_t section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(
        CollectionView& collectionView,
        CollectionViewLayout& layout,
        int64_t section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
    // Only the height counts when scrolling vertically, the width horizontally.
    virtual std::optional<gfx::Size> referenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout,
                                                                     int64_t section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<gfx::Size> referenceSizeForFooterInSection(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout,
                                                                     int64_t section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
  public:
    // The z-index of pinned headers and footers (above the items).
    static constexpr int64_t PinnedZIndex = 1024;

    CollectionViewFlowLayout();
    ~CollectionViewFlowLayout() override;

    // Setting any of these invalidates the layout.
    CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(CollectionViewScrollDirection direction);
    // 50 × 50 by default.
    gfx::Size itemSize() const { return itemSize_; }
    void setItemSize(gfx::Size size);
    // Zero (the default): sizes are exact. Otherwise every item starts at this
    // size and takes its cell's preferred size once it shows (the delegate's
    // sizes are not asked).
    gfx::Size estimatedItemSize() const { return estimatedItemSize_; }
    void setEstimatedItemSize(gfx::Size size);
    // Between lines (10 by default) and between the items of a line (10).
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    // Around each section's items, inside its header and footer.
    const gfx::EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const gfx::EdgeInsets& inset);
    // Zero: no header (footer). Only the height counts when scrolling
    // vertically, the width horizontally.
    gfx::Size headerReferenceSize() const { return headerReferenceSize_; }
    void setHeaderReferenceSize(gfx::Size size);
    gfx::Size footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(gfx::Size size);
    // A section's header stays at the top (leading edge) of the visible
    // bounds while the section shows, until the section's end pushes it on;
    // footers likewise at the bottom.
    bool sectionHeadersPinToVisibleBounds() const { return headersPin_; }
    void setSectionHeadersPinToVisibleBounds(bool pin);
    bool sectionFootersPinToVisibleBounds() const { return footersPin_; }
    void setSectionFootersPinToVisibleBounds(bool pin);

    // CollectionViewLayout:
    void prepareLayout() override;
    std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath) override;
    gfx::Size collectionViewContentSize() override;
    void invalidateLayoutWithContext(
        const CollectionViewLayoutInvalidationContext& context) override;
    bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) override;
    bool shouldInvalidateLayoutForPreferredLayoutAttributes(
        const CollectionViewLayoutAttributes& preferred,
        const CollectionViewLayoutAttributes& original) override;
    std::shared_ptr<CollectionViewLayoutInvalidationContext>
    invalidationContextForPreferredLayoutAttributes(
        const CollectionViewLayoutAttributes& preferred,
        const CollectionViewLayoutAttributes& original) override;
    void finalizeCollectionViewUpdates() override;
    // Inserted items fade in where they end; the others start where they were.
    CollectionViewLayoutAttributesPtr initialLayoutAttributesForAppearingItemAtIndexPath(
        const IndexPath& indexPath) override;
    // Deleted items fade out where they were; the others go to their new place.
    CollectionViewLayoutAttributesPtr finalLayoutAttributesForDisappearingItemAtIndexPath(
        const IndexPath& indexPath) override;

  private:
    // One section's geometry (content coordinates).
    struct Section {
        gfx::Rect header;  // empty: none
        gfx::Rect footer;
        double start = 0;       // along the scroll direction: the header's start
        double itemsStart = 0;  // after the header
        double itemsEnd = 0;    // before the footer
        double end = 0;         // the footer's end
        std::vector<gfx::Rect> items;
        struct Line {
            size_t first = 0;
            size_t count = 0;
            double start = 0;  // along the scroll direction
            double end = 0;
        };
        std::vector<Line> lines;
    };

    bool vertical() const { return scrollDirection_ == CollectionViewScrollDirection::Vertical; }
    bool estimating() const {
        return estimatedItemSize_.width > 0 && estimatedItemSize_.height > 0;
    }
    double crossExtent(const CollectionView& view) const;
    void compute();
    void ensureComputed();
    gfx::Rect pinnedFrame(const Section& section, bool header) const;
    CollectionViewLayoutAttributesPtr itemAttributes(const IndexPath& indexPath,
                                                     const gfx::Rect& frame) const;
    CollectionViewLayoutAttributesPtr supplementaryAttributes(int64_t section, bool header) const;
    void changed();

    CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
    gfx::Size itemSize_ = {50, 50};
    gfx::Size estimatedItemSize_;
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    gfx::EdgeInsets sectionInset_;
    gfx::Size headerReferenceSize_;
    gfx::Size footerReferenceSize_;
    bool headersPin_ = false;
    bool footersPin_ = false;

    bool dirty_ = true;
    bool countsChanged_ = true;
    double computedCross_ = -1;
    std::vector<Section> sections_;
    // The geometry before the last recompute (what batch updates animate from).
    std::vector<Section> previous_;
    gfx::Size contentSize_;
    // Sizes that cells preferred (estimating only), by section and item.
    std::vector<std::vector<std::optional<gfx::Size>>> measured_;
};

}  // namespace ui
