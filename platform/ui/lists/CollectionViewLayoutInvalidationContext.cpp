/*
 * Collects stale index paths by appending, so repeated calls add up and duplicates stay in the
 * order given.
 */
#include "ui/lists/CollectionViewLayoutInvalidationContext.h"

namespace ui {

void CollectionViewLayoutInvalidationContext::invalidateItemsAtIndexPaths(
    const std::vector<IndexPath>& indexPaths) {
    items_.insert(items_.end(), indexPaths.begin(), indexPaths.end());
}

void CollectionViewLayoutInvalidationContext::invalidateSupplementaryElementsOfKind(
    const std::string& kind,
    const std::vector<IndexPath>& indexPaths) {
    // The kind's list is created on first use, so an empty set of index paths still leaves the
    // kind as a key.
    auto& list = supplementaries_[kind];
    list.insert(list.end(), indexPaths.begin(), indexPaths.end());
}

void CollectionViewLayoutInvalidationContext::invalidateDecorationElementsOfKind(
    const std::string& kind,
    const std::vector<IndexPath>& indexPaths) {
    auto& list = decorations_[kind];
    list.insert(list.end(), indexPaths.begin(), indexPaths.end());
}

}  // namespace ui
