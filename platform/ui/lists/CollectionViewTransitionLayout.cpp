/*
 * Answers each layout query by asking both layouts and blending their answers at the current
 * progress, keeping no geometry of its own. Single-element lookups share mix(), while the
 * rectangle query first pairs up what the two layouts return. Both routes end in
 * interpolatedAttributes(), the hook for subclasses, and both make sure that at least one side is
 * non-null before calling it. The two layouts are prepared at the start of each query.
 */
#include "ui/lists/CollectionViewTransitionLayout.h"

#include <map>
#include <tuple>

#include "base/Assert.h"

namespace ui {

CollectionViewTransitionLayout::CollectionViewTransitionLayout(
    std::shared_ptr<CollectionViewLayout> currentLayout,
    std::shared_ptr<CollectionViewLayout> nextLayout)
    : current_(std::move(currentLayout)), next_(std::move(nextLayout)) {
    // Both pointers are dereferenced without a check from here on, so neither may be null.
    BASE_ASSERT(current_ != nullptr);
    BASE_ASSERT(next_ != nullptr);
}

CollectionViewTransitionLayout::~CollectionViewTransitionLayout() = default;

void CollectionViewTransitionLayout::setTransitionProgress(double progress) {
    // Setting the same progress again causes no invalidation and so no extra layout pass.
    if (progress == progress_)
        return;
    progress_ = progress;
    // Nothing to recompute: the next layout pass asks again.
    invalidateLayoutWithContext(*makeInvalidationContext());
}

void CollectionViewTransitionLayout::invalidateLayoutWithContext(
    const CollectionViewLayoutInvalidationContext& context) {
    // Passed on only when counts, or everything, are stale. A context with neither flag set stops
    // at this layout, so the two others keep what they have prepared and a progress change stays
    // cheap.
    if (context.invalidateDataSourceCounts()) {
        current_->invalidateLayoutWithContext(context);
        next_->invalidateLayoutWithContext(context);
    }
    CollectionViewLayout::invalidateLayoutWithContext(context);
}

void CollectionViewTransitionLayout::prepareLayout() {
    current_->prepareIfNeeded();
    next_->prepareIfNeeded();
}

CollectionViewLayoutAttributesPtr CollectionViewTransitionLayout::interpolatedAttributes(
    const CollectionViewLayoutAttributesPtr& from,
    const CollectionViewLayoutAttributesPtr& to) {
    if (from && to)
        return CollectionViewLayoutAttributes::interpolate(*from, *to, progress_);
    // Only one layout has it: it fades on the spot.
    auto only = from ? from : to;
    // The copy leaves the layout's own object unchanged. It differs from the original only in
    // alpha, so the element holds its place: with an alpha of 1 and progress at 0.25, a leaving
    // element shows at 0.75 and an arriving one at 0.25.
    auto faded = only->copy();
    faded->setAlpha(0);
    return from ? CollectionViewLayoutAttributes::interpolate(*from, *faded, progress_)
                : CollectionViewLayoutAttributes::interpolate(*faded, *to, progress_);
}

CollectionViewLayoutAttributesPtr CollectionViewTransitionLayout::mix(
    CollectionElementCategory category,
    const std::string& kind,
    const IndexPath& indexPath) {
    prepareLayout();
    auto from = current_->layoutAttributesForElement(category, kind, indexPath);
    auto to = next_->layoutAttributesForElement(category, kind, indexPath);
    // With neither side present there is nothing to copy, and interpolatedAttributes() would
    // dereference null.
    if (!from && !to)
        return nullptr;
    return interpolatedAttributes(from, to);
}

std::vector<CollectionViewLayoutAttributesPtr>
CollectionViewTransitionLayout::layoutAttributesForElementsInRect(const gfx::Rect& rect) {
    prepareLayout();
    using Key = std::tuple<CollectionElementCategory, std::string, IndexPath>;
    // Pairs the two answers for one element by category, kind and index path. The map also orders
    // the result by that key, whatever order the layouts answered in.
    std::map<Key, std::pair<CollectionViewLayoutAttributesPtr, CollectionViewLayoutAttributesPtr>>
        pairs;
    auto key = [](const CollectionViewLayoutAttributes& a) {
        return Key{a.representedElementCategory(), a.representedElementKind().value_or(""),
                   a.indexPath()};
    };
    for (auto& a : current_->layoutAttributesForElementsInRect(rect)) {
        if (a)
            pairs[key(*a)].first = a;
    }
    for (auto& a : next_->layoutAttributesForElementsInRect(rect)) {
        if (a)
            pairs[key(*a)].second = a;
    }
    std::vector<CollectionViewLayoutAttributesPtr> result;
    result.reserve(pairs.size());
    for (auto& [k, pair] : pairs) {
        auto& [from, to] = pair;
        const auto& [category, kind, indexPath] = k;
        // The element may lie outside the rectangle in this layout yet still exist there. Without
        // the direct lookup it would fade in place instead of moving from its real position.
        if (!from)
            from = current_->layoutAttributesForElement(category, kind, indexPath);
        if (!to)
            to = next_->layoutAttributesForElement(category, kind, indexPath);
        auto mixed = interpolatedAttributes(from, to);
        // An end inside the rectangle doesn't put the blend inside it. For a rectangle covering y
        // from 0 to 100, an element moving from y = 50 to y = 300 is at 175 halfway and is left
        // out.
        if (mixed && mixed->frame().intersects(rect))
            result.push_back(std::move(mixed));
    }
    return result;
}

CollectionViewLayoutAttributesPtr
CollectionViewTransitionLayout::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) {
    return mix(CollectionElementCategory::Cell, "", indexPath);
}

CollectionViewLayoutAttributesPtr
CollectionViewTransitionLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind,
    const IndexPath& indexPath) {
    return mix(CollectionElementCategory::SupplementaryView, kind, indexPath);
}

CollectionViewLayoutAttributesPtr
CollectionViewTransitionLayout::layoutAttributesForDecorationViewOfKind(
    const std::string& kind,
    const IndexPath& indexPath) {
    return mix(CollectionElementCategory::DecorationView, kind, indexPath);
}

gfx::Size CollectionViewTransitionLayout::collectionViewContentSize() {
    prepareLayout();
    gfx::Size a = current_->collectionViewContentSize();
    gfx::Size b = next_->collectionViewContentSize();
    // With heights of 1000 and 600 and progress at 0.25, the content is 900 high.
    return {a.width + (b.width - a.width) * progress_,
            a.height + (b.height - a.height) * progress_};
}

}  // namespace ui
