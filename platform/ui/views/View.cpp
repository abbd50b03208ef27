/*
 * Implements a node of the view tree with its geometry, appearance, traits and dirty flags.
 * Setters of animatable properties write the model value at once and pass the old and new values
 * to the animator, so an animation shows only in the presentation getters. Geometry and hierarchy
 * changes raise flags up towards the root, and layoutIfNeeded() later comes back down through
 * layoutPass(). Window, traits and tint flow down from the superview whenever a view is inserted
 * or removed. Superviews own their subviews while the links back are weak, and loops that run
 * callbacks walk a copy of the subview list, since a callback may edit the tree.
 */
#include "ui/views/View.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "gfx/ImageContext.h"
#include "ui/animation/AnimatablePropertyInfo.h"
#include "ui/animation/Animator.h"
#include "ui/gestures/GestureEnvironment.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/views/Screen.h"
#include "ui/views/ViewRenderer.h"
#include "ui/views/Window.h"

namespace ui {

// --- Construction ----------------------------------------------------------------------

View::View() {
    commonInit();
}

// Fields are written directly, not through the setters, so construction starts no animation and
// runs no change callbacks. A frame of {10, 20, 100, 50} becomes centre (60, 45) with bounds {0,
// 0, 100, 50}.
View::View(const gfx::Rect& frame) {
    commonInit();
    gfx::Rect f = frame.standardized();
    center_ = f.center();
    bounds_ = {{0, 0}, f.size};
}

// Recognisers are shared and can outlive the view, so each is detached here. The animator is told
// first, while the list of running animations still exists.
View::~View() {
    if (!animations_.empty())
        Animator::shared().viewDestroyed(*this);
    for (auto& recognizer : gestureRecognizers_)
        recognizer->detachFromView();
}

// Gives a view that has no superview yet the main screen's traits; insertSubviewAt() replaces them
// with the superview's.
void View::commonInit() {
    traitCollection_ = Screen::main()->traitCollection();
}

// --- Geometry ----------------------------------------------------------------------------

gfx::AffineTransform View::transformToSuperview() const {
    const gfx::Size& s = bounds_.size;
    // Moves the middle of the bounds to the origin, applies the transform there, then moves the
    // result to the centre, so scaling and rotation turn about the middle. With bounds {0, 0, 100,
    // 50}, centre (60, 45) and a scale of 2, the corner (0, 0) goes to (-50, -25), then (-100,
    // -50), then (-40, -5).
    return gfx::AffineTransform::translation(-bounds_.origin.x - s.width / 2,
                                             -bounds_.origin.y - s.height / 2)
        .concatenating(transform_)
        .concatenating(gfx::AffineTransform::translation(center_.x, center_.y));
}

// The frame is derived on each call from centre, bounds and transform; none of it is stored.
gfx::Rect View::frame() const {
    if (transform_.isIdentity()) {
        return {center_.x - bounds_.size.width / 2, center_.y - bounds_.size.height / 2,
                bounds_.size.width, bounds_.size.height};
    }
    return transformToSuperview().apply(bounds_);
}

// Sets the centre and the bounds size, keeping the bounds origin so that a scrolled view stays
// scrolled. The transform is not undone: under a scale of 2, setting {0, 0, 100, 100} stores a
// 100x100 bounds, and frame() then answers {-50, -50, 200, 200}. A null rectangle is ignored.
void View::setFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame.standardized();
    if (f.isNull())
        return;
    setCenter(f.center());
    setBounds({bounds_.origin, f.size});
}

void View::setBounds(const gfx::Rect& bounds) {
    if (bounds == bounds_)
        return;
    gfx::Rect old = bounds_;
    bounds_ = bounds;
    // The model already holds the new value here; the animation only changes what the presentation
    // getters report until it ends.
    animateProperty(AnimatableProperty::Bounds, old, bounds);
    // A change of origin alone, as in scrolling, does not resize subviews.
    if (old.size != bounds.size)
        boundsSizeDidChange(old.size);
    // Subviews' safe areas depend on where the bounds are (scrolling too).
    for (auto& sub : subviews_)
        sub->markSafeAreaDirty();
    markSafeAreaDirty();
    if (!applyingConstraintFrames_)
        constraintGeometryDidChange();
    invalidateDisplay();
}

void View::setCenter(gfx::Point center) {
    if (center == center_)
        return;
    gfx::Point old = center_;
    center_ = center;
    animateProperty(AnimatableProperty::Center, old, center);
    markSafeAreaDirty();
    if (!applyingConstraintFrames_)
        constraintGeometryDidChange();
    invalidateDisplay();
}

// Centre and bounds stay as they are, so no autoresizing follows. The safe area is still marked,
// because the transform changes which part of the superview this view covers.
void View::setTransform(const gfx::AffineTransform& transform) {
    if (transform == transform_)
        return;
    gfx::AffineTransform old = transform_;
    transform_ = transform;
    animateProperty(AnimatableProperty::Transform, old, transform);
    markSafeAreaDirty();
    invalidateDisplay();
}

// Autoresizing happens immediately, inside the setter, while layoutSubviews waits for the next
// layout pass. The list is copied because resizing a subview runs its own geometry callbacks.
void View::boundsSizeDidChange(gfx::Size oldSize) {
    setNeedsLayout();
    if (!autoresizesSubviews_)
        return;
    auto subviews = subviews_;
    for (auto& sub : subviews)
        sub->resizeWithOldSuperviewSize(oldSize, bounds_.size);
}

namespace {

// Spreads `delta` over the flexible parts of one axis in proportion to their
// current lengths (equally when they are all zero).
void distribute(double delta,
                double& lead,
                bool leadFlex,
                double& length,
                bool lengthFlex,
                double& trail,
                bool trailFlex) {
    int count = leadFlex + lengthFlex + trailFlex;
    if (count == 0 || delta == 0)
        return;
    // Only flexible parts count towards the total. With a delta of 100, a flexible margin of 50
    // and a flexible length of 150, the total is 200 and they grow by 25 and 75. Margins can be
    // negative, and a total of zero or less falls back to equal shares.
    double total = (leadFlex ? lead : 0) + (lengthFlex ? length : 0) + (trailFlex ? trail : 0);
    auto share = [&](double part) { return total > 0 ? delta * part / total : delta / count; };
    double dLead = leadFlex ? share(lead) : 0;
    double dLength = lengthFlex ? share(length) : 0;
    double dTrail = trailFlex ? share(trail) : 0;
    lead += dLead;
    length += dLength;
    trail += dTrail;
}

}  // namespace

// Margins are measured against the old superview size, then each axis is distributed on its own.
// When a superview grows from 300 to 400 points, a view at x 10 and 280 wide has a right margin of
// 10; with only the width flexible it becomes 380 wide and both margins stay at 10.
void View::resizeWithOldSuperviewSize(gfx::Size oldSize, gfx::Size newSize) {
    ViewAutoresizing m = autoresizingMask_;
    if (m == ViewAutoresizingNone)
        return;
    gfx::Rect f = frame();
    double left = f.minX(), width = f.width(), right = oldSize.width - f.maxX();
    double top = f.minY(), height = f.height(), bottom = oldSize.height - f.maxY();
    distribute(newSize.width - oldSize.width, left, m & ViewAutoresizingFlexibleLeftMargin, width,
               m & ViewAutoresizingFlexibleWidth, right, m & ViewAutoresizingFlexibleRightMargin);
    distribute(newSize.height - oldSize.height, top, m & ViewAutoresizingFlexibleTopMargin, height,
               m & ViewAutoresizingFlexibleHeight, bottom,
               m & ViewAutoresizingFlexibleBottomMargin);
    // Shrinking can drive a length below zero, which standardizing would flip into a positive one,
    // so it stops at zero. The trailing margins are not needed, as they follow from the rest.
    setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
}

// --- Layer appearance -------------------------------------------------------------------

void View::setAlpha(double alpha) {
    setDrawnProperty(alpha_, alpha, AnimatableProperty::Alpha);
}

// Visibility is not animated: it changes at once even inside an animation block.
void View::setHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    invalidateDisplay();
    // Containers such as stack views give hidden views no space.
    if (auto s = superview())
        s->setNeedsLayout();
}

void View::setBackgroundColor(std::optional<gfx::Color> color) {
    if (color == backgroundColor_)
        return;
    std::optional<gfx::Color> old = backgroundColor_;
    backgroundColor_ = color;
    if (old || color) {
        // No colour animates as the other colour fully transparent, so a fade
        // in does not pass through black.
        gfx::Color from = old ? *old : color->withAlpha(0);
        // Fading from blue to no colour runs from blue to blue at alpha 0, while backgroundColor_
        // is already absent.
        gfx::Color to = color ? *color : old->withAlpha(0);
        animateProperty(AnimatableProperty::BackgroundColor, from, to);
    }
    invalidateDisplay();
}

// Images are compared by pointer, so setting the same image object again requests no redraw.
void View::setBackgroundPatternImage(std::shared_ptr<gfx::Image> image) {
    if (image == backgroundPatternImage_)
        return;
    backgroundPatternImage_ = std::move(image);
    invalidateDisplay();
}

// The nearest colour set wins, starting with this view, and the library default applies when no
// ancestor has one.
gfx::Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->tintColor_)
            return *v->tintColor_;
    }
    return gfx::Color::tintColor();
}

// Compares the resolved tint before and after, not the stored value. Setting a colour equal to the
// inherited one is remembered but announced to nobody, since nothing looks different yet.
void View::setTintColor(std::optional<gfx::Color> color) {
    gfx::Color old = tintColor();
    tintColor_ = color;
    if (!(tintColor() == old))
        propagateTintChange();
}

// A subview that does not inherit its tint ends the spread for its whole subtree, because nothing
// below it can see the change.
void View::propagateTintChange() {
    tintColorDidChange();
    invalidateDisplay();
    auto subviews = subviews_;
    for (auto& sub : subviews) {
        if (sub->tintInheritsFromAncestor())
            sub->propagateTintChange();
    }
}

void View::setCornerRadius(double radius) {
    setDrawnProperty(cornerRadius_, radius, AnimatableProperty::CornerRadius);
}

void View::setBorderWidth(double width) {
    setDrawnProperty(borderWidth_, width, AnimatableProperty::BorderWidth);
}

void View::setBorderColor(const gfx::Color& color) {
    setDrawnProperty(borderColor_, color, AnimatableProperty::BorderColor);
}

void View::setShadowColor(const gfx::Color& color) {
    setDrawnProperty(shadowColor_, color, AnimatableProperty::ShadowColor);
}

void View::setShadowOpacity(double opacity) {
    setDrawnProperty(shadowOpacity_, opacity, AnimatableProperty::ShadowOpacity);
}

void View::setShadowOffset(gfx::Size offset) {
    setDrawnProperty(shadowOffset_, offset, AnimatableProperty::ShadowOffset);
}

void View::setShadowRadius(double radius) {
    setDrawnProperty(shadowRadius_, radius, AnimatableProperty::ShadowRadius);
}

// The path is replaced without comparison or animation, so each call asks for a new frame.
void View::setShadowPath(std::optional<gfx::Path> path) {
    shadowPath_ = std::move(path);
    invalidateDisplay();
}

void View::setAllowsGroupOpacity(bool allows) {
    allowsGroupOpacity_ = allows;
    invalidateDisplay();
}

// Turning caching off releases the stored drawing at once; turning it on creates nothing here.
void View::setCachesDrawing(bool caches) {
    cachesDrawing_ = caches;
    if (!caches)
        drawingCache_.reset();
}

void View::setCompositingFilter(std::optional<gfx::BlendMode> mode) {
    compositingFilter_ = mode;
    invalidateDisplay();
}

void View::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    invalidateDisplay();
}

// A mask stays outside the hierarchy: it must have no superview, and this view owns it.
void View::setMaskView(std::shared_ptr<View> mask) {
    BASE_ASSERT(!mask || !mask->superview());
    maskView_ = std::move(mask);
    invalidateDisplay();
}

// The content mode affects how the view's own content is drawn, so that content is marked stale
// and not merely the window's frame.
void View::setContentMode(ViewContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

// Searches this view first, then each subview's whole subtree from back to front. With duplicate
// tags the first one met in that order is returned.
std::shared_ptr<View> View::viewWithTag(int64_t tag) {
    if (tag_ == tag)
        return shared_from_this();
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

// --- Hierarchy ---------------------------------------------------------------------------

void View::addSubview(const std::shared_ptr<View>& view) {
    // The index is clamped later, so adding a view that is already a subview moves it to the
    // front.
    insertSubviewAt(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    insertSubviewAt(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    // The sibling must already be a subview. With [A, B, C], placing A above C starts at index 3
    // and drops to 2, because insertSubviewAt() takes A out first; inserting at 2 in [B, C] gives
    // [B, C, A].
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    BASE_ASSERT(it != subviews_.end());
    size_t index = static_cast<size_t>(it - subviews_.begin()) + 1;
    // Moving a view that sits below its new place shifts the index by one.
    auto self = std::find(subviews_.begin(), subviews_.end(), view);
    if (self != subviews_.end() && self < it)
        --index;
    insertSubviewAt(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    BASE_ASSERT(it != subviews_.end());
    size_t index = static_cast<size_t>(it - subviews_.begin());
    auto self = std::find(subviews_.begin(), subviews_.end(), view);
    // The same correction as above: placing A below C in [A, B, C] lowers index 2 to 1 and gives
    // [B, A, C].
    if (self != subviews_.end() && self < it)
        --index;
    insertSubviewAt(view, index);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // Rotating keeps the order of the others: bringing B forward in [A, B, C, D] gives [A, C, D,
    // B]. No hierarchy callbacks run, and a view that is not a subview is ignored.
    std::rotate(it, it + 1, subviews_.end());
    invalidateDisplay();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // Sending C back in [A, B, C, D] gives [C, A, B, D].
    std::rotate(subviews_.begin(), it, it + 1);
    invalidateDisplay();
}

void View::exchangeSubviewAtIndex(size_t index1, size_t index2) {
    BASE_ASSERT(index1 < subviews_.size() && index2 < subviews_.size());
    std::swap(subviews_[index1], subviews_[index2]);
    invalidateDisplay();
}

// A view counts as its own descendant, so resigning responders inside a subtree covers the
// subtree's root as well.
bool View::isDescendantOfView(const View* view) const {
    if (!view)
        return false;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == view)
            return true;
    }
    return false;
}

namespace {

// Resigns the window's first responder when it is a view inside `subtree`.
void resignFirstResponderInside(View& subtree, const std::shared_ptr<Window>& window) {
    if (!window)
        return;
    auto responder = window->firstResponder();
    auto view = std::dynamic_pointer_cast<View>(responder);
    if (view && view->isDescendantOfView(&subtree)) {
        // The view is leaving its window whether it agrees or not, so a refusal is overridden by
        // clearing the window's first responder.
        if (!view->resignFirstResponder())
            window->setFirstResponder(nullptr);
    }
}

}  // namespace

// Works in a fixed order: "will" callbacks while the old tree is intact, then unlinking and
// linking, then inherited state, then "did" callbacks. The assertions reject a null view, a
// window, the view itself and any ancestor of this view, which would close a loop in the tree.
void View::insertSubviewAt(const std::shared_ptr<View>& view, size_t index) {
    BASE_ASSERT_MAIN_THREAD();
    BASE_ASSERT(view != nullptr);
    BASE_ASSERT(view.get() != this);
    BASE_ASSERT(!isDescendantOfView(view.get()));
    BASE_ASSERT(dynamic_cast<Window*>(view.get()) == nullptr);
    std::shared_ptr<View> keep = view;
    auto oldSuperview = view->superview();

    if (oldSuperview.get() == this) {
        // Only the order changes.
        std::erase(subviews_, view);
        // The index counts positions with the view already removed, which is why the above and
        // below variants correct theirs.
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                         view);
        invalidateDisplay();
        return;
    }

    // Windows and tint are looked up through the superview chain or stored links, so the old
    // values have to be read before anything is relinked.
    std::shared_ptr<Window> newWindow = window();
    std::shared_ptr<Window> oldWindow = view->window();
    gfx::Color oldTint = view->tintColor();
    bool windowChanges = newWindow != oldWindow;

    if (oldSuperview)
        oldSuperview->willRemoveSubview(view.get());
    view->willMoveToSuperview(this);
    if (windowChanges) {
        // Done while the view is still attached to the old window, so its resign handling runs in
        // the tree it belonged to.
        resignFirstResponderInside(*view, oldWindow);
        view->notifyWillMoveToWindow(newWindow.get());
    }
    if (oldSuperview) {
        // Runs while the view still has its old superview, before the link is replaced.
        view->constraintsWillLeaveSuperview();
        std::erase(oldSuperview->subviews_, view);
        oldSuperview->setNeedsLayout();
        oldSuperview->invalidateDisplay();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    // Weak, because the superview owns this view through subviews_; a strong link back would keep
    // both alive forever.
    view->superview_ = weak_from_this();
    // The whole subtree gets its window before any "did" callback runs, so a callback can rely on
    // its descendants being in the new window too.
    if (windowChanges)
        view->setWindowRecursively(newWindow);

    // Passes down this view's final traits; the moved view lays its own override over them.
    view->propagateTraits(traitCollection_);
    if (!(view->tintColor() == oldTint))
        view->propagateTintChange();
    view->markSafeAreaDirty();
    view->setNeedsLayout();
    // Both views need the call. If the inserted view was flagged already, its own walk upwards
    // stops at once and would leave the new ancestors unflagged.
    setNeedsLayout();

    if (windowChanges) {
        view->constraintsDidMoveToWindow();
        view->notifyDidMoveToWindow();
    }
    view->didMoveToSuperview();
    didAddSubview(view.get());
    invalidateDisplay();
}

// Mirrors insertSubviewAt(): "will" callbacks, unlinking, inherited state, then "did" callbacks.
// Without a superview it does nothing.
void View::removeFromSuperview() {
    BASE_ASSERT_MAIN_THREAD();
    auto superview = this->superview();
    if (!superview)
        return;
    // The superview may hold the last reference, and erasing it below would destroy this view in
    // the middle of the method.
    std::shared_ptr<View> keep = shared_from_this();
    std::shared_ptr<Window> oldWindow = window();
    gfx::Color oldTint = tintColor();

    superview->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        resignFirstResponderInside(*this, oldWindow);
        notifyWillMoveToWindow(nullptr);
    }
    constraintsWillLeaveSuperview();
    std::erase(superview->subviews_, keep);
    superview_.reset();
    if (oldWindow)
        setWindowRecursively(nullptr);

    // With the superview link gone, the inherited traits are those of the main screen, so a
    // detached view drops what it had from its old parent.
    propagateTraits(inheritedTraitCollection());
    if (!(tintColor() == oldTint))
        propagateTintChange();
    superview->setNeedsLayout();
    superview->invalidateDisplay();

    if (oldWindow) {
        constraintsDidMoveToWindow();
        notifyDidMoveToWindow();
    }
    didMoveToSuperview();
}

// Only stores the pointer and calls nobody; the notify methods tell the views separately, before
// and after.
void View::setWindowRecursively(const std::shared_ptr<Window>& window) {
    window_ = window;
    for (auto& sub : subviews_)
        sub->setWindowRecursively(window);
}

// Tells the view, then its owner, then the subtree, so parents hear before their children.
void View::notifyWillMoveToWindow(Window* window) {
    willMoveToWindow(window);
    if (auto o = owner())
        o->viewWillMoveToWindow(window);
    auto subviews = subviews_;
    for (auto& sub : subviews)
        sub->notifyWillMoveToWindow(window);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    if (auto o = owner())
        o->viewDidMoveToWindow();
    auto subviews = subviews_;
    for (auto& sub : subviews)
        sub->notifyDidMoveToWindow();
}

void View::setOwner(std::weak_ptr<ViewOwner> owner) {
    owner_ = std::move(owner);
}

// --- Layout ------------------------------------------------------------------------------

void View::setNeedsLayout() {
    BASE_ASSERT_MAIN_THREAD();
    // Two flags work together: needsLayout_ asks for this view's own layoutSubviews, while
    // subtreeNeedsLayout_ marks the path by which a pass from above finds it.
    needsLayout_ = true;
    markSubtreeNeedsLayout();
}

void View::markSubtreeNeedsLayout() {
    // Stops at the first view already flagged, relying on that view's ancestors being flagged too.
    // This keeps repeated requests cheap, and it fails if a flag is set somewhere without its
    // ancestors being flagged.
    for (View* v = this; v && !v->subtreeNeedsLayout_; v = v->superview_.lock().get()) {
        v->subtreeNeedsLayout_ = true;
    }
    invalidateDisplay();
}

// Insets are not compared here: the flag defers that to layoutPass(), so several moves in a row
// lead to one check.
void View::markSafeAreaDirty() {
    if (safeAreaDirty_) {
        markSubtreeNeedsLayout();
        return;
    }
    safeAreaDirty_ = true;
    markSubtreeNeedsLayout();
}

void View::layoutIfNeeded() {
    BASE_ASSERT_MAIN_THREAD();
    // Pending layout above this view may move it: start at the topmost
    // ancestor that needs layout.
    View* top = this;
    for (View* v = superview_.lock().get(); v; v = v->superview_.lock().get()) {
        if (v->needsLayout_ || v->safeAreaDirty_)
            top = v;
    }
    // Layout callbacks may remove views, so the starting ancestor is held until the end.
    std::shared_ptr<View> keep = top->shared_from_this();
    // A pass can ask for another one (a wrapped label learns its height from the
    // width its superview just gave it): run a few rounds until it settles.
    for (int round = 0; round < 4; ++round) {
        top->updateConstraintsIfNeeded();
        top->layoutPass();
        if (!top->subtreeNeedsLayout_ && !top->needsLayout_)
            break;
    }
    if (top != this) {
        // The ancestor's pass can run out of rounds before this view has settled. A final pass
        // covers that, and layoutPass() returns at once if nothing is pending here.
        updateConstraintsIfNeeded();
        layoutPass();
    }
}

// Goes from the top down: safe area, then this view's layout, then its subviews, because each step
// depends on the geometry settled before it. Branches with no flag raised are skipped whole.
void View::layoutPass() {
    if (!subtreeNeedsLayout_ && !needsLayout_ && !safeAreaDirty_)
        return;
    std::shared_ptr<View> keep = shared_from_this();
    // The flag stays set while the pass runs below this view, so requests made
    // meanwhile stop here instead of flagging the ancestors again.
    subtreeNeedsLayout_ = true;

    if (safeAreaDirty_) {
        // Cleared before the callbacks, so a request made by one of them survives and is counted
        // at the end of the pass.
        safeAreaDirty_ = false;
        gfx::EdgeInsets insets = computeSafeAreaInsets();
        // Callbacks run only when the insets differ from those last reported, so a move that
        // leaves them unchanged stays silent.
        if (insets != notifiedSafeAreaInsets_) {
            notifiedSafeAreaInsets_ = insets;
            safeAreaInsetsDidChange();
            if (auto o = owner())
                o->viewSafeAreaInsetsDidChange();
            if (insetsLayoutMarginsFromSafeArea_) {
                layoutMarginsDidChange();
                if (auto o = owner())
                    o->viewLayoutMarginsDidChange();
            }
            needsLayout_ = true;
            // The flags are set directly because this view is already flagged and the loop below
            // will visit the subviews in the same pass. Each subview hands the mark on only if its
            // own insets change.
            for (auto& sub : subviews_) {
                sub->safeAreaDirty_ = true;
                sub->subtreeNeedsLayout_ = true;
            }
        }
    }

    // A layoutSubviews that asks for layout again gets a few more rounds.
    for (int round = 0; needsLayout_ && round < 4; ++round) {
        // Cleared before layoutSubviews, so a setNeedsLayout() made inside it starts another round
        // instead of being wiped out.
        needsLayout_ = false;
        // Held for the whole round, so the same owner gets both the "will" and the "did" call.
        auto o = owner();
        if (o)
            o->viewWillLayoutSubviews();
        // Constraints place the views first, so an overridden layoutSubviews sees those frames and
        // can adjust them.
        applyConstraintLayout();
        layoutSubviews();
        if (o)
            o->viewDidLayoutSubviews();
    }

    auto subviews = subviews_;
    for (auto& sub : subviews) {
        // Laying out one subview may remove a sibling that is still in the copied list, so views
        // that no longer belong here are skipped.
        if (sub->superview_.lock().get() == this)
            sub->layoutPass();
    }
    // Still set only when something asked for layout again during the pass.
    bool again = needsLayout_ || safeAreaDirty_;
    for (auto& sub : subviews_)
        again = again || sub->subtreeNeedsLayout_;
    subtreeNeedsLayout_ = again;
}

// Ignores the proposed size and answers the current one, so sizeToFit() keeps the size unless a
// subclass overrides this.
gfx::Size View::sizeThatFits(gfx::Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    gfx::Rect f = frame();
    gfx::Size size = sizeThatFits(bounds_.size);
    // The frame's origin stays put and the centre moves. A view at {10, 10, 100, 40} that fits in
    // 60x20 becomes {10, 10, 60, 20}, its centre going from (60, 30) to (40, 20).
    setFrame({f.origin, size});
}

// A plain view has no natural size on either axis.
gfx::Size View::intrinsicContentSize() const {
    return {NoIntrinsicMetric, NoIntrinsicMetric};
}

// The superview is laid out again because it is the one that may place this view by its intrinsic
// size.
void View::invalidateIntrinsicContentSize() {
    intrinsicContentSizeDidChange();
    if (auto s = superview())
        s->setNeedsLayout();
}

gfx::EdgeInsets View::layoutMargins() const {
    // Margins are stored as leading and trailing, and become left and right only here, from the
    // direction in force at the time of the call.
    gfx::EdgeInsets m = directionalLayoutMargins_.resolved(
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft);
    if (insetsLayoutMarginsFromSafeArea_) {
        gfx::EdgeInsets s = safeAreaInsets();
        m = {m.top + s.top, m.left + s.left, m.bottom + s.bottom, m.right + s.right};
    }
    // Each side becomes at least as deep as the superview's margin reaches into this view. With a
    // superview margin of 20 and this view at x 5, the margin line falls at 15 in this view, so an
    // own left margin of 8 becomes 15. The superview's margins may depend on its own superview in
    // turn.
    if (preservesSuperviewLayoutMargins_) {
        if (auto sup = superview()) {
            gfx::Rect inner = sup->bounds().insetBy(sup->layoutMargins());
            gfx::Rect mine = convertRectFromView(inner, sup.get());
            m.left = std::max(m.left, mine.minX() - bounds_.minX());
            m.top = std::max(m.top, mine.minY() - bounds_.minY());
            m.right = std::max(m.right, bounds_.maxX() - mine.maxX());
            m.bottom = std::max(m.bottom, bounds_.maxY() - mine.maxY());
        }
    }
    return m;
}

// The sides are converted with the current direction, so the left and right values given now
// change places if the direction flips later.
void View::setLayoutMargins(const gfx::EdgeInsets& margins) {
    setDirectionalLayoutMargins(gfx::DirectionalEdgeInsets::from(
        margins,
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft));
}

void View::setDirectionalLayoutMargins(const gfx::DirectionalEdgeInsets& margins) {
    if (margins == directionalLayoutMargins_)
        return;
    directionalLayoutMargins_ = margins;
    layoutMarginsDidChange();
    if (auto o = owner())
        o->viewLayoutMarginsDidChange();
    setNeedsLayout();
}

void View::setInsetsLayoutMarginsFromSafeArea(bool insets) {
    if (insets == insetsLayoutMarginsFromSafeArea_)
        return;
    insetsLayoutMarginsFromSafeArea_ = insets;
    layoutMarginsDidChange();
    setNeedsLayout();
}

void View::setPreservesSuperviewLayoutMargins(bool preserves) {
    if (preserves == preservesSuperviewLayoutMargins_)
        return;
    preservesSuperviewLayoutMargins_ = preserves;
    layoutMarginsDidChange();
    setNeedsLayout();
}

// Computed afresh on each call, so it is right even between a move and the next layout; the stored
// insets serve only to decide whether to send callbacks.
gfx::EdgeInsets View::safeAreaInsets() const {
    return computeSafeAreaInsets();
}

// Windows take insets from their screen, other views from their superview, up the tree. A view
// outside a window inherits none and has only its additional insets.
gfx::EdgeInsets View::computeSafeAreaInsets() const {
    gfx::EdgeInsets inherited;
    if (auto* window = dynamic_cast<const Window*>(this)) {
        if (const auto& screen = window->screen()) {
            // The screen's insets where they overlap the window (placed by its frame).
            gfx::Rect safe = screen->bounds().insetBy(screen->safeAreaInsets());
            gfx::Rect f = frame();
            // Shifts the screen's safe rectangle into the window's own space. With a top inset of
            // 40 and a window placed at y 10, the safe area starts at 30 in the window.
            gfx::Rect mine = safe.offsetBy(bounds_.minX() - f.minX(), bounds_.minY() - f.minY());
            inherited = {std::max(0.0, mine.minY() - bounds_.minY()),
                         std::max(0.0, mine.minX() - bounds_.minX()),
                         std::max(0.0, bounds_.maxY() - mine.maxY()),
                         std::max(0.0, bounds_.maxX() - mine.maxX())};
        }
    } else if (auto sup = superview(); sup && !window_.expired()) {
        gfx::EdgeInsets s = sup->computeSafeAreaInsets();
        // With no insets to pass on there is nothing to convert.
        if (s != gfx::EdgeInsets{}) {
            // A side where the superview has no inset is unbounded: a view that
            // sticks out there (a screen sliding in during a push) gains no inset.
            const gfx::Rect& sb = sup->bounds();
            // Far enough out to act as no edge at all. Take a superview 400 wide with only a top
            // inset and a same-sized view at x 400: using the superview's real right edge would
            // give that view a right inset of 400, while the distant edge gives 0.
            constexpr double kFar = 1e7;
            double minX = s.left > 0 ? sb.minX() + s.left : sb.minX() - kFar;
            double minY = s.top > 0 ? sb.minY() + s.top : sb.minY() - kFar;
            double maxX = s.right > 0 ? sb.maxX() - s.right : sb.maxX() + kFar;
            double maxY = s.bottom > 0 ? sb.maxY() - s.bottom : sb.maxY() + kFar;
            gfx::Rect safe{minX, minY, std::max(0.0, maxX - minX), std::max(0.0, maxY - minY)};
            gfx::Rect mine = convertRectFromView(safe, sup.get());
            const gfx::Rect& b = bounds_;
            // An inset lies between zero and the view's length on that axis, so a bar 30 points
            // high under a 50-point top inset gets 30. The inner max keeps the upper limit from
            // falling below the lower one, which std::clamp does not allow.
            auto clampTo = [](double v, double limit) {
                return std::clamp(v, 0.0, std::max(0.0, limit));
            };
            inherited = {clampTo(mine.minY() - b.minY(), b.height()),
                         clampTo(mine.minX() - b.minX(), b.width()),
                         clampTo(b.maxY() - mine.maxY(), b.height()),
                         clampTo(b.maxX() - mine.maxX(), b.width())};
        }
    }
    // Added after the clamping, so these may go beyond the view's size; subviews inherit them as
    // part of this view's insets.
    const gfx::EdgeInsets& a = additionalSafeAreaInsets_;
    return {inherited.top + a.top, inherited.left + a.left, inherited.bottom + a.bottom,
            inherited.right + a.right};
}

void View::setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets) {
    if (insets == additionalSafeAreaInsets_)
        return;
    additionalSafeAreaInsets_ = insets;
    markSafeAreaDirty();
}

// --- Right-to-left -----------------------------------------------------------------------

void View::setSemanticContentAttribute(SemanticContentAttribute attribute) {
    // The attribute applies to this view alone and is not handed to subviews.
    if (attribute == semanticContentAttribute_)
        return;
    semanticContentAttribute_ = attribute;
    setNeedsLayout();
    setNeedsDisplay();
}

UserInterfaceLayoutDirection View::userInterfaceLayoutDirectionForSemanticContentAttribute(
    SemanticContentAttribute attribute,
    UserInterfaceLayoutDirection traitsDirection) {
    switch (attribute) {
        case SemanticContentAttribute::Unspecified:
            return traitsDirection;
        case SemanticContentAttribute::ForceRightToLeft:
            return UserInterfaceLayoutDirection::RightToLeft;
        // Playback and spatial content keeps its direction even when the traits say right to left.
        case SemanticContentAttribute::Playback:
        case SemanticContentAttribute::Spatial:
        case SemanticContentAttribute::ForceLeftToRight:
            return UserInterfaceLayoutDirection::LeftToRight;
    }
    return traitsDirection;
}

UserInterfaceLayoutDirection View::effectiveUserInterfaceLayoutDirection() const {
    return userInterfaceLayoutDirectionForSemanticContentAttribute(
        semanticContentAttribute_, traitCollection_.isRightToLeft()
                                       ? UserInterfaceLayoutDirection::RightToLeft
                                       : UserInterfaceLayoutDirection::LeftToRight);
}

// --- Drawing -----------------------------------------------------------------------------

void View::setNeedsDisplay() {
    BASE_ASSERT_MAIN_THREAD();
    // Marks the view's own content stale, whereas invalidateDisplay() alone only asks the window
    // for a new frame.
    needsDisplay_ = true;
    invalidateDisplay();
}

// The rectangle is not used; the whole view is redrawn.
void View::setNeedsDisplayInRect(const gfx::Rect&) {
    setNeedsDisplay();
}

// Outside a window there is nothing to mark. insertSubviewAt() calls this once the view has
// joined, so earlier changes still appear.
void View::invalidateDisplay() {
    if (auto w = window_.lock())
        w->renderDirty_ = true;
}

std::shared_ptr<gfx::Image> View::snapshotImage() const {
    double scale = traitCollection_.displayScale();
    // A scale of 0 means the trait is unspecified, and the main screen's scale stands in for it.
    if (scale <= 0)
        scale = Screen::main()->scale();
    return snapshotImage(scale);
}

std::shared_ptr<gfx::Image> View::snapshotImage(double scale) const {
    // Takes the size as presented, so a snapshot during an animation has the size shown at that
    // moment.
    gfx::Size size = presentation().bounds.size;
    return gfx::ImageContext::render(size, scale, false, [&](gfx::Context& context) {
        context.setDark(traitCollection_.isDark());
        ViewRenderer::renderRoot(context, *this);
    });
}

// --- Events ------------------------------------------------------------------------------

std::shared_ptr<View> View::hitTest(gfx::Point point, const Event* event) {
    // Model values count here, not presented ones: a view fading out to alpha 0 stops taking
    // touches as soon as the fade begins. Returning null also shuts out the whole subtree.
    if (!userInteractionEnabled_ || hidden_ || alpha_ < 0.01)
        return nullptr;
    // One running animation that does not allow interaction is enough to block the view and
    // everything inside it.
    for (const PropertyAnimation* a : animations_) {
        if (!a->allowsUserInteraction)
            return nullptr;
    }
    // Subviews that stick out beyond these bounds cannot be hit there, since the search ends
    // before reaching them.
    if (!pointInside(point, event))
        return nullptr;
    // Goes from front to back, so where subviews overlap the one drawn on top wins. If none
    // accepts the point, this view takes it.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        if (auto hit = sub->hitTest(sub->convertPointFromSuperview(point), event))
            return hit;
    }
    return shared_from_this();
}

bool View::pointInside(gfx::Point point, const Event*) const {
    return bounds_.contains(point);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    BASE_ASSERT(recognizer != nullptr);
    // A recogniser belongs to one view at a time, so adding it here first takes it from its
    // current view. Adding it again to the same view changes nothing.
    auto current = recognizer->view();
    if (current.get() == this)
        return;
    if (current)
        current->removeGestureRecognizer(recognizer);
    gestureRecognizers_.push_back(recognizer);
    recognizer->attachToView(shared_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end())
        return;
    std::shared_ptr<GestureRecognizer> keep = recognizer;
    // The window's gesture environment hears of the withdrawal while the recogniser is still
    // attached to this view.
    if (auto w = window())
        w->gestureEnvironment().recognizerWithdrawn(*recognizer);
    gestureRecognizers_.erase(
        std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer));
    recognizer->detachFromView();
}

// --- Coordinates -------------------------------------------------------------------------

gfx::Point View::convertPointToSuperview(gfx::Point p) const {
    // The same mapping as transformToSuperview(), done point by point; the two have to stay in
    // step. In a view 200 high, scrolled to y 100 and centred at y 100, the point at y 150 goes to
    // -50 and comes out at y 50.
    const gfx::Size& s = bounds_.size;
    gfx::Point local{p.x - bounds_.origin.x - s.width / 2, p.y - bounds_.origin.y - s.height / 2};
    if (!transform_.isIdentity())
        local = transform_.apply(local);
    return {local.x + center_.x, local.y + center_.y};
}

// Undoes convertPointToSuperview() by taking its steps in reverse order.
gfx::Point View::convertPointFromSuperview(gfx::Point q) const {
    gfx::Point local{q.x - center_.x, q.y - center_.y};
    if (!transform_.isIdentity())
        local = transform_.inverted().apply(local);
    const gfx::Size& s = bounds_.size;
    return {local.x + bounds_.origin.x + s.width / 2, local.y + bounds_.origin.y + s.height / 2};
}

namespace {

// The chain runs from the starting view up to the child of the root, leaving the root out, so
// callers walk it backwards to come down.
const View* rootOf(const View* v, std::vector<const View*>* chain) {
    for (;;) {
        auto sup = v->superview();
        if (!sup)
            return v;
        if (chain)
            chain->push_back(v);
        v = sup.get();
    }
}

// Moves a point from one root's space to another's: windows are placed on
// their screen by their frames; unrelated trees share their root space.
gfx::Point betweenRoots(gfx::Point p, const View* from, const View* to) {
    if (from == to)
        return p;
    if (dynamic_cast<const Window*>(from) && dynamic_cast<const Window*>(to)) {
        // A window has no superview, so its "superview" space here is the screen both windows are
        // placed on.
        return to->convertPointFromSuperview(from->convertPointToSuperview(p));
    }
    return p;
}

}  // namespace

// Climbs from this view and stops early if the target is an ancestor. Otherwise it crosses from
// one root to the other and descends to the target. A null target means the root's space, which is
// the window's when the view is in one.
gfx::Point View::convertPointToView(gfx::Point point, const View* view) const {
    if (view == this)
        return point;
    const View* v = this;
    gfx::Point q = point;
    for (;;) {
        auto sup = v->superview();
        if (!sup)
            break;
        q = v->convertPointToSuperview(q);
        v = sup.get();
        if (v == view)
            return q;
    }
    if (!view)
        return q;
    std::vector<const View*> chain;
    const View* root = rootOf(view, &chain);
    q = betweenRoots(q, v, root);
    // For a target B inside A inside the root, the chain is [B, A], and reading it backwards
    // applies A's conversion before B's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        q = (*it)->convertPointFromSuperview(q);
    return q;
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* view) const {
    if (view == this)
        return point;
    if (view)
        return view->convertPointToView(point, this);
    // A null source means this view's root space, so the walk only goes down. Touch relies on this
    // to turn window locations into view locations.
    std::vector<const View*> chain;
    rootOf(this, &chain);
    gfx::Point q = point;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        q = (*it)->convertPointFromSuperview(q);
    return q;
}

namespace {

// Converts all four corners and returns the box around them, because a rotated rectangle no longer
// lines up with the axes: a 100x100 square turned by 45 degrees comes back about 141x141. A null
// rectangle passes through unchanged.
template <class Convert>
gfx::Rect convertCorners(const gfx::Rect& rect, Convert convert) {
    if (rect.isNull())
        return rect;
    gfx::Rect r = rect.standardized();
    gfx::Point p[4] = {convert({r.minX(), r.minY()}), convert({r.maxX(), r.minY()}),
                       convert({r.minX(), r.maxY()}), convert({r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

gfx::Rect View::convertRectToView(const gfx::Rect& rect, const View* view) const {
    return convertCorners(rect, [&](gfx::Point p) { return convertPointToView(p, view); });
}

gfx::Rect View::convertRectFromView(const gfx::Rect& rect, const View* view) const {
    return convertCorners(rect, [&](gfx::Point p) { return convertPointFromView(p, view); });
}

// --- Responder ---------------------------------------------------------------------------

std::shared_ptr<Responder> View::nextResponder() const {
    // The owner's responder comes between the view and its superview. An owner that is gone or has
    // no responder is skipped.
    if (auto o = owner()) {
        if (auto r = o->ownerResponder())
            return r;
    }
    return superview();
}

// --- Traits ------------------------------------------------------------------------------

TraitCollection View::inheritedTraitCollection() const {
    // A window starts from its screen, or from nothing specified if it has none. Other views take
    // the superview's final traits, overrides included.
    if (auto* window = dynamic_cast<const Window*>(this)) {
        return window->screen() ? window->screen()->traitCollection() : TraitCollection();
    }
    if (auto sup = superview())
        return sup->traitCollection_;
    return Screen::main()->traitCollection();
}

void View::setOverrideTraitCollection(std::optional<TraitCollection> traits) {
    if (traits == overrideTraitCollection_)
        return;
    overrideTraitCollection_ = std::move(traits);
    // Starts again from what is inherited, so removing an override restores the superview's values
    // instead of keeping the old ones.
    propagateTraits(inheritedTraitCollection());
}

void View::propagateTraits(const TraitCollection& inherited) {
    TraitCollection next =
        overrideTraitCollection_ ? inherited.merging(*overrideTraitCollection_) : inherited;
    // Ends the spread for the whole subtree: what lies below depends only on this result and its
    // own overrides, so an equal result changes nothing there.
    if (next == traitCollection_)
        return;
    // Yields null where shared_from_this() would throw, so this also works on a view that no
    // shared_ptr owns.
    std::shared_ptr<View> keep = weak_from_this().lock();
    TraitCollection previous = traitCollection_;
    traitCollection_ = next;
    // Only appearance and direction have a built-in effect; a view that depends on another trait
    // reacts in traitCollectionDidChange().
    if (previous.hasDifferentColorAppearance(next))
        setNeedsDisplay();
    if (previous.isRightToLeft() != next.isRightToLeft())
        setNeedsLayout();
    traitCollectionDidChange(previous);
    if (auto o = owner())
        o->viewTraitCollectionDidChange(previous);
    auto subviews = subviews_;
    for (auto& sub : subviews)
        sub->propagateTraits(traitCollection_);
}

// --- Auto layout (the members that need no engine) ---------------------------------------

gfx::Rect View::alignmentRectForFrame(const gfx::Rect& frame) const {
    return frame.insetBy(alignmentRectInsets_);
}

// The inverse of alignmentRectForFrame(), growing the rectangle by the same insets that the other
// takes away.
gfx::Rect View::frameForAlignmentRect(const gfx::Rect& rect) const {
    const gfx::EdgeInsets& e = alignmentRectInsets_;
    return {rect.minX() - e.left, rect.minY() - e.top, rect.width() + e.left + e.right,
            rect.height() + e.top + e.bottom};
}

// Without text, the first and last baselines both lie on the bottom edge: here the full alignment
// height from the top, and 0 from the bottom in the method below.
double View::firstBaselineOffsetFromTop() const {
    return alignmentRectForFrame({{0, 0}, bounds_.size}).height();
}

double View::lastBaselineOffsetFromBottom() const {
    return 0;
}

// --- Animation ---------------------------------------------------------------------------

void View::animate(double duration,
                   double delay,
                   ViewAnimationOptions options,
                   const AnimationBlock& animations,
                   CompletionBlock completion) {
    // Property setters called inside the block find it through the animator and join its group.
    // The guard pops it on every way out, even if the block throws.
    Animator& animator = Animator::shared();
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    group->layoutSubviews = (options & ViewAnimationOptionLayoutSubviews) != 0;
    animator.pushBlock({duration, delay, options,
                        AnimationTiming::withCurve(curveFromOptions(options)), group, false});
    struct Pop {
        ~Pop() { Animator::shared().popBlock(); }
    } pop;
    if (animations)
        animations();
    // Runs before the pop, so frames changed by this layout are animated with the block. The list
    // is copied because layout may add views to the group.
    if (group->layoutSubviews) {
        auto views = group->views;
        for (auto& w : views) {
            if (auto v = w.lock())
                v->layoutIfNeeded();
        }
    }
    // If nothing was animated, no animation will end to trigger the completion, so the group is
    // finished here.
    if (group->outstanding == 0)
        animator.finishGroup(group);
}

void View::animate(double duration, const AnimationBlock& animations, CompletionBlock completion) {
    animate(duration, 0, ViewAnimationOptionNone, animations, std::move(completion));
}

void View::animateWithSpring(double duration,
                             double delay,
                             double dampingRatio,
                             double initialVelocity,
                             ViewAnimationOptions options,
                             const AnimationBlock& animations,
                             CompletionBlock completion) {
    Animator& animator = Animator::shared();
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    group->layoutSubviews = (options & ViewAnimationOptionLayoutSubviews) != 0;
    // A spring sets its own timing even inside another block.
    animator.pushBlock({duration, delay, options | ViewAnimationOptionOverrideInheritedCurve,
                        AnimationTiming::withSpring(dampingRatio, initialVelocity), group, false});
    struct Pop {
        ~Pop() { Animator::shared().popBlock(); }
    } pop;
    if (animations)
        animations();
    if (group->layoutSubviews) {
        auto views = group->views;
        for (auto& w : views) {
            if (auto v = w.lock())
                v->layoutIfNeeded();
        }
    }
    if (group->outstanding == 0)
        animator.finishGroup(group);
}

void View::performWithoutAnimation(const AnimationBlock& actions) {
    Animator::Block block;
    // The disabled block sits on top of any block already open and is popped afterwards, so the
    // outer one carries on.
    block.disabled = true;
    Animator::shared().pushBlock(block);
    struct Pop {
        ~Pop() { Animator::shared().popBlock(); }
    } pop;
    if (actions)
        actions();
}

bool View::areAnimationsEnabled() {
    return Animator::shared().animationsEnabled();
}

void View::setAnimationsEnabled(bool enabled) {
    Animator::shared().setAnimationsEnabled(enabled);
}

bool View::isInAnimationBlock() {
    return Animator::shared().currentBlock() != nullptr;
}

bool View::isPerformingWithoutAnimation() {
    return Animator::shared().isSuppressingAnimations();
}

void View::animateProperty(AnimatableProperty key,
                           const AnimatableValue& from,
                           const AnimatableValue& to) {
    Animator& animator = Animator::shared();
    const Animator::Block* block = animator.currentBlock();
    // A duration and delay that are both zero or less count as a plain change; a zero duration
    // with a real delay still goes through the animator.
    if (!block || (block->duration <= 0 && block->delay <= 0)) {
        // A plain change ends an animation in flight: the new value shows at once.
        if (!animations_.empty())
            animator.removeAnimation(*this, key);
        return;
    }
    AnimatableValue start = from;
    // Starts from what is on screen. If alpha is halfway from 0 to 1 and is set back to 0, the new
    // animation starts at 0.5 instead of jumping to 1 first.
    if (block->options & ViewAnimationOptionBeginFromCurrentState) {
        if (const PropertyAnimation* running = animationFor(key)) {
            start = running->valueAt(base::Clock::current().uptime());
        }
    }
    animator.addAnimation(*this, key, std::move(start), to);
}

const PropertyAnimation* View::animationFor(AnimatableProperty key) const {
    for (const PropertyAnimation* a : animations_) {
        if (a->key == key)
            return a;
    }
    return nullptr;
}

bool View::isAnimating(AnimatableProperty property) const {
    return animationFor(property) != nullptr;
}

// The model holds the final value already, so the view shows that value once the animation is
// gone.
void View::cancelAnimation(AnimatableProperty key) {
    if (animationFor(key))
        Animator::shared().removeAnimation(*this, key);
}

void View::removeAllAnimations() {
    if (!animations_.empty())
        Animator::shared().removeAllAnimations(*this);
}

// Stores nothing: the caller keeps the property itself and passes both values for the animation.
void View::setAnimatableValue(AnimatableProperty key,
                              const AnimatableValue& oldValue,
                              const AnimatableValue& newValue) {
    animateProperty(key, oldValue, newValue);
    invalidateDisplay();
}

AnimatableValue View::presentationValue(AnimatableProperty key,
                                        const AnimatableValue& model) const {
    const PropertyAnimation* a = animationFor(key);
    return a ? a->valueAt(base::Clock::current().uptime()) : model;
}

// Repeats the calculation of View::frame() with presented values, so a change to one has to be
// made in the other.
gfx::Rect View::Presentation::frame() const {
    if (transform.isIdentity()) {
        return {center.x - bounds.size.width / 2, center.y - bounds.size.height / 2,
                bounds.size.width, bounds.size.height};
    }
    const gfx::Size& s = bounds.size;
    auto t = gfx::AffineTransform::translation(-bounds.origin.x - s.width / 2,
                                               -bounds.origin.y - s.height / 2)
                 .concatenating(transform)
                 .concatenating(gfx::AffineTransform::translation(center.x, center.y));
    return t.apply(bounds);
}

// Starts from a copy of the model and overwrites only what is being animated.
View::Presentation View::presentation() const {
    Presentation p;
    p.center = center_;
    p.bounds = bounds_;
    p.transform = transform_;
    p.alpha = alpha_;
    p.backgroundColor = backgroundColor_;
    p.cornerRadius = cornerRadius_;
    p.borderWidth = borderWidth_;
    p.borderColor = borderColor_;
    p.shadowColor = shadowColor_;
    p.shadowOpacity = shadowOpacity_;
    p.shadowOffset = shadowOffset_;
    p.shadowRadius = shadowRadius_;
    if (animations_.empty())
        return p;
    // Read once, so all properties are sampled at the same moment and an animated centre and size
    // stay matched.
    double now = base::Clock::current().uptime();
    for (const PropertyAnimation* a : animations_) {
        // Subclasses' own keys show through their presentationValue instead.
        if (const AnimatablePropertyInfo* info = animatablePropertyInfo(a->key))
            info->present(p, a->valueAt(now));
    }
    return p;
}

gfx::Rect View::presentationFrame() const {
    return presentation().frame();
}

gfx::Point View::presentationCenter() const {
    // std::get throws if the animated value holds another type, so animations of the centre must
    // carry points; the getters below depend on their types in the same way.
    return std::get<gfx::Point>(presentationValue(AnimatableProperty::Center, center_));
}

gfx::Rect View::presentationBounds() const {
    return std::get<gfx::Rect>(presentationValue(AnimatableProperty::Bounds, bounds_));
}

gfx::AffineTransform View::presentationTransform() const {
    return std::get<gfx::AffineTransform>(
        presentationValue(AnimatableProperty::Transform, transform_));
}

double View::presentationAlpha() const {
    return std::get<double>(presentationValue(AnimatableProperty::Alpha, alpha_));
}

// An animated value is a plain colour and cannot be absent, so the idle case answers first and the
// clear colour passed below is only a filler. During a fade to no colour this returns a partly
// transparent colour, though the model is already absent.
std::optional<gfx::Color> View::presentationBackgroundColor() const {
    if (!animationFor(AnimatableProperty::BackgroundColor))
        return backgroundColor_;
    return std::get<gfx::Color>(
        presentationValue(AnimatableProperty::BackgroundColor, gfx::Color::clear()));
}

}  // namespace ui
