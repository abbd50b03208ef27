/*
 * Runs the invalidate-then-prepare cycle that concrete layouts build on. An invalidation raises a
 * flag and hands its context to the collection view; the next prepareIfNeeded lowers the flag and
 * calls prepareLayout, so several invalidations in a row cost one prepare. The rest routes element
 * queries by category, keeps a batch's update items between prepare and finalize, and stores
 * decoration factories by kind.
 */
#include "ui/lists/CollectionViewLayout.h"

#include "ui/lists/CollectionView.h"

namespace ui {

CollectionViewLayout::CollectionViewLayout() = default;

CollectionViewLayout::~CollectionViewLayout() = default;

CollectionViewLayoutAttributesPtr CollectionViewLayout::layoutAttributesForElement(
    CollectionElementCategory category,
    const std::string& kind,
    const IndexPath& indexPath) {
    switch (category) {
        case CollectionElementCategory::Cell:
            return layoutAttributesForItemAtIndexPath(indexPath);
        case CollectionElementCategory::SupplementaryView:
            return layoutAttributesForSupplementaryViewOfKind(kind, indexPath);
        case CollectionElementCategory::DecorationView:
            return layoutAttributesForDecorationViewOfKind(kind, indexPath);
    }
    // Reached only by a category that no case above names; the caller then gets null, as for an
    // element that is not placed.
    return nullptr;
}

CollectionViewLayoutAttributesPtr CollectionViewLayout::makeLayoutAttributes(
    CollectionElementCategory category,
    const std::optional<std::string>& kind,
    const IndexPath& indexPath) const {
    return std::make_shared<CollectionViewLayoutAttributes>(category, kind, indexPath);
}

void CollectionViewLayout::invalidateLayout() {
    auto context = makeInvalidationContext();
    context->setInvalidateEverything(true);
    // The call is virtual, so a subclass that drops its caches in its override also sees full
    // invalidations.
    invalidateLayoutWithContext(*context);
}

void CollectionViewLayout::invalidateLayoutWithContext(
    const CollectionViewLayoutInvalidationContext& context) {
    // Raised before the view is told, and also when there is no view, so a layout invalidated
    // while detached still prepares later.
    needsPrepare_ = true;
    if (auto view = collectionView())
        view->layoutDidInvalidate(*this, context);
}

std::shared_ptr<CollectionViewLayoutInvalidationContext>
CollectionViewLayout::makeInvalidationContext() const {
    return std::make_shared<CollectionViewLayoutInvalidationContext>();
}

std::shared_ptr<CollectionViewLayoutInvalidationContext>
CollectionViewLayout::invalidationContextForBoundsChange(const gfx::Rect& newBounds) {
    (void)newBounds;
    return makeInvalidationContext();
}

std::shared_ptr<CollectionViewLayoutInvalidationContext>
CollectionViewLayout::invalidationContextForPreferredLayoutAttributes(
    const CollectionViewLayoutAttributes& preferred,
    const CollectionViewLayoutAttributes& original) {
    (void)original;
    // Only the one element that preferred describes is marked here; a layout whose other elements
    // move with it has to widen the context in an override.
    auto context = makeInvalidationContext();
    switch (preferred.representedElementCategory()) {
        case CollectionElementCategory::Cell:
            context->invalidateItemsAtIndexPaths({preferred.indexPath()});
            break;
        case CollectionElementCategory::SupplementaryView:
            context->invalidateSupplementaryElementsOfKind(
                preferred.representedElementKind().value_or(""), {preferred.indexPath()});
            break;
        case CollectionElementCategory::DecorationView:
            context->invalidateDecorationElementsOfKind(
                preferred.representedElementKind().value_or(""), {preferred.indexPath()});
            break;
    }
    return context;
}

void CollectionViewLayout::prepareForCollectionViewUpdates(
    const std::vector<CollectionViewUpdateItem>& updateItems) {
    // Copied, so updateItems() does not depend on the caller's vector staying alive until
    // finalizeCollectionViewUpdates clears it.
    updateItems_ = updateItems;
    applyingUpdates_ = true;
}

void CollectionViewLayout::finalizeCollectionViewUpdates() {
    updateItems_.clear();
    applyingUpdates_ = false;
}

void CollectionViewLayout::registerDecorationViewClass(const std::string& kind,
                                                       ReusableViewFactory factory) {
    // An empty factory unregisters the kind, and a second registration replaces the first.
    if (factory)
        decorationFactories_[kind] = std::move(factory);
    else
        decorationFactories_.erase(kind);
}

CollectionViewLayout::ReusableViewFactory CollectionViewLayout::decorationViewFactory(
    const std::string& kind) const {
    auto it = decorationFactories_.find(kind);
    return it == decorationFactories_.end() ? nullptr : it->second;
}

void CollectionViewLayout::prepareIfNeeded() {
    if (!needsPrepare_)
        return;
    // Lowered before the call: an invalidation made inside prepareLayout raises it again and gets
    // its own prepare next time, whereas lowering it afterwards would lose that request.
    needsPrepare_ = false;
    prepareLayout();
}

}  // namespace ui
