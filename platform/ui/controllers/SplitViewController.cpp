/*
 * Manages one or two child controllers and arranges their views as columns, or as a single
 * full-size view when the width is compact. Changes of size class go through updateCollapse, which
 * runs collapse or separate to rebuild the child list, and then layoutColumns sets frames,
 * stacking order and visibility from that list and the display mode. The display mode has three
 * sources: the button's choice, the preference, or the shape of the bounds. Changes by button,
 * tap, swipe or preference go through changeDisplayMode, which tells the delegate first. Before
 * the view is loaded the stored collapsed state and mode are not kept current, so the queries work
 * them out afresh.
 */
#include "ui/controllers/SplitViewController.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/gestures/SwipeGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"

namespace ui {

namespace {

using Mode = SplitViewControllerDisplayMode;

// Side of the square canvas in points. The coordinates in expandGlyph are literals on this
// 22-point grid, so changing the size alone moves the edges of the canvas and does not scale the
// drawing.
constexpr double kGlyphSize = 22;

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

// The controller's view: lays the columns out.
class SplitContainerView final : public View {
  public:
    using View::View;
    std::string className() const override { return "SplitContainerView"; }
    // Weak because the controller owns this view; a strong pointer here would keep both alive for
    // good.
    std::weak_ptr<SplitViewController> controller;
    // Brings a resize of the container into layoutColumns, which also notices that the size
    // changed and resolves the display mode again.
    void layoutSubviews() override {
        if (auto svc = controller.lock())
            svc->layoutColumns();
    }
};

// Adds a class name only; the controller sets the divider's colour, frame and visibility.
class SplitGutterView final : public View {
  public:
    using View::View;
    std::string className() const override { return "SplitGutterView"; }
};

class SplitDimmingView final : public View {
  public:
    using View::View;
    std::string className() const override { return "SplitDimmingView"; }
};

// Two arrows pointing apart along the diagonal: "show the detail full screen".
std::shared_ptr<gfx::Image> expandGlyph(double scale) {
    auto image =
        gfx::ImageContext::render({kGlyphSize, kGlyphSize}, scale, false, [](gfx::Context& c) {
            // The colour itself does not reach the screen: the image is returned as a template, so
            // just its coverage counts and the tint supplies the colour.
            c.setStrokeColor(gfx::Color::black());
            c.setFillColor(gfx::Color::black());
            c.setLineWidth(1.8);
            c.setLineCap(gfx::LineCap::Round);
            c.strokeLine({6, 16}, {16, 6});
            gfx::Path head1;
            // A right triangle with its corner at (17.5, 4.5) and legs of 6.5 points. The second
            // head is the same triangle turned half a circle about the centre (11, 11). The shaft
            // ends at (16, 6), inside the head, so its round cap does not stick out past the tip.
            head1.moveTo({17.5, 4.5});
            head1.lineTo({17.5, 11});
            head1.lineTo({11, 4.5});
            head1.close();
            c.fillPath(head1);
            gfx::Path head2;
            head2.moveTo({4.5, 17.5});
            head2.lineTo({4.5, 11});
            head2.lineTo({11, 17.5});
            head2.close();
            c.fillPath(head2);
        });
    return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

}  // namespace

// Lets the reveal swipe begin only near the leading edge while the primary is hidden.
class SplitViewController::RevealGestureDelegate final : public GestureRecognizerDelegate {
  public:
    std::weak_ptr<SplitViewController> controller;

    // The conditions are read at the moment the swipe is about to begin, so changing
    // presentsWithGesture, the mode or the children needs no update of the recognizer. A lone
    // primary has nothing to reveal, hence the check for more than one controller.
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
        auto svc = controller.lock();
        return svc && svc->presentsWithGesture_ && !svc->collapsed_ &&
               svc->displayMode_ == Mode::PrimaryHidden && svc->vcs_.size() > 1;
    }
    // Filters by where the touch lies, in the recognizer view's own coordinates. With an edge of
    // 30 and a view 768 wide, x from 0 to 30 passes when reading left to right, and x from 738 up
    // passes when reading right to left.
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer,
                                             const Touch& touch) override {
        auto svc = controller.lock();
        auto view = recognizer.view();
        if (!svc || !view)
            return false;
        double x = touch.locationInView(view.get()).x;
        double width = view->bounds().size.width;
        return svc->isRightToLeft() ? x >= width - RevealGestureEdgeWidth
                                    : x <= RevealGestureEdgeWidth;
    }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer&,
                                                            GestureRecognizer&) override {
        // Lets the swipe work alongside recognizers in the content, such as the pan of a scroll
        // view that reaches the edge.
        return true;
    }
};

SplitViewController::SplitViewController() = default;

SplitViewController::SplitViewController(std::optional<std::string> nibName,
                                         std::optional<base::Bundle> nibBundle)
    : ViewController(std::move(nibName), std::move(nibBundle)) {}

SplitViewController::SplitViewController(base::KeyedUnarchiver& coder) : ViewController(coder) {}

SplitViewController::~SplitViewController() = default;

// self() needs a shared_ptr that already owns the object, which a constructor cannot count on. The
// delegate has to exist before loadView, which hands it to the reveal swipe.
void SplitViewController::didCreate() {
    ViewController::didCreate();
    revealDelegate_ = std::make_shared<RevealGestureDelegate>();
    revealDelegate_->controller = self();
}

std::shared_ptr<SplitViewController> SplitViewController::self() {
    return base::sharedFrom(this);
}

std::shared_ptr<SplitViewController> splitViewControllerOf(const ViewController& viewController) {
    return viewController.ancestorOfType<SplitViewController>();
}

// --- The view ------------------------------------------------------------------------------

void SplitViewController::loadView() {
    auto root = base::make<SplitContainerView>(Screen::main()->bounds());
    root->controller = self();
    root->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    // While the primary slides in or out its frame lies partly or wholly outside the bounds;
    // clipping keeps it from showing there.
    root->setClipsToBounds(true);
    root->setBackgroundColor(gfx::Color::systemBackground());
    gutter_ = base::make<SplitGutterView>();
    gutter_->setBackgroundColor(gfx::Color::opaqueSeparator());
    gutter_->setHidden(true);
    root->addSubview(gutter_);
    dimming_ = base::make<SplitDimmingView>();
    dimming_->setBackgroundColor(gfx::Color(0, 0, 0, 0.2));
    dimming_->setHidden(true);
    // The closures are held by recognizers on views that this controller owns, so capturing a
    // shared_ptr would close an ownership cycle.
    std::weak_ptr<SplitViewController> weak = self();
    // A tap on the dimmed secondary dismisses the overlay. The mode is checked again because the
    // dimming view also stays unhidden, at zero alpha, while an animation to another mode runs.
    dimming_->addGestureRecognizer(base::make<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        auto svc = weak.lock();
        if (svc && tap.state() == GestureRecognizer::State::Ended &&
            svc->displayMode_ == Mode::PrimaryOverlay)
            svc->changeDisplayMode(Mode::PrimaryHidden, true);
    }));
    root->addSubview(dimming_);
    // The swipe sits on the root rather than the dimming view, since that one is hidden in the
    // very mode the swipe is meant for.
    auto swipe = base::make<SwipeGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        auto svc = weak.lock();
        if (svc && recognizer.state() == GestureRecognizer::State::Ended &&
            svc->displayMode_ == Mode::PrimaryHidden)
            svc->changeDisplayMode(Mode::PrimaryOverlay, true);
    });
    swipe->setDelegate(revealDelegate_);
    // Touches near the edge still reach the content below even when the swipe is recognized.
    swipe->setCancelsTouchesInView(false);
    revealRecognizer_ = swipe;
    root->addGestureRecognizer(swipe);
    // The view must be set before the steps below: resolvedDisplayMode reads its bounds, and
    // updateCollapse returns at once without a loaded view.
    setView(root);
    // Recording the size now keeps the first layoutColumns from taking it for a size change, which
    // could report a mode change to the delegate.
    laidOutSize_ = root->bounds().size;
    displayMode_ = resolvedDisplayMode();
    for (const auto& vc : vcs_)
        (void)vc->view();
    updateCollapse();
    // Needed even after updateCollapse, which lays out only when the collapsed state flips.
    layoutColumns();
}

// Reports left to right until the view is loaded, as the direction is read from the view.
bool SplitViewController::isRightToLeft() const {
    auto v = viewIfLoaded();
    return v &&
           v->effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
}

// --- Controllers ---------------------------------------------------------------------------

void SplitViewController::adoptChild(const std::shared_ptr<ViewController>& vc) {
    if (!vc || vc->parentViewController().get() == this)
        return;
    addChildViewController(vc);
    vc->didMoveToParentViewController(self());
}

// Undoes adoptChild and ignores controllers that belong to another parent. The view is taken out
// only if it sits directly in this container, so one that has been placed elsewhere stays there.
// The trait override is cleared while the controller is still a child, so the compact width given
// to a primary does not outlast its time here.
void SplitViewController::releaseChild(const std::shared_ptr<ViewController>& vc) {
    if (!vc || vc->parentViewController().get() != this)
        return;
    vc->willMoveToParentViewController(nullptr);
    if (auto v = vc->viewIfLoaded(); v && viewIfLoaded() && v->superview() == viewIfLoaded())
        v->removeFromSuperview();
    if (overrideTraitCollectionForChildViewController(vc))
        setOverrideTraitCollection(std::nullopt, vc);
    vc->removeFromParentViewController();
}

void SplitViewController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> viewControllers) {
    // Callers must pass one or two distinct, non-null controllers; an empty list cannot be used to
    // clear the split view.
    BASE_ASSERT(!viewControllers.empty() && viewControllers.size() <= 2);
    for (const auto& vc : viewControllers)
        BASE_ASSERT(vc != nullptr);
    BASE_ASSERT(viewControllers.size() < 2 || viewControllers[0] != viewControllers[1]);
    // Containment callbacks run client code that may drop the last outside reference; this one
    // keeps the object alive until the method ends.
    auto keep = self();
    View::performWithoutAnimation([&] {
        // Going from [A, B] to [A, C] releases B, adopts C and leaves A untouched. The old ones
        // are released while the list still names them, before it is overwritten.
        for (const auto& vc : vcs_) {
            if (std::find(viewControllers.begin(), viewControllers.end(), vc) ==
                viewControllers.end())
                releaseChild(vc);
        }
        vcs_ = std::move(viewControllers);
        for (const auto& vc : vcs_)
            adoptChild(vc);
    });
    // The new pair starts expanded; a compact width collapses it again.
    collapsed_ = false;
    collapsedSecondary_ = nullptr;
    collapsedSecondaryNavigation_ = nullptr;
    if (isViewLoaded()) {
        updateCollapse();
        updatePrimaryTraits();
        updateDisplayModeButton();
        View::performWithoutAnimation([&] { layoutColumns(); });
    }
}

// --- Collapsing -----------------------------------------------------------------------------

bool SplitViewController::wantsCollapsed() const {
    auto v = viewIfLoaded();
    TraitCollection traits;
    if (v && (v->superview() || v->window())) {
        traits = v->traitCollection();
    } else if (auto parent = parentViewController()) {
        // Not placed yet: what the parent will give it.
        traits = parent->traitCollection();
        auto me = std::const_pointer_cast<SplitViewController>(base::sharedFrom(this));
        if (auto o = parent->overrideTraitCollectionForChildViewController(me))
            traits = traits.merging(*o);
    } else {
        traits = traitCollection();
    }
    return traits.horizontalSizeClass() == UserInterfaceSizeClass::Compact;
}

// The stored flag is maintained only from the time the view is loaded; before that the answer is
// computed from the traits.
bool SplitViewController::isCollapsed() const {
    if (!isViewLoaded())
        return wantsCollapsed();
    return collapsed_;
}

// Brings the stored state in line with the traits and may be called at any time. When nothing
// flips, just the primary's override is refreshed. Otherwise the children are regrouped first,
// because the traits, the button and the layout all depend on the new list.
void SplitViewController::updateCollapse() {
    if (!isViewLoaded())
        return;
    bool want = wantsCollapsed();
    if (want == collapsed_) {
        updatePrimaryTraits();
        return;
    }
    auto keep = self();
    View::performWithoutAnimation([&] {
        if (want)
            collapse();
        else
            separate();
        updatePrimaryTraits();
        updateDisplayModeButton();
        layoutColumns();
    });
}

// Reduces the pair to one controller. With primary stack [A] and a secondary navigation controller
// holding [B, C], the base count becomes 1, the secondary is emptied and the primary's stack
// becomes [A, B, C]; separate uses the count to cut it again. If the delegate handles the
// secondary, or the primary is no navigation controller, the secondary is just set aside.
void SplitViewController::collapse() {
    if (collapsed_ || vcs_.empty())
        return;
    auto me = self();
    auto d = delegate();
    auto primary = vcs_[0];
    auto secondary = vcs_.size() > 1 ? vcs_[1] : nullptr;
    std::shared_ptr<ViewController> newPrimary;
    // The delegate is asked while the list and the flag still describe the expanded state, so it
    // can inspect both controllers.
    if (d)
        newPrimary = d->primaryViewControllerForCollapsingSplitViewController(*me);
    if (!newPrimary)
        newPrimary = primary;
    bool handled = false;
    if (secondary && secondary != newPrimary && d)
        handled = d->collapseSecondaryViewController(*me, secondary, newPrimary);
    collapsed_ = true;

    if (newPrimary != primary)
        releaseChild(primary);
    // The secondary has to stop being a child here before it, or its stack, can go into the
    // primary navigation controller.
    if (secondary && secondary != newPrimary)
        releaseChild(secondary);
    adoptChild(newPrimary);
    vcs_ = {newPrimary};

    // Remembered so that separate can bring it back; cleared below once the secondary's content
    // has moved onto the stack.
    collapsedSecondary_ = secondary != newPrimary ? secondary : nullptr;
    collapsedSecondaryNavigation_ = nullptr;
    collapsedBaseCount_ = 0;
    auto nav = std::dynamic_pointer_cast<NavigationController>(newPrimary);
    // Taken after the delegate had its turn, so whatever it pushed itself counts as part of the
    // primary and stays there when expanding.
    if (nav)
        collapsedBaseCount_ = nav->viewControllers().size();
    if (!secondary || secondary == newPrimary || handled || !nav)
        return;
    // The built-in collapse: the secondary goes on top of the primary's stack.
    auto stack = nav->viewControllers();
    if (auto secondaryNav = std::dynamic_pointer_cast<NavigationController>(secondary)) {
        auto moved = secondaryNav->viewControllers();
        // Emptied before the move, so that the controllers are not in two navigation stacks at
        // once. The empty navigation controller is kept and refilled when expanding.
        secondaryNav->setViewControllers({}, false);
        for (const auto& vc : moved)
            stack.push_back(vc);
        collapsedSecondaryNavigation_ = secondaryNav;
    } else {
        stack.push_back(secondary);
    }
    collapsedSecondary_ = nullptr;
    nav->setViewControllers(stack, false);
}

// Rebuilds the pair. The secondary comes from the first source that yields one: the delegate, the
// controllers above the base of the primary's stack, or the controller set aside by collapse. If
// none does, the split view goes on with the primary alone.
void SplitViewController::separate() {
    if (!collapsed_ || vcs_.empty())
        return;
    auto me = self();
    auto d = delegate();
    auto primary = vcs_[0];
    std::shared_ptr<ViewController> newPrimary;
    if (d)
        newPrimary = d->primaryViewControllerForExpandingSplitViewController(*me);
    if (!newPrimary)
        newPrimary = primary;
    std::shared_ptr<ViewController> secondary;
    if (d)
        secondary = d->separateSecondaryViewControllerFromPrimaryViewController(*me, newPrimary);
    if (!secondary) {
        // The built-in separation: what was pushed beyond the collapsed stack.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(newPrimary)) {
            auto stack = nav->viewControllers();
            // The base is kept between 1 and the stack's depth, so the root stays with the
            // primary. With a recorded base of 3 and a stack popped down to 2, it becomes 2 and
            // nothing moves; with base 1 and [A, B, C], A stays and [B, C] moves.
            size_t base = std::clamp<size_t>(collapsedBaseCount_ ? collapsedBaseCount_ : 1, 1,
                                             std::max<size_t>(stack.size(), 1));
            if (stack.size() > base) {
                std::vector<std::shared_ptr<ViewController>> moved(stack.begin() + base,
                                                                   stack.end());
                stack.resize(base);
                // The primary's stack is shortened before the moved controllers are handed to
                // their new owner.
                nav->setViewControllers(stack, false);
                // The navigation controller that gave up its stack gets the controllers back.
                // Without one, a single controller becomes the secondary itself and several are
                // wrapped in a new navigation controller to keep their order.
                if (collapsedSecondaryNavigation_) {
                    collapsedSecondaryNavigation_->setViewControllers(moved, false);
                    secondary = collapsedSecondaryNavigation_;
                } else if (moved.size() == 1) {
                    secondary = moved.front();
                } else {
                    auto wrapper = base::make<NavigationController>();
                    wrapper->setViewControllers(moved, false);
                    secondary = wrapper;
                }
            }
        }
    }
    // A controller that has found another parent in the meantime is not taken back.
    if (!secondary && collapsedSecondary_ && !collapsedSecondary_->parentViewController())
        secondary = collapsedSecondary_;
    collapsed_ = false;
    collapsedSecondary_ = nullptr;
    collapsedSecondaryNavigation_ = nullptr;
    collapsedBaseCount_ = 0;
    if (newPrimary != primary)
        releaseChild(primary);
    adoptChild(newPrimary);
    vcs_ = {newPrimary};
    if (secondary && secondary != newPrimary) {
        adoptChild(secondary);
        vcs_.push_back(secondary);
    }
    // A choice made with the button before collapsing does not carry over; the mode follows the
    // preference or the current bounds. The delegate gets no mode-change call on this path.
    chosenDisplayMode_.reset();
    displayMode_ = resolvedDisplayMode();
}

void SplitViewController::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    ViewController::traitCollectionDidChange(previous);
    updateCollapse();
    // Not covered by the call above when the view is not loaded, since updateCollapse then returns
    // early.
    updatePrimaryTraits();
    if (auto v = viewIfLoaded())
        v->setNeedsLayout();
}

// Must run after each change of the child list or the collapsed flag, because the override depends
// on both. Once the primary fills the whole width the override is removed, so it sees the
// inherited size class again.
void SplitViewController::updatePrimaryTraits() {
    if (vcs_.empty())
        return;
    auto primary = vcs_[0];
    // Beside the secondary the primary column is narrow: it gets a compact width.
    if (!collapsed_ && vcs_.size() > 1) {
        setOverrideTraitCollection(
            TraitCollection::withHorizontalSizeClass(UserInterfaceSizeClass::Compact), primary);
    } else if (overrideTraitCollectionForChildViewController(primary)) {
        setOverrideTraitCollection(std::nullopt, primary);
    }
}

// --- Showing ---------------------------------------------------------------------------------

void SplitViewController::showViewController(const std::shared_ptr<ViewController>& vc,
                                             const std::shared_ptr<Responder>& sender) {
    BASE_ASSERT(vc != nullptr);
    auto me = self();
    if (auto d = delegate(); d && d->showViewController(*me, vc, sender))
        return;
    // The collapsed flag can be relied on only with a loaded view, so the view is loaded and the
    // state refreshed before choosing between pushing and replacing.
    loadViewIfNeeded();
    updateCollapse();
    if (collapsed_) {
        auto primary = vcs_.empty() ? nullptr : vcs_[0];
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(primary))
            nav->pushViewController(vc, isViewVisible());
        else
            presentViewController(vc, true);
        return;
    }
    // Expanded: it becomes the primary.
    auto pair = vcs_;
    if (pair.empty())
        pair.push_back(vc);
    else
        pair[0] = vc;
    // Just the first slot changes; an existing secondary stays a child, as setViewControllers
    // leaves controllers found in both lists alone.
    setViewControllers(pair);
}

void SplitViewController::showDetailViewController(const std::shared_ptr<ViewController>& vc,
                                                   const std::shared_ptr<Responder>& sender) {
    BASE_ASSERT(vc != nullptr);
    auto me = self();
    if (auto d = delegate(); d && d->showDetailViewController(*me, vc, sender))
        return;
    loadViewIfNeeded();
    updateCollapse();
    if (collapsed_) {
        auto primary = vcs_.empty() ? nullptr : vcs_[0];
        auto nav = std::dynamic_pointer_cast<NavigationController>(primary);
        if (!nav) {
            presentViewController(vc, true);
            return;
        }
        bool animated = isViewVisible();
        if (auto detailNav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            // A navigation controller's stack goes onto the primary's; it takes it
            // back when the split view expands.
            auto moved = detailNav->viewControllers();
            detailNav->setViewControllers({}, false);
            auto stack = nav->viewControllers();
            // Drops the previous detail so that the new one replaces it. With base 1, stack [A, B]
            // and a detail stack [C, D], the result is [A, C, D]. A plain controller is pushed on
            // top instead, with nothing cut.
            if (collapsedBaseCount_ && stack.size() > collapsedBaseCount_)
                stack.resize(collapsedBaseCount_);
            for (const auto& c : moved)
                stack.push_back(c);
            collapsedSecondaryNavigation_ = detailNav;
            nav->setViewControllers(stack, animated);
        } else {
            nav->pushViewController(vc, animated);
        }
        return;
    }
    replaceSecondary(vc);
    // The overlay would cover the detail just shown, so it is dismissed once the new secondary is
    // in place.
    if (displayMode_ == Mode::PrimaryOverlay)
        changeDisplayMode(Mode::PrimaryHidden, true);
}

// Swaps the second slot without touching the primary. With no controllers at all the given one
// becomes the primary, and passing the current secondary changes nothing.
void SplitViewController::replaceSecondary(const std::shared_ptr<ViewController>& vc) {
    auto me = self();
    if (vcs_.empty()) {
        setViewControllers({vc});
        return;
    }
    auto old = vcs_.size() > 1 ? vcs_[1] : nullptr;
    if (old == vc)
        return;
    auto root = viewIfLoaded();
    bool onScreen = root && root->window() && appearanceState() == Appearance::Appeared;
    // The appearance calls bracket the swap: both begin before the views change and end after.
    // They are sent only if this controller has fully appeared in a window, so children off screen
    // get no appearance callbacks from here.
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        vc->beginAppearanceTransition(true, false);
    }
    View::performWithoutAnimation([&] {
        if (old)
            releaseChild(old);
        adoptChild(vc);
        if (vcs_.size() > 1)
            vcs_[1] = vc;
        else
            vcs_.push_back(vc);
        updatePrimaryTraits();
        layoutColumns();
    });
    if (onScreen) {
        if (old)
            old->endAppearanceTransition();
        vc->endAppearanceTransition();
        setNeedsStatusBarAppearanceUpdate();
    }
}

// --- Display mode ----------------------------------------------------------------------------

SplitViewControllerDisplayMode SplitViewController::resolvedDisplayMode() const {
    if (chosenDisplayMode_)
        return *chosenDisplayMode_;
    if (preferredDisplayMode_ != Mode::Automatic)
        return preferredDisplayMode_;
    auto v = viewIfLoaded();
    gfx::Size size = v ? v->bounds().size : Screen::main()->bounds().size;
    return size.width > size.height ? Mode::AllVisible : Mode::PrimaryHidden;
}

SplitViewControllerDisplayMode SplitViewController::displayMode() const {
    if (collapsed_ || (!isViewLoaded() && wantsCollapsed()))
        return Mode::AllVisible;
    return isViewLoaded() ? displayMode_ : resolvedDisplayMode();
}

void SplitViewController::setPreferredDisplayMode(DisplayMode mode) {
    preferredDisplayMode_ = mode;
    // A new preference overrides what the button chose; otherwise resolvedDisplayMode would keep
    // returning the old choice.
    chosenDisplayMode_.reset();
    if (!isViewLoaded() || collapsed_)
        return;
    auto v = viewIfLoaded();
    changeDisplayMode(resolvedDisplayMode(), v->window() != nullptr);
}

// Common path for mode changes other than those caused by a new size or by expanding. It does
// nothing if the mode is already in effect or the split view is collapsed. It leaves the button's
// stored choice alone, so a tap or swipe is not remembered as one.
void SplitViewController::changeDisplayMode(DisplayMode mode, bool animated) {
    if (mode == Mode::Automatic)
        mode = resolvedDisplayMode();
    if (mode == displayMode_ || collapsed_)
        return;
    auto me = self();
    if (auto d = delegate())
        d->willChangeToDisplayMode(*me, mode);
    // Read before the mode is overwritten; it tells whether the primary needs an off-screen
    // starting position.
    bool wasShown = isPrimaryShown();
    displayMode_ = mode;
    updateDisplayModeButton();
    auto root = viewIfLoaded();
    if (!root)
        return;
    if (!animated || !root->window()) {
        View::performWithoutAnimation([&] { layoutColumns(); });
        return;
    }
    if (!wasShown && !vcs_.empty()) {
        // Slide in from off screen.
        View::performWithoutAnimation([&] {
            // Sets the starting point without animation. With a column of 320 reading left to
            // right, the view starts at x = -320 and the animated layout below moves it to 0.
            auto view = vcs_[0]->view();
            view->setFrame(primaryFrame(false));
            root->addSubview(view);
            dimming_->setAlpha(0);
        });
    }
    // While this is above zero, layoutColumns keeps the primary and the dimming view in place so
    // that they can slide and fade out. It is a counter because a second change may start before
    // the first ends.
    ++displayModeAnimations_;
    std::weak_ptr<SplitViewController> weak = me;
    View::animate(
        DisplayModeAnimationDuration, 0, ViewAnimationOptionCurveEaseInOut,
        [&] { layoutColumns(); }, base::weakBlock(weak, [](const auto& svc, bool) {
            // Counted down first, so that the layout after the last animation sees zero and takes
            // a hidden primary out of the tree.
            --svc->displayModeAnimations_;
            View::performWithoutAnimation([&] { svc->layoutColumns(); });
        }));
}

// The delegate's answer wins unless it is Automatic. From hidden, a 1024 by 768 view goes to
// AllVisible under the automatic preference, but to PrimaryOverlay if the preference is
// PrimaryHidden. From either shown mode the target is PrimaryHidden.
SplitViewControllerDisplayMode SplitViewController::targetDisplayModeForAction() {
    auto me = self();
    if (auto d = delegate()) {
        Mode target = d->targetDisplayModeForActionInSplitViewController(*me);
        if (target != Mode::Automatic)
            return target;
    }
    switch (displayMode_) {
        case Mode::PrimaryHidden: {
            // Side by side when the split view would show both anyway.
            auto v = viewIfLoaded();
            gfx::Size size = v ? v->bounds().size : Screen::main()->bounds().size;
            bool wide = preferredDisplayMode_ == Mode::AllVisible ||
                        (preferredDisplayMode_ == Mode::Automatic && size.width > size.height);
            return wide ? Mode::AllVisible : Mode::PrimaryOverlay;
        }
        case Mode::AllVisible:
        case Mode::PrimaryOverlay:
        case Mode::Automatic:
            return Mode::PrimaryHidden;
    }
    return Mode::PrimaryHidden;
}

void SplitViewController::performDisplayModeAction() {
    if (collapsed_)
        return;
    Mode target = targetDisplayModeForAction();
    // Stored so that later calls to resolvedDisplayMode respect the choice until the size, the
    // preference or the collapsed state changes.
    chosenDisplayMode_ = target;
    changeDisplayMode(target, isViewLoaded() && viewIfLoaded()->window());
}

// Created on first request and the same item returned from then on. The first update comes after
// the member is assigned, because updateDisplayModeButton reads the member and returns if it is
// null.
std::shared_ptr<BarButtonItem> SplitViewController::displayModeButtonItem() {
    if (!displayModeButtonItem_) {
        std::weak_ptr<SplitViewController> weak = self();
        displayModeButtonItem_ = base::make<BarButtonItem>(
            std::nullopt, BarButtonItemStyle::Plain,
            base::weakBlock(
                weak, [](const auto& svc, BarButtonItem&) { svc->performDisplayModeAction(); }));
        updateDisplayModeButton();
    }
    return displayModeButtonItem_;
}

void SplitViewController::updateDisplayModeButton() {
    auto item = displayModeButtonItem_;
    if (!item)
        return;
    // The stored flag is not yet meaningful before the view loads, so the traits decide.
    bool collapsed = isViewLoaded() ? collapsed_ : wantsCollapsed();
    if (collapsed || vcs_.size() < 2) {
        item->setImage(nullptr);
        item->setTitle(std::nullopt);
        item->setEnabled(false);
        return;
    }
    item->setEnabled(true);
    if (displayMode() == Mode::AllVisible) {
        double scale = traitCollection().displayScale();
        item->setTitle(std::nullopt);
        item->setImage(expandGlyph(scale > 0 ? scale : Screen::main()->scale()));
        item->setAccessibilityLabel(toolkitString("Full Screen"));
        return;
    }
    // The primary is out of sight: the button names it.
    auto primary = vcs_[0];
    std::optional<std::string> title = primary->title();
    // The title of the controller on top of the stack is preferred to the navigation controller's
    // own, and "Back" stands in if neither has one. PrimaryOverlay takes this branch as well.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(primary)) {
        if (auto top = nav->topViewController(); top && top->title())
            title = top->title();
    }
    item->setImage(nullptr);
    item->setTitle(title.value_or(toolkitString("Back")));
    // Removes the label that went with the glyph, so assistive technology does not go on reading
    // it in place of the title.
    item->setAccessibilityLabel(std::nullopt);
}

// --- Layout ------------------------------------------------------------------------------------

double SplitViewController::gutterWidth() const {
    if (gutterWidth_)
        return *gutterWidth_;
    double scale = traitCollection().displayScale();
    return 1 / (scale > 0 ? scale : Screen::main()->scale());
}

void SplitViewController::setGutterWidth(double width) {
    // Negative widths become 0, which hides the divider. An explicit 0 differs from no value,
    // which means the one-pixel default.
    gutterWidth_ = std::max(0.0, width);
    if (auto v = viewIfLoaded())
        v->setNeedsLayout();
}

void SplitViewController::setPreferredPrimaryColumnWidthFraction(double fraction) {
    // Any negative value is stored as AutomaticDimension, and values above 1 are cut to the full
    // width.
    preferredFraction_ = fraction < 0 ? AutomaticDimension : std::min(fraction, 1.0);
    if (auto v = viewIfLoaded())
        v->setNeedsLayout();
}

void SplitViewController::setMinimumPrimaryColumnWidth(double width) {
    minimumWidth_ = width < 0 ? AutomaticDimension : width;
    if (auto v = viewIfLoaded())
        v->setNeedsLayout();
}

void SplitViewController::setMaximumPrimaryColumnWidth(double width) {
    maximumWidth_ = width < 0 ? AutomaticDimension : width;
    if (auto v = viewIfLoaded())
        v->setNeedsLayout();
}

// With the defaults both limits are 320, so a width of 1024 gives 320 although the fraction asks
// for 409.6; raising the maximum to 500 gives 409.6. If the minimum exceeds the maximum the
// minimum wins, which also keeps the range valid for clamp. The result does not exceed the given
// width, so a view 300 wide gives 300.
double SplitViewController::columnWidthFor(double width) const {
    double fraction =
        preferredFraction_ < 0 ? DefaultPrimaryColumnWidthFraction : preferredFraction_;
    double lo = minimumWidth_ < 0 ? DefaultPrimaryColumnWidth : minimumWidth_;
    double hi = std::max(maximumWidth_ < 0 ? DefaultPrimaryColumnWidth : maximumWidth_, lo);
    return std::min(std::clamp(fraction * width, lo, hi), width);
}

// Applies the same formula as columnWidthFor to the current bounds, and the two must stay in step:
// this one places the columns, the other reports their sizes to the children. A hidden primary
// still has a width, which its off-screen frame needs.
double SplitViewController::primaryColumnWidth() const {
    auto v = viewIfLoaded();
    if (!v || collapsed_)
        return 0;
    double width = v->bounds().size.width;
    double fraction =
        preferredFraction_ < 0 ? DefaultPrimaryColumnWidthFraction : preferredFraction_;
    double lo = minimumWidth_ < 0 ? DefaultPrimaryColumnWidth : minimumWidth_;
    double hi = maximumWidth_ < 0 ? DefaultPrimaryColumnWidth : maximumWidth_;
    hi = std::max(hi, lo);
    return std::min(std::clamp(fraction * width, lo, hi), width);
}

bool SplitViewController::isPrimaryShown() const {
    return !collapsed_ &&
           (displayMode_ == Mode::AllVisible || displayMode_ == Mode::PrimaryOverlay);
}

// Needs a loaded view. With bounds 768 wide and a column of 320, left to right gives x = 0 shown
// and -320 hidden; right to left gives 448 and 768.
gfx::Rect SplitViewController::primaryFrame(bool shown) const {
    gfx::Rect b = viewIfLoaded()->bounds();
    double w = primaryColumnWidth();
    double x =
        isRightToLeft() ? (shown ? b.maxX() - w : b.maxX()) : (shown ? b.minX() : b.minX() - w);
    return {x, b.minY(), w, b.height()};
}

// Needs a loaded view. Only AllVisible takes room from the secondary: at 1024 with a column of 320
// and a divider of 0.5 it is 703.5 wide, starting at 320.5, or at 0 when reading right to left. An
// overlay leaves it at full size underneath.
gfx::Rect SplitViewController::secondaryFrame() const {
    gfx::Rect b = viewIfLoaded()->bounds();
    if (displayMode_ != Mode::AllVisible)
        return b;
    double taken = primaryColumnWidth() + gutterWidth();
    double x = isRightToLeft() ? b.minX() : b.minX() + taken;
    return {x, b.minY(), std::max(0.0, b.width() - taken), b.height()};
}

// Makes the views match the state and can be repeated freely. Expanded, the order from back to
// front is secondary, divider, dimming view, primary, so that an overlay covers the dimmed
// secondary.
void SplitViewController::layoutColumns() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    // Comes ahead of the re-entry guard, so a nested call still records a new size. While
    // collapsed the mode is left alone; separate resolves it afresh.
    if (root->bounds().size != laidOutSize_) {
        // A new size: the automatic mode decides again, the button's choice lapses.
        laidOutSize_ = root->bounds().size;
        chosenDisplayMode_.reset();
        if (!collapsed_ && resolvedDisplayMode() != displayMode_) {
            auto me = self();
            Mode mode = resolvedDisplayMode();
            if (auto d = delegate())
                d->willChangeToDisplayMode(*me, mode);
            displayMode_ = mode;
            updateDisplayModeButton();
        }
    }
    // Placing a child may load its view and run client code that leads back here, for instance by
    // setting the preferred display mode. The flag stops such a call from rearranging the views
    // halfway through.
    if (updatingLayout_)
        return;
    updatingLayout_ = true;
    gfx::Rect b = root->bounds();
    auto place = [&](const std::shared_ptr<ViewController>& vc, const gfx::Rect& frame) {
        auto view = vc->view();
        // The frame is computed here on each pass, so automatic resizing must not adjust it as
        // well.
        view->setAutoresizingMask(ViewAutoresizingNone);
        view->setFrame(frame);
        // A view that is already in the container is not inserted again; a new one goes to the
        // back, below the divider and the dimming view.
        if (view->superview() != root)
            root->insertSubview(view, 0);
    };
    auto primary = vcs_.empty() ? nullptr : vcs_[0];
    auto secondary = vcs_.size() > 1 ? vcs_[1] : nullptr;
    if (collapsed_ || !secondary) {
        if (primary)
            place(primary, b);
        gutter_->setHidden(true);
        dimming_->setHidden(true);
    } else {
        place(secondary, secondaryFrame());
        bool allVisible = displayMode_ == Mode::AllVisible;
        bool overlay = displayMode_ == Mode::PrimaryOverlay;
        double gutter = gutterWidth();
        gutter_->setHidden(!allVisible || gutter <= 0);
        if (allVisible) {
            double w = primaryColumnWidth();
            gutter_->setFrame({isRightToLeft() ? b.maxX() - w - gutter : b.minX() + w, b.minY(),
                               gutter, b.height()});
        }
        root->bringSubviewToFront(gutter_);
        dimming_->setFrame(b);
        if (overlay) {
            dimming_->setHidden(false);
            dimming_->setAlpha(1);
        } else if (displayModeAnimations_ > 0) {
            dimming_->setAlpha(0);
        } else {
            dimming_->setHidden(true);
        }
        root->bringSubviewToFront(dimming_);
        bool shown = isPrimaryShown();
        if (shown || displayModeAnimations_ > 0) {
            auto view = primary->view();
            view->setAutoresizingMask(ViewAutoresizingNone);
            // When an animation is hiding the primary, this is its off-screen frame, so the view
            // slides out instead of vanishing.
            view->setFrame(primaryFrame(shown));
            if (view->superview() != root)
                root->addSubview(view);
            root->bringSubviewToFront(view);
        } else if (auto view = primary->viewIfLoaded(); view && view->superview() == root) {
            // Out of sight: out of the tree, so it disappears properly.
            view->removeFromSuperview();
        }
    }
    updatingLayout_ = false;
}

// --- ViewController ------------------------------------------------------------------------------

gfx::Size SplitViewController::sizeForChildContentContainer(
    const std::shared_ptr<ViewController>& child,
    gfx::Size parentSize) const {
    if (collapsed_ || vcs_.size() < 2 || displayMode_ != Mode::AllVisible || !isViewLoaded())
        return parentSize;
    double primary = columnWidthFor(parentSize.width);
    if (child == vcs_[0])
        return {primary, parentSize.height};
    if (child == vcs_[1])
        return {std::max(0.0, parentSize.width - primary - gutterWidth()), parentSize.height};
    return parentSize;
}

std::shared_ptr<ViewController> SplitViewController::childViewControllerForStatusBarStyle() const {
    if (vcs_.empty())
        return nullptr;
    // The secondary decides while there are two controllers, even with the primary laid over it.
    return collapsed_ || vcs_.size() < 2 ? vcs_[0] : vcs_[1];
}

std::shared_ptr<ViewController> SplitViewController::childViewControllerForStatusBarHidden() const {
    return childViewControllerForStatusBarStyle();
}

// The delegate's mask takes precedence; without a delegate or an answer from it, the inherited
// rule applies.
InterfaceOrientationMask SplitViewController::supportedInterfaceOrientations() const {
    if (auto d = delegate()) {
        auto me = std::const_pointer_cast<SplitViewController>(base::sharedFrom(this));
        if (auto mask = d->splitViewControllerSupportedInterfaceOrientations(*me))
            return *mask;
    }
    return ViewController::supportedInterfaceOrientations();
}

}  // namespace ui
