#pragma once
// Where and how one element of a collection view shows: a cell, a
// supplementary view (a header, a footer, a badge of the layout's kind) or a
// decoration view, by its index path and, for the latter two, its kind. The
// layout makes these; the collection view applies them to the element's view.
// Layouts that need more per element subclass it and override copy() and
// isEqual(). Held in shared pointers; copy() before changing one that someone
// else may hold. Not a view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "ui/lists/IndexPath.h"

namespace ui {

// The platform's numbers.
enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

class CollectionViewLayoutAttributes {
  public:
    // A cell at [0, 0] with an empty frame.
    CollectionViewLayoutAttributes() = default;
    CollectionViewLayoutAttributes(CollectionElementCategory category,
                                   std::optional<std::string> kind,
                                   const IndexPath& indexPath);
    virtual ~CollectionViewLayoutAttributes() = default;

    static std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(
        const IndexPath& indexPath);
    static std::shared_ptr<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const IndexPath& indexPath);
    static std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForDecorationViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath);

    const IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const IndexPath& indexPath) { indexPath_ = indexPath; }
    CollectionElementCategory representedElementCategory() const { return category_; }
    // The kind of a supplementary or decoration view; absent for cells.
    const std::optional<std::string>& representedElementKind() const { return kind_; }

    // The untransformed frame: a rectangle of `size` about `center`.
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);
    gfx::Point center() const { return center_; }
    void setCenter(gfx::Point center) { center_ = center; }
    gfx::Size size() const { return size_; }
    void setSize(gfx::Size size) { size_ = size; }
    // The element view's bounds: the size at the origin.
    gfx::Rect bounds() const { return {{0, 0}, size_}; }
    // About the centre.
    const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform) { transform_ = transform; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    // Elements with a higher z-index lie above those with a lower one.
    int64_t zIndex() const { return zIndex_; }
    void setZIndex(int64_t zIndex) { zIndex_ = zIndex; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    // A copy of the same class (subclasses override it and isEqual).
    virtual std::shared_ptr<CollectionViewLayoutAttributes> copy() const;
    virtual bool isEqual(const CollectionViewLayoutAttributes& other) const;

    // The attributes `t` of the way from `from` to `to` (0: from, 1: to): the
    // centre, size, alpha and transform move (a turn stays a turn), the rest
    // is `to`'s; hidden only when both are. A copy of `to` underneath, so a
    // subclass keeps its own fields.
    static std::shared_ptr<CollectionViewLayoutAttributes> interpolate(
        const CollectionViewLayoutAttributes& from,
        const CollectionViewLayoutAttributes& to,
        double t);

    // "cell [0, 3] (10, 20, 50, 50)", for messages.
    std::string description() const;

  private:
    CollectionElementCategory category_ = CollectionElementCategory::Cell;
    std::optional<std::string> kind_;
    IndexPath indexPath_;
    gfx::Point center_;
    gfx::Size size_;
    gfx::AffineTransform transform_;
    double alpha_ = 1;
    int64_t zIndex_ = 0;
    bool hidden_ = false;
};

using CollectionViewLayoutAttributesPtr = std::shared_ptr<CollectionViewLayoutAttributes>;

}  // namespace ui
