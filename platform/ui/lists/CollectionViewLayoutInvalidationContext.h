#pragma once
// What part of a collection view layout has gone stale: everything (the
// layout's invalidateLayout), the data source's counts (reloads and updates),
// or only some items and supplementary views (a cell that sized itself, a
// pinned header while scrolling), with a shift of the content offset or size
// to apply along with it. Layouts read it in invalidateLayoutWithContext and
// may subclass it for their own flags (CollectionViewLayout::
// makeInvalidationContext). A plain value; not the layout work itself.

#include <map>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/lists/IndexPath.h"

namespace ui {

class CollectionViewLayoutInvalidationContext {
  public:
    CollectionViewLayoutInvalidationContext() = default;
    virtual ~CollectionViewLayoutInvalidationContext() = default;

    // Set by CollectionViewLayout::invalidateLayout (and reloadData): nothing
    // the layout computed may be kept.
    bool invalidateEverything() const { return everything_; }
    void setInvalidateEverything(bool everything) { everything_ = everything; }
    // The numbers of sections and items changed (also implied by everything).
    bool invalidateDataSourceCounts() const { return everything_ || dataSourceCounts_; }
    void setInvalidateDataSourceCounts(bool counts) { dataSourceCounts_ = counts; }

    void invalidateItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    const std::vector<IndexPath>& invalidatedItemIndexPaths() const { return items_; }
    void invalidateSupplementaryElementsOfKind(const std::string& kind,
                                               const std::vector<IndexPath>& indexPaths);
    // By kind.
    const std::map<std::string, std::vector<IndexPath>>& invalidatedSupplementaryIndexPaths()
        const {
        return supplementaries_;
    }
    void invalidateDecorationElementsOfKind(const std::string& kind,
                                            const std::vector<IndexPath>& indexPaths);
    const std::map<std::string, std::vector<IndexPath>>& invalidatedDecorationIndexPaths() const {
        return decorations_;
    }

    // Added to the collection view's content offset and content size when the
    // invalidation is applied (a cell above the visible area grew: keep what
    // shows in place).
    gfx::Point contentOffsetAdjustment() const { return contentOffsetAdjustment_; }
    void setContentOffsetAdjustment(gfx::Point adjustment) {
        contentOffsetAdjustment_ = adjustment;
    }
    gfx::Size contentSizeAdjustment() const { return contentSizeAdjustment_; }
    void setContentSizeAdjustment(gfx::Size adjustment) { contentSizeAdjustment_ = adjustment; }

  private:
    bool everything_ = false;
    bool dataSourceCounts_ = false;
    std::vector<IndexPath> items_;
    std::map<std::string, std::vector<IndexPath>> supplementaries_;
    std::map<std::string, std::vector<IndexPath>> decorations_;
    gfx::Point contentOffsetAdjustment_;
    gfx::Size contentSizeAdjustment_;
};

}  // namespace ui
