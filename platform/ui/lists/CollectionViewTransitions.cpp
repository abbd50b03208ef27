// Changes of a collection view's layout: at once, animated on the clock, and
// interactive through a transition layout that the caller drives and then
// finishes or cancels.

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/SelfReference.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewTransitionLayout.h"

namespace ui {

namespace {

// The static is built on the first call, so it doesn't depend on the order in which other files'
// globals are initialized.
base::Logger& logger() {
    static base::Logger log("ui", "CollectionView");
    return log;
}

}  // namespace

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    setCollectionViewLayout(std::move(layout), false, nullptr);
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout,
                                             bool animated,
                                             Completion completion) {
    BASE_ASSERT(layout != nullptr);
    // Moving the transition out first leaves interactive_ empty before its completion runs. That
    // completion gets false twice: the transition was not completed and its animation did not
    // finish.
    if (interactive_) {
        // A new layout cuts an interactive transition short.
        auto transition = std::move(interactive_);
        auto current = transition->layout->currentLayout();
        auto next = transition->layout->nextLayout();
        current->finalizeLayoutTransition();
        next->finalizeLayoutTransition();
        // The layout about to be installed stays attached if it was one of the pair. The
        // transition layout itself is still layout_ here; it becomes `from` below and is detached
        // when the change ends.
        for (const auto& l : {current, next}) {
            if (l != layout)
                detachLayout(l);
        }
        if (transition->completion)
            transition->completion(false, false);
    }
    // Nothing to change, but the caller still expects its completion, which goes through a
    // zero-length animation instead of being called directly.
    if (layout == layout_) {
        View::animate(0, nullptr, std::move(completion));
        return;
    }
    auto from = layout_;
    // Without a window, or with animations turned off, the same path runs with a duration of zero.
    bool animate = animated && window() && View::areAnimationsEnabled();
    // Both layouts hear of the change before layout_ is switched, each being told of the other.
    from->prepareForTransitionToLayout(layout);
    layout->prepareForTransitionFromLayout(from);
    // The weak pointer keeps a pending completion from holding the view alive. The layouts are
    // held strongly, so they are finalized even if the view has gone by then.
    std::weak_ptr<CollectionView> weak = base::sharedFrom(this);
    changeLayout(from, layout, animate,
                 [weak, from, layout, completion = std::move(completion)](bool finished) {
                     from->finalizeLayoutTransition();
                     layout->finalizeLayoutTransition();
                     if (auto self = weak.lock()) {
                         // A later change may have made `from` the current layout again before
                         // this one ended, and then it must stay attached.
                         if (self->layout_ != from)
                             self->detachLayout(from);
                     }
                     if (completion)
                         completion(finished);
                 });
}

std::optional<gfx::Point> CollectionView::pivotOffset(
    const std::shared_ptr<CollectionViewLayout>& from,
    const std::shared_ptr<CollectionViewLayout>& to) {
    auto d = delegate();
    if (!d || !from)
        return std::nullopt;
    auto pivot = d->pivotIndexPathForLayoutTransition(*this, from, to);
    // Without a pivot, or when either layout has no attributes for it, the caller keeps the
    // current offset as its proposal.
    if (!pivot)
        return std::nullopt;
    auto before = from->layoutAttributesForItemAtIndexPath(*pivot);
    auto after = to->layoutAttributesForItemAtIndexPath(*pivot);
    if (!before || !after)
        return std::nullopt;
    // The offset that leaves the item's origin where it is on screen.
    gfx::Point offset = contentOffset();
    // With an offset of 100 and the item at y = 140, the item shows 40 below the top. If the new
    // layout puts it at y = 300, the offset becomes 260 and it still shows at 40.
    return gfx::Point{after->frame().origin.x - (before->frame().origin.x - offset.x),
                      after->frame().origin.y - (before->frame().origin.y - offset.y)};
}

void CollectionView::changeLayout(std::shared_ptr<CollectionViewLayout> from,
                                  std::shared_ptr<CollectionViewLayout> to,
                                  bool animated,
                                  Completion done) {
    // The new layout is current from here on; the old one is reached only through `from`, which
    // the closures below keep alive for its starting positions.
    layout_ = to;
    attachLayout(to);
    // The new layout sizes the content for the current bounds.
    lastBounds_ = bounds();
    for (const auto& [key, view] : displayed_)
        view->willTransitionFromLayout(from, to);

    AnimatedChange change;
    {
        // Tiling is held off while the content size already belongs to the new layout but the
        // offset doesn't yet. The earlier value is put back afterwards, so a caller that had
        // suppressed tiling still has it suppressed.
        int saved = suppressTiling_++;
        ensureCounts();
        // The order matters: the layout is prepared before its content size is read, and the size
        // is set before the offset is clamped.
        to->prepareIfNeeded();
        setContentSize(to->collectionViewContentSize());
        gfx::Point proposed = contentOffset();
        if (auto pivot = pivotOffset(from, to))
            proposed = *pivot;
        // The layout has its say after the pivot, and clamping comes last, so the pivot item can
        // still shift on screen.
        change.contentOffset =
            clampedOffset(to->targetContentOffsetForProposedContentOffset(proposed));
        suppressTiling_ = saved;
    }
    change.duration = animated ? LayoutTransitionDuration : 0;
    change.startFor = [this, from](const ElementKey& key,
                                   const CollectionViewLayoutAttributesPtr& final) {
        // Where the old layout had it, else it fades in.
        if (auto start = from->layoutAttributesForElement(key.category, key.kind, key.indexPath))
            return adjustedForMovement(start);
        // A copy, because `final` is where the element must end up and its alpha has to stay as it
        // is.
        auto faded = final->copy();
        faded->setAlpha(0);
        return faded;
    };
    // Changing the layout doesn't renumber items, so the old key is looked up directly and the
    // second parameter is ignored. An element the new layout lacks fades out from its current
    // place.
    change.endFor = [to](const ElementKey& old, const std::optional<ElementKey>&,
                         const CollectionViewLayoutAttributesPtr& current) {
        if (auto end = to->layoutAttributesForElement(old.category, old.kind, old.indexPath))
            return end;
        auto faded = current->copy();
        faded->setAlpha(0);
        return faded;
    };
    std::weak_ptr<CollectionView> weak = base::sharedFrom(this);
    // Views are told before `done` runs, so they hear of the end before the layouts are finalized
    // and detached. Those told are the views displayed at that moment, not necessarily the ones
    // told at the start.
    change.completion = [weak, from, to, done = std::move(done)](bool finished) {
        if (auto self = weak.lock()) {
            for (const auto& [key, view] : self->displayed_)
                view->didTransitionFromLayout(from, to);
        }
        if (done)
            done(finished);
    };
    runAnimatedChange(std::move(change));
}

std::shared_ptr<CollectionViewTransitionLayout>
CollectionView::startInteractiveTransitionToCollectionViewLayout(
    std::shared_ptr<CollectionViewLayout> layout,
    TransitionCompletion completion) {
    BASE_ASSERT(layout != nullptr);
    // The running transition is returned as it is; the layout and completion passed to this call
    // are dropped, and that completion is not called.
    if (interactive_) {
        logger().error("an interactive layout transition is already running");
        return interactive_->layout;
    }
    auto from = layout_;
    std::shared_ptr<CollectionViewTransitionLayout> transition;
    if (auto d = delegate())
        transition = d->transitionLayoutForOldLayout(*this, from, layout);
    // Covers both a missing delegate and one that returns null.
    if (!transition)
        transition = base::make<CollectionViewTransitionLayout>(from, layout);
    // The two real layouts are told of each other, not of the transition layout that sits between
    // them.
    from->prepareForTransitionToLayout(layout);
    layout->prepareForTransitionFromLayout(from);
    // The next layout is attached before the transition layout, which queries it. The old one
    // isn't detached, as it goes on supplying starting positions.
    attachLayout(layout);
    interactive_ = std::make_unique<InteractiveTransition>();
    interactive_->layout = transition;
    interactive_->completion = std::move(completion);
    layout_ = transition;
    attachLayout(transition);
    for (const auto& [key, view] : displayed_)
        view->willTransitionFromLayout(from, layout);
    setNeedsLayout();
    // Outside a layout pass the views are placed by the transition layout before this returns;
    // inside one, the request just made has to do.
    if (!inLayout_)
        tile();
    return transition;
}

void CollectionView::finishInteractiveTransition() {
    endInteractiveTransition(true);
}

void CollectionView::cancelInteractiveTransition() {
    endInteractiveTransition(false);
}

void CollectionView::endInteractiveTransition(bool complete) {
    if (!interactive_)
        return;
    // Taken out before the change begins, so a completion that runs from here can start a new
    // interactive transition.
    auto transition = std::move(interactive_);
    auto layout = transition->layout;
    auto current = layout->currentLayout();
    auto next = layout->nextLayout();
    // On cancel the two swap: the target is the layout the transition began with, and the one to
    // drop is the next.
    auto target = complete ? next : current;
    auto other = complete ? current : next;
    bool animate = window() && View::areAnimationsEnabled();
    std::weak_ptr<CollectionView> weak = base::sharedFrom(this);
    // From where the elements are now (the transition layout) to the target.
    changeLayout(layout, target, animate,
                 [weak, layout, current, next, target, other, complete,
                  completion = std::move(transition->completion)](bool finished) {
                     // Both layouts were prepared for the transition, so both are finalized
                     // whichever one wins and whether or not the view still exists.
                     current->finalizeLayoutTransition();
                     next->finalizeLayoutTransition();
                     if (auto self = weak.lock()) {
                         // The transition layout and the losing layout are detached unless a later
                         // change has put one of them in charge.
                         if (self->layout_ != layout)
                             self->detachLayout(layout);
                         if (self->layout_ != other)
                             self->detachLayout(other);
                     }
                     // The first value tells whether the transition was finished or cancelled, the
                     // second whether the closing animation ran to its end.
                     if (completion)
                         completion(complete, finished);
                 });
}

}  // namespace ui
