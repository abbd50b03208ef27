#pragma once
// The layout in charge while a collection view changes interactively from one
// layout to another: every element sits `transitionProgress` of the way from
// where the current layout has it to where the next one does (an element only
// one of them has fades in or out), and the content size moves alike. The
// caller sets the progress (a gesture, usually) and then finishes or cancels
// the transition on the collection view. Subclasses may change the
// interpolated attributes. Create with base::make; the collection view makes
// a plain one unless its delegate gives its own. Not a layout of its own
// making: it only mixes the two.

#include <memory>
#include <string>
#include <vector>

#include "ui/lists/CollectionViewLayout.h"

namespace ui {

class CollectionViewTransitionLayout : public CollectionViewLayout {
  public:
    CollectionViewTransitionLayout(std::shared_ptr<CollectionViewLayout> currentLayout,
                                   std::shared_ptr<CollectionViewLayout> nextLayout);
    ~CollectionViewTransitionLayout() override;

    const std::shared_ptr<CollectionViewLayout>& currentLayout() const { return current_; }
    const std::shared_ptr<CollectionViewLayout>& nextLayout() const { return next_; }

    // 0: the current layout, 1: the next (values beyond overshoot). Setting it
    // lays the collection view out again.
    double transitionProgress() const { return progress_; }
    void setTransitionProgress(double progress);

    // CollectionViewLayout:
    void prepareLayout() override;
    std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForDecorationViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath) override;
    gfx::Size collectionViewContentSize() override;
    // New counts (a reload, batch updates) reach both layouts.
    void invalidateLayoutWithContext(
        const CollectionViewLayoutInvalidationContext& context) override;

  protected:
    // The attributes at the current progress of an element the two layouts
    // place at `from` and `to` (either may be null, not both). Subclasses may
    // adjust the answer.
    virtual CollectionViewLayoutAttributesPtr interpolatedAttributes(
        const CollectionViewLayoutAttributesPtr& from,
        const CollectionViewLayoutAttributesPtr& to);

  private:
    CollectionViewLayoutAttributesPtr mix(CollectionElementCategory category,
                                          const std::string& kind,
                                          const IndexPath& indexPath);

    std::shared_ptr<CollectionViewLayout> current_;
    std::shared_ptr<CollectionViewLayout> next_;
    double progress_ = 0;
};

}  // namespace ui
