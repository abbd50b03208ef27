/*
 * Runs the life of a view controller: it makes its view on first use, walks it through the
 * appearance states, and links it to child and presented controllers. News from the view arrives
 * through a bridge object that holds the controller weakly, and window moves turn into begin and
 * end appearance calls, which are forwarded to the children. Parent links and presentation links
 * form the tree that traits, size changes, the status bar and restoration paths are worked out
 * from. Presentations and dismissals are serialised by a flag on the presenting controller, which
 * queues requests made while one runs. didCreate has to run before the view is first asked for,
 * since it makes the bridges.
 */
#include "ui/controllers/ViewController.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/MainThread.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/app/RestorationCoordinator.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/PresentationController.h"
#include "ui/controllers/PreviewingContext.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBarItem.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

// A function-local static, so the logger is built at first use and does not depend on the order in
// which globals are initialised.
const base::Logger& logger() {
    static const base::Logger log("ui", "ViewController");
    return log;
}

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

}  // namespace

// --- Bridges: what the view, the restoration coordinator and the user activity see ----------

// The view's owner: passes the view's news to the controller.
class ViewController::OwnerBridge final : public ViewOwner {
  public:
    // Weak because the controller itself holds this bridge; a strong pointer back would keep both
    // alive for good. Each callback locks it and does nothing once the controller is gone.
    std::weak_ptr<ViewController> controller;

    std::shared_ptr<Responder> ownerResponder() override { return controller.lock(); }
    void viewWillMoveToWindow(Window* window) override {
        if (auto vc = controller.lock())
            vc->viewWillMoveToWindow(window);
    }
    void viewDidMoveToWindow() override {
        if (auto vc = controller.lock())
            vc->viewDidMoveToWindow();
    }
    void viewWillLayoutSubviews() override {
        if (auto vc = controller.lock()) {
            // Comes before the controller's own hook, so that updateViewConstraints has run by the
            // time viewWillLayoutSubviews looks at the view.
            vc->layoutPassWillBegin();
            vc->viewWillLayoutSubviews();
        }
    }
    void viewDidLayoutSubviews() override {
        if (auto vc = controller.lock())
            vc->viewDidLayoutSubviews();
    }
    void viewTraitCollectionDidChange(const std::optional<TraitCollection>& previous) override {
        if (auto vc = controller.lock())
            vc->traitCollectionDidChange(previous);
    }
    void viewSafeAreaInsetsDidChange() override {
        if (auto vc = controller.lock())
            vc->viewSafeAreaInsetsDidChange();
    }
    void viewLayoutMarginsDidChange() override {
        if (auto vc = controller.lock())
            vc->viewLayoutMarginsDidChange();
    }
};

class ViewController::RestorationBridge final : public StateRestoring {
  public:
    std::weak_ptr<ViewController> controller;

    void encodeRestorableState(base::KeyedArchiver& coder) const override {
        if (auto vc = controller.lock())
            vc->encodeRestorableStateWithCoder(coder);
    }
    void decodeRestorableState(base::KeyedUnarchiver& coder) override {
        if (auto vc = controller.lock())
            vc->decodeRestorableStateWithCoder(coder);
    }
    void applicationFinishedRestoringState() override {
        if (auto vc = controller.lock())
            vc->applicationFinishedRestoringState();
    }
};

class ViewController::ActivityBridge final : public UserActivityDelegate {
  public:
    std::weak_ptr<ViewController> controller;

    void userActivityWillSave(UserActivity& activity) override {
        if (auto vc = controller.lock()) {
            // The controller may have been given another activity since; a save of the earlier one
            // must not be filled with this controller's state.
            if (vc->userActivity_.get() == &activity)
                vc->updateUserActivityState(vc->userActivity_);
        }
    }
};

namespace {

// Traits the screen will have once turned so its bounds take `size`.
TraitCollection traitsAfterTurn(const Screen& screen, gfx::Size size) {
    // With a portrait size of 375x667, a new size of 667x375 gives Landscape and 375x667 gives
    // Portrait. A device with a square portrait size stays Portrait here, as neither test holds
    // for it.
    ScreenOrientation orientation =
        size.width > size.height &&
                screen.device().portraitSize.width < screen.device().portraitSize.height
            ? ScreenOrientation::Landscape
            : ScreenOrientation::Portrait;
    // Devices that are wider than tall in portrait read the other way round: with a portrait size
    // of 800x600, a new size of 800x600 is Portrait and 600x800 is Landscape.
    if (screen.device().portraitSize.width > screen.device().portraitSize.height)
        orientation =
            size.width > size.height ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
    // The answer comes from a temporary screen, so the real one is still unturned while the
    // controllers are told what is coming. The system traits are carried over to it because the
    // device and orientation alone do not supply them.
    Screen probe(screen.device(), orientation);
    probe.setSystemTraits(screen.systemTraits());
    return probe.traitCollection();
}

// Tells every root what is coming, then turns, lays out and animates in one block. The will-calls
// must come before View::animate, because it is in them that controllers queue their alongside
// blocks on the coordinator; runAlongsideAnimations then picks those up.
void runSizeTransition(const std::vector<std::shared_ptr<Window>>& windows,
                       gfx::Size newSize,
                       const std::function<void()>& turn) {
    std::shared_ptr<View> container = windows.empty() ? nullptr : windows.front();
    auto coordinator =
        std::make_shared<TransitionCoordinator>(Application::RotationDuration, true, container);
    // Windows without a root controller get no will-calls, but they are still laid out in the
    // animation below.
    for (const auto& window : windows) {
        auto root = window->rootViewController();
        if (!root)
            continue;
        if (window->screen()) {
            TraitCollection next = traitsAfterTurn(*window->screen(), newSize);
            TraitCollection now = root->traitCollection();
            // A turn that leaves the size classes as they are sends only the size call. When both
            // are sent, the trait call comes first.
            if (next.hasDifferentSizeClasses(now))
                root->willTransitionToTraitCollection(now.merging(next), coordinator);
        }
        root->viewWillTransitionToSize(newSize, coordinator);
    }
    View::animate(
        Application::RotationDuration, 0, ViewAnimationOptionCurveEaseInOut,
        [&] {
            // The order matters: the turn changes the bounds, the forced layout then moves the
            // subviews while the animation block is still open, so the moves are animated, and the
            // alongside blocks run last, on the new layout.
            turn();
            for (const auto& window : windows)
                window->layoutIfNeeded();
            coordinator->runAlongsideAnimations();
        },
        [coordinator](bool) { coordinator->runCompletions(false); });
}

}  // namespace

// Restoration paths of every preserved controller under a root.
void ViewController::collectRestorable(const std::shared_ptr<ViewController>& vc,
                                       const std::string& prefix,
                                       std::vector<RestorationCoordinator::Entry>& entries) {
    // A controller without an identifier ends the walk for its whole branch: its children and what
    // it presents are left out even if they have identifiers. restorationIdentifierPath follows
    // the same rule from the other end.
    if (!vc || !vc->restorationIdentifier_)
        return;
    // With the prefix "tabs" and the identifier "list" the path is "tabs/list"; a root has an
    // empty prefix and gives just its own identifier.
    std::string path =
        prefix.empty() ? *vc->restorationIdentifier_ : prefix + "/" + *vc->restorationIdentifier_;
    // Added before the recursion, so in the list a controller stands ahead of those below it.
    entries.push_back({path, vc->restorationBridge_});
    for (const auto& child : vc->children_)
        collectRestorable(child, path, entries);
    // Only what this controller itself presents (not what an ancestor does).
    if (vc->presented_)
        collectRestorable(vc->presented_, path, entries);
}

// Called for each controller created, yet the hooks are process-wide: the static flag keeps a
// second controller from adding the provider again, which would list every entry twice.
void ViewController::installToolkitHooks() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RestorationCoordinator::shared().addProvider([] {
        // The tree is walked anew on each call, so controllers and windows made after the hook was
        // installed are found too.
        std::vector<RestorationCoordinator::Entry> entries;
        for (const auto& window : Window::windows())
            collectRestorable(window->rootViewController(), "", entries);
        return entries;
    });
    Application::setSizeTransitionRunner(runSizeTransition);
}

// --- Creation ----------------------------------------------------------------------------

ViewController::ViewController() = default;

ViewController::ViewController(std::optional<std::string> nibName,
                               std::optional<base::Bundle> nibBundle)
    : nibName_(std::move(nibName)), nibBundle_(std::move(nibBundle)) {}

ViewController::ViewController(base::KeyedUnarchiver& coder) {
    (void)coder;
}

// The view and the activity may be held by others and outlive the controller, so both are cut
// loose from its bridges here.
ViewController::~ViewController() {
    if (view_)
        view_->setOwner({});
    if (userActivity_)
        userActivity_->setDelegate({});
}

// This cannot be done in the constructor: weak_from_this gives an empty pointer until a shared_ptr
// owns the object, and the bridges would then never reach their controller.
void ViewController::didCreate() {
    installToolkitHooks();
    ownerBridge_ = std::make_shared<OwnerBridge>();
    ownerBridge_->controller = weak_from_this();
    restorationBridge_ = std::make_shared<RestorationBridge>();
    restorationBridge_->controller = weak_from_this();
    activityBridge_ = std::make_shared<ActivityBridge>();
    activityBridge_->controller = weak_from_this();
}

// The way back from a view to its controller. Null when the view has no owner, when its owner is
// something other than an OwnerBridge, or when the controller is already gone.
std::shared_ptr<ViewController> ViewController::viewControllerForView(const View& view) {
    auto bridge = std::dynamic_pointer_cast<OwnerBridge>(view.owner());
    return bridge ? bridge->controller.lock() : nullptr;
}

// --- The view ----------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
    BASE_ASSERT_MAIN_THREAD();
    // Loading happens at the first call only. Code that must not trigger it, such as
    // traitCollection or responderWindow, reads view_ directly.
    if (!view_) {
        // A loadView that calls view() before setView would otherwise recurse without end. After
        // setView the call is fine, as view_ is set and this block is skipped.
        BASE_ASSERT(!viewLoading_, "loadView asked for the view it is making");
        BASE_ASSERT(ownerBridge_, "view controllers are made with base::make");
        viewLoading_ = true;
        loadView();
        viewLoading_ = false;
        if (!view_) {
            // The qualified call below goes past any override to the base version, which does set
            // a view, so view() does not return null after a loadView that made none.
            logger().error(className() + ": loadView made no view; a plain one is used");
            ViewController::loadView();
        }
        // Runs with view_ already set, so viewDidLoad can call view() without starting another
        // load.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    BASE_ASSERT_MAIN_THREAD();
    if (view == view_)
        return;
    // The old view must stop reporting first, or its window moves and layout passes would still
    // drive this controller.
    if (view_)
        view_->setOwner({});
    view_ = std::move(view);
    // The new view has had no constraint pass yet; clearing the flag makes its first layout call
    // updateViewConstraints again.
    constraintsUpdated_ = false;
    if (view_) {
        BASE_ASSERT(ownerBridge_, "view controllers are made with base::make");
        view_->setOwner(ownerBridge_);
        // Insets and trait overrides can be set while there is no view; they are kept in fields
        // and reach the view here.
        view_->setAdditionalSafeAreaInsets(additionalSafeAreaInsets_);
        if (overrideFromParent_)
            view_->setOverrideTraitCollection(overrideFromParent_);
    }
}

void ViewController::loadViewIfNeeded() {
    (void)view();
}

void ViewController::loadView() {
    // Starts at the size of the main screen; the flexible mask then lets the view follow whatever
    // superview it ends up in.
    auto view = base::make<View>(Screen::main()->bounds());
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    setView(std::move(view));
}

void ViewController::layoutPassWillBegin() {
    // updateViewConstraints runs once per view, at its first layout pass. The flag is set before
    // the call, so a layout pass started from inside the override does not call it again.
    if (!constraintsUpdated_) {
        constraintsUpdated_ = true;
        updateViewConstraints();
    }
}

void ViewController::setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets) {
    additionalSafeAreaInsets_ = insets;
    if (view_)
        view_->setAdditionalSafeAreaInsets(insets);
}

void ViewController::setPreferredContentSize(gfx::Size size) {
    // Setting the same size again tells no one, so a container that answers the news by setting
    // the size once more does not loop.
    if (size == preferredContentSize_)
        return;
    preferredContentSize_ = size;
    auto self = shared_from_this();
    // Only one listener hears of it: the parent if there is one, else the presentation controller.
    // A child inside a presented container therefore reports to that container, not to the
    // presentation.
    if (auto parent = parentViewController())
        parent->preferredContentSizeDidChangeForChildContentContainer(self);
    else if (presentationController_)
        presentationController_->preferredContentSizeDidChangeForChildContentContainer(self);
}

// --- Appearance ----------------------------------------------------------------------------

bool ViewController::isChildViewInHierarchy(const ViewController& child) const {
    // Reads both view_ fields directly, so asking does not load a view; a child whose view is not
    // loaded counts as outside the hierarchy.
    return view_ && child.view_ && child.view_->isDescendantOfView(view_.get());
}

void ViewController::forwardAppearance(const std::function<void(ViewController&)>& call) {
    // The callbacks may add or remove children, which would invalidate iterators into children_.
    // The copy keeps the loop and the children alive, and the parent test below skips a child
    // removed by an earlier callback.
    auto children = children_;
    for (const auto& child : children) {
        if (child->parent_.lock().get() == this)
            call(*child);
    }
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // A callback may drop the last outside reference to this controller; the local one keeps it
    // alive to the end of the method.
    auto keep = shared_from_this();
    if (isAppearing) {
        // A repeated begin in the same direction is ignored, while a reversal is accepted: from
        // Disappearing a begin with isAppearing goes to Appearing, as happens when a transition is
        // cancelled halfway.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)
            return;
        // A view always loads before it appears.
        loadViewIfNeeded();
        // The state changes before the callback, so a begin made from inside viewWillAppear finds
        // Appearing and returns.
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared)
            return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children follow after the controller's own callback, and only those whose views are inside
    // this view. One that overrides the forwarding answer to false has to send these calls to its
    // children itself.
    if (shouldAutomaticallyForwardAppearanceMethods()) {
        forwardAppearance([&](ViewController& child) {
            if (isChildViewInHierarchy(child))
                child.beginAppearanceTransition(isAppearing, animated);
        });
    }
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    // Asked once up front, so one answer holds for the whole method even if viewDidAppear or
    // viewDidDisappear changes it.
    bool forward = shouldAutomaticallyForwardAppearanceMethods();
    // Only the two in-between states react, which makes an end without a begin harmless. That is
    // why the forwarding below needs no hierarchy test: a child that was skipped at the beginning
    // ignores the end.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
        if (forward)
            forwardAppearance([](ViewController& child) { child.endAppearanceTransition(); });
        appearanceDidComplete(true);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
        if (forward)
            forwardAppearance([](ViewController& child) { child.endAppearanceTransition(); });
        appearanceDidComplete(false);
    }
}

// The moving and presenting flags are cleared only now, after the did-callbacks, so those can
// still ask why the controller appeared or went away.
void ViewController::appearanceDidComplete(bool appeared) {
    if (appeared) {
        movingToParent_ = false;
        beingPresented_ = false;
        if (userActivity_)
            userActivity_->becomeCurrent();
    } else {
        movingFromParent_ = false;
        beingDismissed_ = false;
    }
}

bool ViewController::shouldDriveAppearanceFromWindow() const {
    // A child acts on a window move only when its parent forwards appearance and has already
    // appeared, as when its view is added to a visible parent. In other states the parent's own
    // transition brings the child along, and acting here as well would get ahead of it.
    if (auto parent = parentViewController()) {
        return parent->shouldAutomaticallyForwardAppearanceMethods() &&
               parent->appearance_ == Appearance::Appeared;
    }
    return true;
}

// Turns window moves into appearance transitions for views that are simply added or removed. A
// transition already begun by a container leaves the state at Appearing or Disappearing, so
// neither branch starts a second one.
void ViewController::viewWillMoveToWindow(Window* window) {
    if (windowDrivenAppearance_ || !view_)
        return;
    // A move straight from one window to another is neither joining nor leaving, since both the
    // old and the new window are set; the appearance state is then left alone.
    bool joining = window != nullptr && !view_->window();
    bool leaving = window == nullptr && view_->window();
    if (joining && appearance_ == Appearance::Disappeared && shouldDriveAppearanceFromWindow()) {
        windowDrivenAppearance_ = true;
        beginAppearanceTransition(true, false);
    } else if (leaving && appearance_ == Appearance::Appeared &&
               shouldDriveAppearanceFromWindow()) {
        windowDrivenAppearance_ = true;
        beginAppearanceTransition(false, false);
    }
}

void ViewController::viewDidMoveToWindow() {
    // Ends only what viewWillMoveToWindow began. Transitions begun by a container or a
    // presentation are ended by whoever began them.
    if (!windowDrivenAppearance_)
        return;
    // Cleared before the end call, so a window move caused by viewDidAppear or viewDidDisappear is
    // looked at afresh and not ignored.
    windowDrivenAppearance_ = false;
    endAppearanceTransition();
}

// --- Titles and bar items --------------------------------------------------------------------

void ViewController::setTitle(std::optional<std::string> title) {
    if (title == title_)
        return;
    title_ = std::move(title);
    // Only items that exist are updated; navigationItem() and tabBarItem() take title_ when they
    // make theirs, so the order of setting a title and asking for an item does not matter.
    if (navigationItem_)
        navigationItem_->setTitle(title_);
    if (tabBarItem_)
        tabBarItem_->setTitle(title_);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_)
        navigationItem_ = base::make<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_)
        tabBarItem_ = base::make<TabBarItem>(title_, nullptr, 0);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    // The item was swapped as a whole, so an enclosing tab bar controller has to be told to pick
    // up the new one.
    if (auto tab = tabBarController())
        tab->tabBarItemsDidChange();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return ancestorOfType<NavigationController>();
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return ancestorOfType<TabBarController>();
}

// --- Containment -----------------------------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    BASE_ASSERT_MAIN_THREAD();
    BASE_ASSERT(child != nullptr);
    BASE_ASSERT(child.get() != this);
    // Adding a child again to the same parent changes nothing: no callbacks, no second entry in
    // children_ and no change of order.
    if (child->parent_.lock().get() == this)
        return;
    if (child->parentViewController())
        child->removeFromParentViewController();
    // Flags and the will-callback come before the link, so an override of
    // willMoveToParentViewController still sees the child without this parent. The did-callback is
    // not sent from here: the container calls didMoveToParentViewController once the child's view
    // is in place.
    child->movingToParent_ = true;
    child->movingFromParent_ = false;
    child->willMoveToParentViewController(shared_from_this());
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    BASE_ASSERT_MAIN_THREAD();
    auto parent = parentViewController();
    if (!parent)
        return;
    // The parent's list may hold the last strong reference; without this one the erase could
    // destroy the controller in the middle of the method.
    auto keep = shared_from_this();
    std::erase(parent->children_, keep);
    parent_.reset();
    movingToParent_ = false;
    // The trait override belonged to the old parent, so it goes with the link, both from the field
    // and from a loaded view.
    if (overrideFromParent_) {
        overrideFromParent_.reset();
        if (view_)
            view_->setOverrideTraitCollection(std::nullopt);
    }
    // Unlike adding, removal sends the did-callback itself, with null. The matching
    // willMoveToParentViewController(nullptr) is up to the container, before it calls this.
    didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    // Null announces a removal. The flag stays set until the disappearance completes or the
    // controller gets a parent again.
    if (!parent)
        movingFromParent_ = true;
}

void ViewController::didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    // During an appearance the flag is left for appearanceDidComplete to clear, so viewDidAppear
    // can still tell that the controller was just added. Otherwise the move is over now.
    if (parent && appearance_ != Appearance::Appearing)
        movingToParent_ = false;
    if (parent)
        movingFromParent_ = false;
}

void ViewController::transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                                  const std::shared_ptr<ViewController>& to,
                                                  double duration,
                                                  ViewAnimationOptions options,
                                                  const std::function<void()>& animations,
                                                  std::function<void(bool finished)> completion) {
    // Both controllers must already be children of this one; the method swaps their views and
    // leaves the parent links alone.
    BASE_ASSERT(from && from->parentViewController().get() == this);
    BASE_ASSERT(to && to->parentViewController().get() == this);
    auto fromView = from->view();
    auto superview = fromView->superview();
    BASE_ASSERT(superview != nullptr);
    auto toView = to->view();
    // Appearance calls are sent only when this controller is fully visible. The answer is captured
    // for the completion, so begins and ends stay paired even if the state changes during the
    // animation.
    bool visible = appearance_ == Appearance::Appeared;
    bool animated = duration > 0;
    if (visible) {
        // Begun before the views move: with the states at Disappearing and Appearing, the window
        // moves caused by the insertion and the removal start no transitions of their own.
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // The new view takes its starting frame without animation, else it would fly in from its old
    // frame if this call is itself made inside an animation.
    View::performWithoutAnimation([&] { toView->setFrame(fromView->frame()); });
    superview->insertSubviewAbove(toView, fromView);
    View::animate(duration, 0, options, animations,
                  [from, to, fromView, visible, completion](bool finished) {
                      // The old view leaves the hierarchy before the end calls, so
                      // viewDidDisappear finds it already gone.
                      fromView->removeFromSuperview();
                      if (visible) {
                          from->endAppearanceTransition();
                          to->endAppearanceTransition();
                      }
                      if (completion)
                          completion(finished);
                  });
}

void ViewController::showViewController(const std::shared_ptr<ViewController>& vc,
                                        const std::shared_ptr<Responder>& sender) {
    // The request climbs from parent to parent, which lets a container on the way that overrides
    // this show the controller its own way. Only a controller without a parent presents it.
    if (auto parent = parentViewController()) {
        parent->showViewController(vc, sender);
        return;
    }
    presentViewController(vc, true);
}

void ViewController::showDetailViewController(const std::shared_ptr<ViewController>& vc,
                                              const std::shared_ptr<Responder>& sender) {
    if (auto parent = parentViewController()) {
        parent->showDetailViewController(vc, sender);
        return;
    }
    // Reached at the top of the parent chain, where showViewController finds no parent either and
    // presents.
    showViewController(vc, sender);
}

// --- Size and trait transitions --------------------------------------------------------------

void ViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<TransitionCoordinator>& coordinator) {
    auto children = children_;
    // Each child gets the size this controller works out for it, not the full new size, while the
    // coordinator is shared, so all their alongside blocks run in one animation.
    for (const auto& child : children)
        child->viewWillTransitionToSize(sizeForChildContentContainer(child, size), coordinator);
    // Passes the change on only from the controller that is the direct presenter, so that a
    // presented controller hears of it once.
    if (presented_ && presented_->presentingViewController().get() == this) {
        gfx::Size presentedSize = size;
        if (presented_->presentationController_) {
            presentedSize =
                presented_->presentationController_->sizeForPresentedViewInContainerOfSize(size);
        }
        presented_->viewWillTransitionToSize(presentedSize, coordinator);
    }
}

void ViewController::willTransitionToTraitCollection(
    const TraitCollection& newCollection,
    const std::shared_ptr<TransitionCoordinator>& coordinator) {
    auto children = children_;
    for (const auto& child : children) {
        // An override set by this parent still wins on top of the new traits, so the child is told
        // what it will really see and not the plain collection.
        TraitCollection childTraits = child->overrideFromParent_
                                          ? newCollection.merging(*child->overrideFromParent_)
                                          : newCollection;
        child->willTransitionToTraitCollection(childTraits, coordinator);
    }
    if (presented_ && presented_->presentingViewController().get() == this)
        presented_->willTransitionToTraitCollection(newCollection, coordinator);
}

// Looks for the nearest source without loading the view: the view, else the parent's traits with
// this child's override merged in, else the presenter's, else the main screen's.
TraitCollection ViewController::traitCollection() const {
    if (view_)
        return view_->traitCollection();
    if (auto parent = parentViewController()) {
        TraitCollection inherited = parent->traitCollection();
        return overrideFromParent_ ? inherited.merging(*overrideFromParent_) : inherited;
    }
    if (auto presenting = presenting_.lock())
        return presenting->traitCollection();
    return Screen::main()->traitCollection();
}

void ViewController::setOverrideTraitCollection(std::optional<TraitCollection> collection,
                                                const std::shared_ptr<ViewController>& child) {
    BASE_ASSERT(child && child->parentViewController().get() == this);
    // Kept on the child even when its view is not loaded; setView applies it later, and
    // traitCollection merges it until then.
    child->overrideFromParent_ = collection;
    if (child->view_)
        child->view_->setOverrideTraitCollection(std::move(collection));
}

std::optional<TraitCollection> ViewController::overrideTraitCollectionForChildViewController(
    const std::shared_ptr<ViewController>& child) const {
    // An override is readable only through the parent that set it; for any other controller, or
    // null, the answer is nullopt.
    if (!child || child->parentViewController().get() != this)
        return std::nullopt;
    return child->overrideFromParent_;
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
    for (auto vc = std::const_pointer_cast<ViewController>(shared_from_this()); vc;
         vc = vc->parentViewController()) {
        // A child takes part in its container's transition, so the search goes up the parents. A
        // coordinator that has finished is passed over, as it takes no more blocks.
        if (vc->transitionCoordinator_ && !vc->transitionCoordinator_->isFinished())
            return vc->transitionCoordinator_;
    }
    return nullptr;
}

// --- Status bar and orientation ----------------------------------------------------------

namespace {

// Whether a presented controller decides the status bar.
bool capturesStatusBar(const ViewController& presented) {
    // The two full-screen styles cover the bar and always decide; a controller in another style
    // decides only if it asks to.
    switch (presented.modalPresentationStyle()) {
        case ModalPresentationStyle::FullScreen:
        case ModalPresentationStyle::OverFullScreen:
            return true;
        default:
            return presented.modalPresentationCapturesStatusBarAppearance();
    }
}

}  // namespace

std::shared_ptr<ViewController> ViewController::topPresentedViewController(const Window& window) {
    auto vc = window.rootViewController();
    while (vc && vc->presented_)
        vc = vc->presented_;
    return vc;
}

std::shared_ptr<ViewController> ViewController::statusBarController(const Window& window) {
    auto vc = window.rootViewController();
    if (!vc)
        return nullptr;
    // Presentations that cover the screen take over, all the way up.
    for (auto p = vc->presentedViewController(); p; p = p->presented_) {
        // The walk goes on past controllers that do not capture, and the last one that does wins.
        // If the root presents a sheet and the sheet presents a full-screen controller, the
        // full-screen one governs; with the sheet alone it stays the root.
        if (capturesStatusBar(*p))
            vc = p;
    }
    return vc;
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    // Reads view_ directly, so asking for an update does not load the view.
    std::shared_ptr<Window> window = view_ ? view_->window() : nullptr;
    if (!window) {
        // A controller off screen does not decide the status bar.
        return;
    }
    auto governing = statusBarController(*window);
    if (!governing)
        return;
    // Style and visibility are followed down separate child chains, so a container can let one
    // child choose the style and another choose whether the bar is hidden.
    auto styleSource = governing;
    while (auto child = styleSource->childViewControllerForStatusBarStyle())
        styleSource = child;
    auto hiddenSource = governing;
    while (auto child = hiddenSource->childViewControllerForStatusBarHidden())
        hiddenSource = child;
    auto app = Application::shared();
    // The controller that decides the hiding also decides whether both changes are animated.
    bool animated = hiddenSource->preferredStatusBarUpdateAnimation() != StatusBarAnimation::None;
    app->setStatusBarStyle(styleSource->preferredStatusBarStyle(), animated);
    app->setStatusBarHidden(hiddenSource->prefersStatusBarHidden(), animated);
}

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const {
    return traitCollection().userInterfaceIdiom() == UserInterfaceIdiom::Pad
               ? InterfaceOrientationMaskAll
               : InterfaceOrientationMaskAllButUpsideDown;
}

std::optional<InterfaceOrientationMask> ViewController::supportedInterfaceOrientationsForWindow(
    const Window& window) {
    // The controller that governs the status bar also governs rotation. Without a root there is no
    // answer, and the caller is left to choose its own.
    auto vc = statusBarController(window);
    if (!vc)
        return std::nullopt;
    return vc->supportedInterfaceOrientations();
}

// --- Window root ---------------------------------------------------------------------------

void ViewController::windowRootViewControllerDidChange(
    Window& window,
    const std::shared_ptr<ViewController>& oldRoot,
    const std::shared_ptr<ViewController>& newRoot) {
    // Presentations of the old root are taken down from the top, one per pass and without
    // animation. The bound of 64 ends the loop should a dismissal leave its link in place.
    if (oldRoot) {
        // What the old root presents goes with it, at once.
        for (int guard = 0; oldRoot->presented_ && guard < 64; ++guard) {
            auto top = oldRoot->presented_;
            while (top->presented_)
                top = top->presented_;
            auto presenter = top->presentingViewController();
            if (!presenter || !top->presentationController_)
                break;
            top->presentationController_->runDismissal(false, nullptr);
        }
        // Removed only if it is still directly in this window; by now the view may have been put
        // somewhere else.
        if (oldRoot->view_ && oldRoot->view_->superview().get() == &window)
            oldRoot->view_->removeFromSuperview();
    }
    if (!newRoot)
        return;
    auto view = newRoot->view();
    // The new root fills the window at once, even when the root is changed inside an animation
    // block.
    View::performWithoutAnimation([&] {
        view->setFrame(window.bounds());
        view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    });
    // Below any presentation containers already in the window.
    window.insertSubview(view, 0);
    newRoot->setNeedsStatusBarAppearanceUpdate();
}

// --- Modal presentation ----------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::presentationRoot() const {
    auto vc = std::const_pointer_cast<ViewController>(shared_from_this());
    while (auto parent = vc->parentViewController())
        vc = parent;
    return vc;
}

std::shared_ptr<ViewController> ViewController::presentationContext(
    ModalPresentationStyle style) const {
    // Only the two context styles look for a controller that defines a context, starting with this
    // one. The others, and a search that finds none, use the top of the parent chain.
    if (style == ModalPresentationStyle::CurrentContext ||
        style == ModalPresentationStyle::OverCurrentContext) {
        for (auto vc = std::const_pointer_cast<ViewController>(shared_from_this()); vc;
             vc = vc->parentViewController()) {
            if (vc->definesPresentationContext_)
                return vc;
        }
    }
    return presentationRoot();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc,
                                           bool animated,
                                           Completion completion) {
    BASE_ASSERT_MAIN_THREAD();
    BASE_ASSERT(vc != nullptr);
    BASE_ASSERT(vc.get() != this);
    // The controller that does the presenting may be an ancestor of the one asked. The in-flight
    // flag, the queue and the presented_ link all live on it, so requests from different children
    // of one container are serialised together.
    auto context = presentationContext(vc->modalPresentationStyle());
    if (context->presentationInFlight_) {
        // Wait for the running presentation or dismissal to end, then try again.
        context->afterPresentationTransition_.push_back(
            base::weakBlock(this, [vc, animated, completion](const auto& self) {
                // The retry goes through the whole method again, because after the wait the
                // context may be presenting something else or have left its window.
                self->presentViewController(vc, animated, completion);
            }));
        return;
    }
    // A controller can be presented once at a time and not while it has a parent. Here and in the
    // two checks below a refusal is only logged, and the completion is not run.
    if (vc->presenting_.lock() || vc->parentViewController()) {
        logger().error("Attempt to present " + vc->className() +
                       " which is already presented or is a child view controller");
        return;
    }
    if (context->presented_) {
        logger().error("Attempt to present " + vc->className() + " on " + context->className() +
                       " which is already presenting " + context->presented_->className());
        return;
    }
    // Tests view_ and not view(), so that a context that is not on screen is refused without
    // loading its view.
    if (!context->view_ || !context->view_->window()) {
        logger().error("Attempt to present " + vc->className() + " on " + context->className() +
                       " whose view is not in the window hierarchy");
        return;
    }
    std::shared_ptr<PresentationController> pc;
    // Only the Custom style asks the delegate. With no delegate, or a null answer from it, the
    // standard controller for the style is used.
    if (vc->modalPresentationStyle() == ModalPresentationStyle::Custom) {
        if (auto delegate = vc->transitioningDelegate())
            pc = delegate->presentationControllerForPresentedViewController(vc, context,
                                                                            shared_from_this());
    }
    if (!pc)
        pc = PresentationController::makeForStyle(vc->modalPresentationStyle(), vc, context);
    // All three links are set before the presentation runs, so callbacks during it already see who
    // presents whom. The link down is strong and the one back is weak, so the pair forms no cycle.
    context->presented_ = vc;
    vc->presenting_ = context;
    vc->presentationController_ = pc;
    pc->runPresentation(animated, shared_from_this(), std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    BASE_ASSERT_MAIN_THREAD();
    auto keep = shared_from_this();
    // What this controller (or an ancestor) presents…
    for (auto vc = keep; vc; vc = vc->parentViewController()) {
        if (vc->presented_) {
            vc->dismissPresented(animated, std::move(completion));
            return;
        }
    }
    // … else the presented controller this one is (or lives in).
    for (auto vc = keep; vc; vc = vc->parentViewController()) {
        if (auto presenting = vc->presenting_.lock()) {
            presenting->dismissPresented(animated, std::move(completion));
            return;
        }
    }
    // With nothing to dismiss the completion still runs, so callers can rely on it for their next
    // step.
    if (completion)
        completion();
}

void ViewController::dismissPresented(bool animated, Completion completion) {
    // Waits for the running transition, then starts over; the chain is read again at that time, as
    // it may have changed.
    if (presentationInFlight_) {
        afterPresentationTransition_.push_back(
            base::weakBlock(this, [animated, completion](const auto& self) {
                self->dismissPresented(animated, completion);
            }));
        return;
    }
    // Possible after a wait in the queue, when the earlier dismissal has already taken the
    // controller away.
    if (!presented_) {
        if (completion)
            completion();
        return;
    }
    // The top of the chain goes first (animated); then each one below, at once.
    auto top = presented_;
    while (top->presented_)
        top = top->presented_;
    // The last one left in the chain, and the only dismissal that gets the caller's completion.
    if (top == presented_) {
        presented_->presentationController_->runDismissal(animated, std::move(completion));
        return;
    }
    auto presenter = top->presentingViewController();
    // If this controller presents A, A presents B and B presents C, then C goes with the caller's
    // animated value, and the block comes back here with false for B and then for A. The
    // completion is handed down the rounds and runs once, after A.
    top->presentationController_->runDismissal(
        animated, base::weakBlock(this, [completion](const auto& self) {
            self->dismissPresented(false, completion);
        }));
}

// Answers for ancestors too, so a child reports what its container presents. Code that needs only
// this controller's own link reads presented_ instead.
std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    for (auto vc = std::const_pointer_cast<ViewController>(shared_from_this()); vc;
         vc = vc->parentViewController()) {
        if (vc->presented_)
            return vc->presented_;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (auto vc = std::const_pointer_cast<ViewController>(shared_from_this()); vc;
         vc = vc->parentViewController()) {
        // The nearest link wins: for a child of a presented container this is the controller that
        // presented the container.
        if (auto presenting = vc->presenting_.lock())
            return presenting;
    }
    return nullptr;
}

// --- Editing -------------------------------------------------------------------------------

void ViewController::setEditing(bool editing, bool animated) {
    (void)animated;
    editing_ = editing;
    updateEditButtonItem();
}

// Made on first request and kept, so later calls return the same button and setEditing can keep it
// up to date.
std::shared_ptr<BarButtonItem> ViewController::editButtonItem() {
    if (!editButtonItem_) {
        editButtonItem_ =
            base::make<BarButtonItem>(toolkitString("Edit"), BarButtonItemStyle::Plain,
                                      base::weakBlock(this, [](const auto& self, BarButtonItem&) {
                                          // Goes through setEditing and does not touch the field,
                                          // so overrides run and the button's title and style
                                          // follow.
                                          self->setEditing(!self->isEditing(), true);
                                      }));
        // The controller may already be editing when the button is first asked for; this gives it
        // the Done look at once.
        updateEditButtonItem();
    }
    return editButtonItem_;
}

void ViewController::updateEditButtonItem() {
    if (!editButtonItem_)
        return;
    editButtonItem_->setTitle(toolkitString(editing_ ? "Done" : "Edit"));
    editButtonItem_->setStyle(editing_ ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain);
}

// --- State restoration and user activity -------------------------------------------------------

void ViewController::setRestorationIdentifier(std::optional<std::string> identifier) {
    restorationIdentifier_ = std::move(identifier);
}

std::optional<std::string> ViewController::restorationIdentifierPath() const {
    std::vector<std::string> identifiers;
    auto vc = std::const_pointer_cast<ViewController>(shared_from_this());
    while (vc) {
        // One missing identifier anywhere up the chain means there is no path at all, since
        // collectRestorable would not reach this controller either.
        if (!vc->restorationIdentifier_)
            return std::nullopt;
        identifiers.push_back(*vc->restorationIdentifier_);
        // Climbs by the parent first and by the presenter only where there is no parent, the
        // reverse of the way collectRestorable goes down.
        if (auto parent = vc->parentViewController())
            vc = parent;
        else
            vc = vc->presenting_.lock();
    }
    std::string path;
    // The identifiers were gathered from this controller upwards, so they are joined backwards:
    // "detail", "list", "root" becomes "root/list/detail".
    for (auto it = identifiers.rbegin(); it != identifiers.rend(); ++it) {
        if (!path.empty())
            path += "/";
        path += *it;
    }
    return path;
}

void ViewController::setUserActivity(std::shared_ptr<UserActivity> activity) {
    if (activity == userActivity_)
        return;
    // The replaced activity must stop calling back before the new one takes its place.
    if (userActivity_)
        userActivity_->setDelegate({});
    userActivity_ = std::move(activity);
    if (userActivity_) {
        userActivity_->setDelegate(activityBridge_);
        // A controller already on screen makes the activity current now; for one that is not,
        // appearanceDidComplete does so once it has appeared.
        if (appearance_ == Appearance::Appeared)
            userActivity_->becomeCurrent();
    }
}

// --- Responder ---------------------------------------------------------------------------------

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Events follow the view tree first. A view without a superview falls back to the parent, and
    // a controller without a parent to its presenter; null ends the chain.
    if (view_) {
        if (auto superview = view_->superview())
            return superview;
    }
    if (auto parent = parentViewController())
        return parent;
    return presenting_.lock();
}

std::shared_ptr<Window> ViewController::responderWindow() const {
    return view_ ? view_->window() : nullptr;
}

std::shared_ptr<PreviewingContext> ViewController::registerForPreviewing(
    std::weak_ptr<PreviewingDelegate> delegate,
    const std::shared_ptr<View>& sourceView) {
    BASE_ASSERT(sourceView != nullptr);
    auto context = base::make<PreviewingContext>(std::move(delegate), sourceView);
    // Kept in the list so that the registration lasts without the caller holding the context,
    // until unregisterForPreviewing removes it.
    previewingContexts_.push_back(context);
    return context;
}

void ViewController::unregisterForPreviewing(const std::shared_ptr<PreviewingContext>& context) {
    auto it = std::find(previewingContexts_.begin(), previewingContexts_.end(), context);
    // An unknown context, or one already unregistered, is ignored and not invalidated.
    if (it == previewingContexts_.end())
        return;
    (*it)->invalidate();
    previewingContexts_.erase(it);
}

}  // namespace ui
