/*
 * Holds the arithmetic behind one element's placement: making it, reading and setting its frame,
 * comparing it and blending two of them. Only centre and size are stored; the frame is worked out
 * from them on each call, so moving the centre moves the frame with no second field to keep in
 * step. Blending starts from a virtual copy of the target, which carries a subclass's own fields
 * through.
 */
#include "ui/lists/CollectionViewLayoutAttributes.h"

#include <cstdio>

#include "ui/animation/ViewAnimation.h"

namespace ui {

CollectionViewLayoutAttributes::CollectionViewLayoutAttributes(CollectionElementCategory category,
                                                               std::optional<std::string> kind,
                                                               const IndexPath& indexPath)
    : category_(category), kind_(std::move(kind)), indexPath_(indexPath) {
    // A kind passed for a cell is dropped, so two cells at the same index path can't differ by
    // kind in isEqual().
    if (category_ == CollectionElementCategory::Cell)
        kind_.reset();
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(const IndexPath& indexPath) {
    return std::make_shared<CollectionViewLayoutAttributes>(CollectionElementCategory::Cell,
                                                            std::nullopt, indexPath);
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind,
    const IndexPath& indexPath) {
    return std::make_shared<CollectionViewLayoutAttributes>(
        CollectionElementCategory::SupplementaryView, kind, indexPath);
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewLayoutAttributes::layoutAttributesForDecorationViewOfKind(
    const std::string& kind,
    const IndexPath& indexPath) {
    return std::make_shared<CollectionViewLayoutAttributes>(
        CollectionElementCategory::DecorationView, kind, indexPath);
}

gfx::Rect CollectionViewLayoutAttributes::frame() const {
    // A centre of (35, 45) with a size of 50 by 50 gives the frame (10, 20, 50, 50).
    return {center_.x - size_.width / 2, center_.y - size_.height / 2, size_.width, size_.height};
}

void CollectionViewLayoutAttributes::setFrame(const gfx::Rect& frame) {
    // Size and centre must both come from the standardized rectangle; mixing in the raw one could
    // pair a size with another rectangle's centre.
    gfx::Rect r = frame.standardized();
    size_ = r.size;
    center_ = r.center();
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::copy() const {
    // Copies as this base class, so a subclass that doesn't override this loses its own fields
    // here and in interpolate().
    return std::make_shared<CollectionViewLayoutAttributes>(*this);
}

bool CollectionViewLayoutAttributes::isEqual(const CollectionViewLayoutAttributes& o) const {
    // Coordinates are compared exactly, so even a rounding difference counts as a change.
    return category_ == o.category_ && kind_ == o.kind_ && indexPath_ == o.indexPath_ &&
           center_ == o.center_ && size_ == o.size_ && transform_ == o.transform_ &&
           alpha_ == o.alpha_ && zIndex_ == o.zIndex_ && hidden_ == o.hidden_;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::interpolate(
    const CollectionViewLayoutAttributes& from,
    const CollectionViewLayoutAttributes& to,
    double t) {
    auto result = to.copy();
    // The exact end is returned untouched, since a + (b - a) can miss b by a rounding error.
    if (t == 1)
        return result;
    // Doesn't clamp: going from 10 to 20 with t at 1.2 gives 22, and alpha can leave 0 to 1 in the
    // same way.
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    result->center_ = {lerp(from.center_.x, to.center_.x), lerp(from.center_.y, to.center_.y)};
    result->size_ = {lerp(from.size_.width, to.size_.width),
                     lerp(from.size_.height, to.size_.height)};
    result->alpha_ = lerp(from.alpha_, to.alpha_);
    if (!(from.transform_ == to.transform_)) {
        result->transform_ = std::get<gfx::AffineTransform>(
            ui::interpolate(AnimatableValue(from.transform_), AnimatableValue(to.transform_), t));
    }
    // An element going from shown to hidden stays shown at t = 0.5 and hides only at 1, where the
    // early return has already answered.
    result->hidden_ = t == 0 ? from.hidden_ : (from.hidden_ && to.hidden_);
    // The z-index is a step, not a blend: any t other than 0 keeps the target's.
    if (t == 0)
        result->zIndex_ = from.zIndex_;
    return result;
}

std::string CollectionViewLayoutAttributes::description() const {
    std::string what = category_ == CollectionElementCategory::Cell ? "cell"
                       : category_ == CollectionElementCategory::SupplementaryView
                           ? "supplementary " + kind_.value_or("")
                           : "decoration " + kind_.value_or("");
    gfx::Rect f = frame();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, " (%g, %g, %g, %g)", f.x(), f.y(), f.width(), f.height());
    return what + " " + indexPath_.description() + buffer;
}

}  // namespace ui
