#pragma once
// What places a collection view's elements: the abstract layout. Subclasses
// compute, in prepareLayout, where every cell, supplementary view and
// decoration view goes, and answer the collection view's questions: the
// attributes of the elements in a rectangle and of single elements, and the
// content size. The collection view owns its layout and calls it on the main
// thread; a layout serves one collection view. Invalidation (with a context
// that says what went stale) schedules a new prepareLayout and a new layout
// pass. Around batch updates the layout may say where appearing items come
// from and where disappearing ones go; around a change of layouts it hears of
// the other layout and may pick the content offset. Decoration views are
// registered here, since only the layout knows them. Create with base::make.
// Not a view, and it keeps no views.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Make.h"
#include "gfx/Geometry.h"
#include "ui/lists/CollectionViewLayoutAttributes.h"
#include "ui/lists/CollectionViewLayoutInvalidationContext.h"
#include "ui/lists/IndexPath.h"

namespace ui {

class CollectionReusableView;
class CollectionView;

// The platform's numbers.
enum class CollectionUpdateAction { Insert = 0, Delete = 1, Reload = 2, Move = 3, None = 4 };

// One change of a batch of updates, as layouts see it: where the item (or
// section) was before the updates and where it is after. A whole section's
// change has isSectionUpdate set and its index paths' item at SectionItem.
struct CollectionViewUpdateItem {
    static constexpr int64_t SectionItem = -1;

    std::optional<IndexPath> indexPathBeforeUpdate;  // deletes, reloads, moves
    std::optional<IndexPath> indexPathAfterUpdate;   // inserts, reloads, moves
    CollectionUpdateAction updateAction = CollectionUpdateAction::None;
    bool isSectionUpdate = false;
};

class CollectionViewLayout : public std::enable_shared_from_this<CollectionViewLayout> {
  public:
    using ReusableViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionViewLayout();
    virtual ~CollectionViewLayout();
    CollectionViewLayout(const CollectionViewLayout&) = delete;
    CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;
    virtual void didCreate() {}

    // The collection view this layout serves (null while it serves none).
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    // --- Layout ------------------------------------------------------------------------
    // Called before the first question after an invalidation; compute here.
    virtual void prepareLayout() {}
    // Every element whose frame meets `rect` (content coordinates).
    virtual std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) = 0;
    // Null for an item the layout does not place.
    virtual CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) = 0;
    virtual CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
    virtual CollectionViewLayoutAttributesPtr layoutAttributesForDecorationViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
    // The attributes of any element (by its category and kind).
    CollectionViewLayoutAttributesPtr layoutAttributesForElement(CollectionElementCategory category,
                                                                 const std::string& kind,
                                                                 const IndexPath& indexPath);
    virtual gfx::Size collectionViewContentSize() = 0;

    // The attributes objects this layout hands out: base attributes by default;
    // a layout with its own attributes subclass answers one of those.
    virtual CollectionViewLayoutAttributesPtr makeLayoutAttributes(
        CollectionElementCategory category,
        const std::optional<std::string>& kind,
        const IndexPath& indexPath) const;

    // --- Invalidation ------------------------------------------------------------------
    // Everything is stale.
    void invalidateLayout();
    // Marks the layout for a new prepareLayout and the collection view for a
    // new layout pass (with the context's offset and size adjustments).
    // Overrides read the context and then call the base.
    virtual void invalidateLayoutWithContext(
        const CollectionViewLayoutInvalidationContext& context);
    // A fresh context of the class this layout reads (the base class by default).
    virtual std::shared_ptr<CollectionViewLayoutInvalidationContext> makeInvalidationContext()
        const;
    // Asked on every change of the collection view's bounds (scrolling
    // included); true invalidates with invalidationContextForBoundsChange. No
    // by default.
    virtual bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) {
        (void)newBounds;
        return false;
    }
    virtual std::shared_ptr<CollectionViewLayoutInvalidationContext>
    invalidationContextForBoundsChange(const gfx::Rect& newBounds);
    // A view answered other attributes than the layout's from
    // preferredLayoutAttributesFittingAttributes: whether the layout takes them
    // (no by default), and the context that says what that invalidates.
    virtual bool shouldInvalidateLayoutForPreferredLayoutAttributes(
        const CollectionViewLayoutAttributes& preferred,
        const CollectionViewLayoutAttributes& original) {
        (void)preferred;
        (void)original;
        return false;
    }
    virtual std::shared_ptr<CollectionViewLayoutInvalidationContext>
    invalidationContextForPreferredLayoutAttributes(const CollectionViewLayoutAttributes& preferred,
                                                    const CollectionViewLayoutAttributes& original);

    // --- Batch updates -----------------------------------------------------------------
    // After the layout was prepared with the new counts and before the
    // animations are set up. Overrides call the base (which keeps the items
    // for updateItems()).
    virtual void prepareForCollectionViewUpdates(
        const std::vector<CollectionViewUpdateItem>& updateItems);
    // Once the animations of the updates are set up. Overrides call the base.
    virtual void finalizeCollectionViewUpdates();
    // Where an element that comes into view with the updates starts (its
    // index path after the updates) and where one that leaves the view goes
    // (its index path before them). Null leaves it to the collection view: an
    // inserted element fades in where it ends, a deleted one fades out where
    // it was, others move straight to their new place.
    virtual CollectionViewLayoutAttributesPtr initialLayoutAttributesForAppearingItemAtIndexPath(
        const IndexPath& indexPath) {
        (void)indexPath;
        return nullptr;
    }
    virtual CollectionViewLayoutAttributesPtr finalLayoutAttributesForDisappearingItemAtIndexPath(
        const IndexPath& indexPath) {
        (void)indexPath;
        return nullptr;
    }
    virtual CollectionViewLayoutAttributesPtr
    initialLayoutAttributesForAppearingSupplementaryElementOfKind(const std::string& kind,
                                                                  const IndexPath& indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
    virtual CollectionViewLayoutAttributesPtr
    finalLayoutAttributesForDisappearingSupplementaryElementOfKind(const std::string& kind,
                                                                   const IndexPath& indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
    virtual CollectionViewLayoutAttributesPtr
    initialLayoutAttributesForAppearingDecorationElementOfKind(const std::string& kind,
                                                               const IndexPath& indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
    virtual CollectionViewLayoutAttributesPtr
    finalLayoutAttributesForDisappearingDecorationElementOfKind(const std::string& kind,
                                                                const IndexPath& indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }

    // --- Transitions between layouts ---------------------------------------------------
    // Before the collection view changes from `oldLayout` to this one, and on
    // the old one before it changes to `newLayout`.
    virtual void prepareForTransitionFromLayout(
        const std::shared_ptr<CollectionViewLayout>& oldLayout) {
        (void)oldLayout;
    }
    virtual void prepareForTransitionToLayout(
        const std::shared_ptr<CollectionViewLayout>& newLayout) {
        (void)newLayout;
    }
    // On both layouts once the change is over.
    virtual void finalizeLayoutTransition() {}

    // Where scrolling released with `velocity` (points per millisecond) comes
    // to rest, given where it would (the proposed offset by default).
    virtual gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                                   gfx::Point velocity) {
        (void)velocity;
        return proposed;
    }
    // The offset to show once this layout takes over from another (or after
    // updates); the proposed one (the current offset) by default.
    virtual gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed) {
        return proposed;
    }

    // --- Decoration views --------------------------------------------------------------
    void registerDecorationViewClass(const std::string& kind, ReusableViewFactory factory);
    template <class T>
    void registerDecorationViewClass(const std::string& kind) {
        registerDecorationViewClass(kind, [] { return base::make<T>(); });
    }
    // Null when nothing is registered for the kind.
    ReusableViewFactory decorationViewFactory(const std::string& kind) const;

    // --- For the collection view -------------------------------------------------------
    void setCollectionView(std::weak_ptr<CollectionView> collectionView) {
        collectionView_ = std::move(collectionView);
    }
    bool needsPrepare() const { return needsPrepare_; }
    void setNeedsPrepare() { needsPrepare_ = true; }
    // prepareLayout, when an invalidation asked for it.
    void prepareIfNeeded();

  protected:
    // The update items of the batch being applied (empty outside one).
    const std::vector<CollectionViewUpdateItem>& updateItems() const { return updateItems_; }
    bool isApplyingUpdates() const { return applyingUpdates_; }

  private:
    std::weak_ptr<CollectionView> collectionView_;
    bool needsPrepare_ = true;
    bool applyingUpdates_ = false;
    std::vector<CollectionViewUpdateItem> updateItems_;
    std::map<std::string, ReusableViewFactory> decorationFactories_;
};

}  // namespace ui
