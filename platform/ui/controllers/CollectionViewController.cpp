/*
 * Shows a collection view as a controller's view and lets neighbours on a navigation stack share
 * one such view under different layouts. A controller that opts in places a NavigationDelegate on
 * its navigation controller as it joins, and gives up its claim when it leaves or ends. For a push
 * or pop that delegate can answer with a LayoutAnimator, which changes the layout instead of
 * moving views. loadView borrows the view from the controller below, and the appearance callbacks
 * later restore the right layout and owner. The opt-in has to be set before the controller joins
 * the stack, since joining triggers the installation.
 */
#include "ui/controllers/CollectionViewController.h"

#include <algorithm>
#include <vector>

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/views/Screen.h"

namespace ui {

// Changes the shared collection view's layout as the navigation transition.
class CollectionViewController::LayoutAnimator : public ViewControllerAnimatedTransitioning {
  public:
    // The layout is that of the controller that will be on top afterwards, for a pop as well as a
    // push. The view and that controller are held weakly, so the animator does not keep them
    // alive.
    LayoutAnimator(std::shared_ptr<CollectionView> view,
                   std::shared_ptr<CollectionViewLayout> layout,
                   std::shared_ptr<CollectionViewController> appearing)
        : view_(view), layout_(std::move(layout)), appearing_(appearing) {}

    double transitionDuration(const ContextTransitioningPtr& context) override {
        (void)context;
        return CollectionView::LayoutTransitionDuration;
    }

    void animateTransition(const ContextTransitioningPtr& context) override {
        auto view = view_.lock();
        // Even with nothing left to animate the context must hear that the transition ended,
        // because the navigation controller queues stack changes until then.
        if (!view) {
            context->completeTransition(!context->transitionWasCancelled());
            return;
        }
        // Remembered before the change so that animationEnded can put it back after a cancelled
        // transition.
        previous_ = view->collectionViewLayout();
        view->setCollectionViewLayout(layout_, context->isAnimated(), [context](bool) {
            context->completeTransition(!context->transitionWasCancelled());
        });
    }

    // Clears the flag set in animationControllerForOperation for either outcome; left set, it
    // would keep viewWillAppear from applying the layout later.
    void animationEnded(bool transitionCompleted) override {
        if (auto appearing = appearing_.lock())
            appearing->layoutTransitionPending_ = false;
        // A cancelled (interactive) pop leaves the old layout in charge.
        auto view = view_.lock();
        if (!transitionCompleted && view && previous_)
            view->setCollectionViewLayout(previous_, false);
    }

  private:
    std::weak_ptr<CollectionView> view_;
    std::shared_ptr<CollectionViewLayout> layout_;
    std::shared_ptr<CollectionViewLayout> previous_;
    std::weak_ptr<CollectionViewController> appearing_;
};

// Stands between a navigation controller and its delegate: passes everything
// on, and answers a layout animator for pushes and pops between collection
// view controllers that share a view when the delegate has no animator.
class CollectionViewController::NavigationDelegate : public NavigationControllerDelegate {
  public:
    std::weak_ptr<NavigationControllerDelegate> inner;

    void willShowViewController(NavigationController& nav,
                                const std::shared_ptr<ViewController>& vc,
                                bool animated) override {
        if (auto d = inner.lock())
            d->willShowViewController(nav, vc, animated);
    }
    void didShowViewController(NavigationController& nav,
                               const std::shared_ptr<ViewController>& vc,
                               bool animated) override {
        if (auto d = inner.lock())
            d->didShowViewController(nav, vc, animated);
    }
    // The inner delegate's animator wins. Otherwise both ends must be collection view controllers
    // that return the same view, and the upper one must have opted in. Null makes the navigation
    // controller use its own slide.
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController& nav,
        NavigationControllerOperation operation,
        const std::shared_ptr<ViewController>& from,
        const std::shared_ptr<ViewController>& to) override {
        if (auto d = inner.lock()) {
            if (auto animator = d->animationControllerForOperation(nav, operation, from, to))
                return animator;
        }
        auto fromC = std::dynamic_pointer_cast<CollectionViewController>(from);
        auto toC = std::dynamic_pointer_cast<CollectionViewController>(to);
        if (!fromC || !toC)
            return nullptr;
        // The upper controller is the one arriving in a push and the one leaving in a pop. Its
        // flag alone decides, so the lower controller need not opt in.
        auto upper = operation == NavigationControllerOperation::Push ? toC : fromC;
        if (!upper->layoutToLayout_)
            return nullptr;
        auto view = fromC->collectionView();
        // Asking toC for its view loads it if needed, and loadView borrows the view at that
        // moment. That works because the navigation controller has already put toC on the stack.
        if (!view || toC->collectionView() != view)
            return nullptr;
        // Set before the appearance callbacks run, so that viewWillAppear leaves the layout change
        // to the animator.
        toC->layoutTransitionPending_ = true;
        return std::make_shared<LayoutAnimator>(view, toC->layout_, toC);
    }
    std::shared_ptr<ViewControllerInteractiveTransitioning>
    interactionControllerForAnimationController(
        NavigationController& nav,
        const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) override {
        if (auto d = inner.lock())
            return d->interactionControllerForAnimationController(nav, animator);
        return nullptr;
    }
    std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(
        NavigationController& nav) override {
        if (auto d = inner.lock())
            return d->supportedInterfaceOrientations(nav);
        return std::nullopt;
    }
};

namespace {

// The delegates in place, one a navigation controller, kept while a
// controller that uses layout-to-layout transitions is among its children.
struct InstalledDelegate {
    // Serves as a key for comparison only; weakNavigation tells whether the object still exists.
    NavigationController* navigation = nullptr;
    std::weak_ptr<NavigationController> weakNavigation;
    std::shared_ptr<NavigationControllerDelegate> delegate;
    // Children that installed and have not released yet. With two of them on a stack this is 2,
    // and the entry goes when the second release brings it to 0.
    int users = 0;
};

std::vector<InstalledDelegate>& installedDelegates() {
    // Allocated once and not freed, so a controller destroyed during program exit can still reach
    // the list.
    static auto* list = new std::vector<InstalledDelegate>();
    return *list;
}

}  // namespace

CollectionViewController::CollectionViewController(std::shared_ptr<CollectionViewLayout> layout)
    : layout_(std::move(layout)) {
    BASE_ASSERT(layout_ != nullptr);
}

// A controller that ends without having been told that it left its parent gives up its count here.
// The pointer is only compared with the list's keys, so the navigation controller may already be
// gone.
CollectionViewController::~CollectionViewController() {
    if (installedOn_)
        releaseNavigationDelegate(installedOn_);
}

std::shared_ptr<CollectionView> CollectionViewController::collectionView() {
    return std::dynamic_pointer_cast<CollectionView>(view());
}

void CollectionViewController::setCollectionView(std::shared_ptr<CollectionView> collectionView) {
    setView(std::move(collectionView));
}

// Looks only one step down the stack: in A, B, C the controller C can share B's view but not A's.
// The bottom controller, or one without a navigation controller, gets null and makes its own view.
std::shared_ptr<CollectionView> CollectionViewController::collectionViewToShare() const {
    auto navigation = navigationController();
    if (!navigation)
        return nullptr;
    const auto& stack = navigation->viewControllers();
    auto it = std::find_if(
        stack.begin(), stack.end(),
        [this](const std::shared_ptr<ViewController>& vc) { return vc.get() == this; });
    if (it == stack.end() || it == stack.begin())
        return nullptr;
    auto below = std::dynamic_pointer_cast<CollectionViewController>(*(it - 1));
    if (!below)
        return nullptr;
    auto view = below->collectionView();
    // The lower controller is marked too, so that it restores its layout and takes the view back
    // when it reappears.
    if (view)
        below->sharesView_ = true;
    return view;
}

void CollectionViewController::loadView() {
    if (layoutToLayout_) {
        // The borrowed view keeps the data source and delegate of the controller below, so this
        // branch returns before they would be set.
        if (auto shared = collectionViewToShare()) {
            sharesView_ = true;
            setView(shared);
            return;
        }
    }
    auto view = base::make<CollectionView>(Screen::main()->bounds(), layout_);
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    auto self = base::sharedFrom(this);
    view->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    view->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(
        std::static_pointer_cast<CollectionViewDelegateFlowLayout>(self)));
    setView(view);
}

void CollectionViewController::reclaimSharedView() {
    auto view = viewIfLoaded();
    if (!view)
        return;
    auto owner = ViewController::viewControllerForView(*view);
    if (owner.get() == this)
        return;
    // The controller that borrowed the view lets go of it first, so that its
    // end does not take the view's owner away.
    if (auto borrower = std::dynamic_pointer_cast<CollectionViewController>(owner)) {
        if (borrower->viewIfLoaded() == view)
            borrower->setView(nullptr);
    }
    // The local reference keeps the view alive while the controller's own is cleared; setting it
    // again makes this controller the owner.
    setView(nullptr);
    setView(view);
}

// Covers changes that run without a layout animator, such as an unanimated pop: the shared view
// still has the other controller's layout, and layout_ replaces it here.
void CollectionViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!sharesView_ || layoutTransitionPending_)
        return;
    auto view = std::dynamic_pointer_cast<CollectionView>(viewIfLoaded());
    if (view && view->collectionViewLayout() != layout_)
        view->setCollectionViewLayout(layout_);
}

void CollectionViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Ownership changes hands only after the transition, since until then the controller that is
    // leaving may still be using the view.
    if (sharesView_)
        reclaimSharedView();
}

void CollectionViewController::willMoveToParentViewController(
    const std::shared_ptr<ViewController>& parent) {
    ViewController::willMoveToParentViewController(parent);
    // didMoveToParentViewController would be too late for installing, because the navigation
    // controller calls it after the transition that needs the animator. The installedOn_ test
    // keeps one controller from being counted twice.
    if (!layoutToLayout_ || !parent || installedOn_)
        return;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent)) {
        installNavigationDelegate(navigation);
        installedOn_ = navigation.get();
        installedNavigation_ = navigation;
    }
}

void CollectionViewController::didMoveToParentViewController(
    const std::shared_ptr<ViewController>& parent) {
    ViewController::didMoveToParentViewController(parent);
    // Only a null parent releases the claim. A cancelled pop reports the navigation controller as
    // parent again, and the installation stays.
    if (!parent && installedOn_) {
        releaseNavigationDelegate(installedOn_);
        installedOn_ = nullptr;
        installedNavigation_.reset();
    }
}

void CollectionViewController::installNavigationDelegate(
    const std::shared_ptr<NavigationController>& navigation) {
    auto& list = installedDelegates();
    auto it = std::find_if(list.begin(), list.end(), [&](const InstalledDelegate& entry) {
        // An expired entry does not match, because a new navigation controller may have been
        // allocated at the address of an old one.
        return entry.navigation == navigation.get() && !entry.weakNavigation.expired();
    });
    if (it == list.end()) {
        list.push_back({navigation.get(), navigation, std::make_shared<NavigationDelegate>(), 0});
        it = list.end() - 1;
    }
    ++it->users;
    // Also true when the delegate was replaced after an earlier installation; the newer one then
    // becomes inner. The test keeps the wrapper from becoming its own inner, which would make its
    // calls recurse without end.
    if (navigation->delegate() != it->delegate) {
        // Wrap whatever delegate the navigation controller has now.
        static_cast<NavigationDelegate&>(*it->delegate).inner = navigation->delegate();
        navigation->setDelegate(it->delegate);
    }
}

void CollectionViewController::releaseNavigationDelegate(NavigationController* navigation) {
    auto& list = installedDelegates();
    auto it = std::find_if(list.begin(), list.end(), [&](const InstalledDelegate& entry) {
        return entry.navigation == navigation;
    });
    if (it == list.end())
        return;
    if (--it->users > 0)
        return;
    if (auto nav = it->weakNavigation.lock()) {
        // A delegate set over the wrapper in the meantime stays; only the wrapper itself is
        // swapped for the one it wraps.
        if (nav->delegate() == it->delegate)
            nav->setDelegate(static_cast<NavigationDelegate&>(*it->delegate).inner);
    }
    list.erase(it);
}

int64_t CollectionViewController::numberOfItemsInSection(CollectionView& collectionView,
                                                         int64_t section) {
    (void)collectionView;
    (void)section;
    return 0;
}

std::shared_ptr<CollectionViewCell> CollectionViewController::cellForItemAtIndexPath(
    CollectionView& collectionView,
    const IndexPath& indexPath) {
    (void)collectionView;
    (void)indexPath;
    return nullptr;
}

}  // namespace ui
