// The container's presentation side: the split view of card list and pages,
// switching between them, the city picker and the navigation callbacks.

#include "XEContainerViewController.h"

#include <cstdio>

#include "XECardCollectionViewController.h"
#include "XECityPickerViewController.h"
#include "XECollectionViewTransitionManager.h"
#include "XEContainerViewControllerDelegate.h"
#include "XEPageCollectionViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/Reachability.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "ui/app/Application.h"
#include "ui/controllers/CollectionViewController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBar.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/views/Screen.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherLog.h"
#include "weather/WeatherPreferences.h"
#include "weather/WeatherService.h"

namespace {

// The split view shows the list column beside the pages from this width on.
bool shouldUseLargeLayoutForSize(gfx::Size size) {
    // The limit is inclusive: a width of 1024 gets both columns, 1023 does not. Height plays no
    // part.
    return size.width >= 1024;
}

}  // namespace

std::shared_ptr<ui::NavigationController> XEContainerViewController::cardNavigationController()
    const {
    return cardNavigationController_;
}

// Attaches a page controller in a fixed way for the first one and for each replacement, so the
// delegate, the city list and the transition manager cannot get out of step.
void XEContainerViewController::setPageController(
    const std::shared_ptr<XEPageCollectionViewController>& controller) {
    pageController_ = controller;
    if (!controller)
        return;
    controller->setDelegate(self());
    controller->setCities(cities_);
    // Either setter may come first, so each creates the manager if needed. An existing manager is
    // kept, since it also holds the card side.
    if (!transitionManager_) {
        transitionManager_ = base::make<XECollectionViewTransitionManager>();
        transitionManager_->setDelegate(self());
    }
    transitionManager_->setPageController(controller);
}

void XEContainerViewController::setCardController(
    const std::shared_ptr<XECardCollectionViewController>& controller) {
    // The card side mirrors setPageController, with two additions: the navigation delegate and the
    // collection view that the transitions work on.
    cardController_ = controller;
    if (!controller)
        return;
    controller->setDelegate(self());
    // This is where the container becomes the navigation delegate. A controller that is not yet in
    // a navigation controller skips the step, which is why viewDidLoad wraps the cards before
    // calling this setter.
    if (auto nav = controller->navigationController())
        nav->setDelegate(self());
    controller->setCities(cities_);
    if (!transitionManager_) {
        transitionManager_ = base::make<XECollectionViewTransitionManager>();
        transitionManager_->setDelegate(self());
    }
    // The manager works on the card list's collection view; didShowViewController later reads this
    // same view back to decide who should drive it.
    transitionManager_->setCollectionView(controller->collectionView());
    transitionManager_->setCardController(controller);
}

void XEContainerViewController::setSplitViewController(
    const std::shared_ptr<ui::SplitViewController>& controller) {
    // The delegate is set before any columns are assigned in viewDidLoad, so the container is
    // already there to answer collapse and detail questions.
    splitViewController_ = controller;
    if (controller)
        controller->setDelegate(self());
}

// Builds the hierarchy from the inside out: card list, pages, split view, then observers and data.
// The order matters because later steps use members that earlier ones create.
void XEContainerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto cards = base::make<XECardCollectionViewController>();
    cardNavigationController_ = base::make<ui::NavigationController>(cards);
    cardNavigationController_->setNavigationBarHidden(true);
    setCardController(cards);

    // The setter runs before the view is loaded, so the controller already has its delegate and
    // cities when loading starts.
    setPageController(base::make<XEPageCollectionViewController>());
    pageController_->loadViewIfNeeded();
    // Its view now exists: the manager takes pinches on it too.
    transitionManager_->setPageController(pageController_);

    auto split = base::make<ui::SplitViewController>();
    setSplitViewController(split);
    // The split view must be a child before the next call, which sets a trait override for that
    // child. The override in turn comes before the columns, so they are installed under the right
    // size class.
    addChildViewController(split);
    _updateOverrideTraitCollectionWithSize(view()->bounds().size);
    split->setViewControllers({cardNavigationController_, pageController_});
    split->view()->setFrame(view()->bounds());
    split->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                       ui::ViewAutoresizingFlexibleHeight);
    view()->addSubview(split->view());
    split->didMoveToParentViewController(self());
    // Needs the size class override from above, because the choice of mode depends on whether the
    // split view counts as collapsed.
    _updateSplitViewPreferredDisplayMode();
    view()->setBackgroundColor(gfx::Color::clear());
    split->view()->setBackgroundColor(gfx::Color::clear());

    // The observers capture the container weakly; a strong capture stored in tokens_ would make
    // the container keep itself alive.
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        weather::kBeganTrackingLocationNotification, nullptr, nullptr,
        base::weakBlock(weak, [](const auto& container, const base::Notification&) {
            container->_updateLocalWeather();
        })));
    registerForReachability();

    // Comes last so that both child controllers and the observers exist before cities are loaded
    // and updates are scheduled.
    loadCities();
    _startUpdateTimer();
}

// Watches the host that serves the forecasts, not the network in general. Without a host in the
// URL there is nothing to watch and the container works without reachability callbacks.
void XEContainerViewController::registerForReachability() {
    auto base = weather::WeatherService::forecastBaseURL();
    if (!base.host())
        return;
    auto reachability = base::Reachability::forURL(base);
    if (!reachability)
        return;
    reachability_ = reachability;  // the shared observer lives while someone holds it
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    tokens_.push_back(reachability->addObserver(
        nullptr, base::weakBlock(weak, [](const auto& container, bool reachable) {
            container->_reachabilityChanged(reachable);
        })));
}

void XEContainerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The bounds may differ from those seen in viewDidLoad, so the override is worked out again
    // before the view shows.
    _updateOverrideTraitCollectionWithSize(view()->bounds().size);
}

void XEContainerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // From now on showPageForCityAtIndex uses the transition manager on a collapsed split view,
    // and the split view delegate stops pushing the pages itself.
    viewDidAppear_ = true;
}

ui::InterfaceOrientationMask XEContainerViewController::supportedInterfaceOrientations() const {
    return weather::SupportsLandscapeWeather ? ui::InterfaceOrientationMaskAll
                                             : ui::InterfaceOrientationMaskPortrait;
}

bool XEContainerViewController::shouldAutorotate() const {
    // Rotation is refused in the middle of a layout change, as a new size would move the cells
    // while they are being animated. Without a manager nothing can be in transition and rotation
    // is allowed.
    return !(transitionManager_ && transitionManager_->isTransitioning());
}

// Combines the split view's own state with its size class. A compact size class counts as
// collapsed even if isCollapsed() is still false, so callers choose the single-stack path early.
bool XEContainerViewController::_splitViewIsCollapsed() const {
    if (!splitViewController_)
        return true;
    return splitViewController_->isCollapsed() ||
           splitViewController_->traitCollection().horizontalSizeClass() ==
               ui::UserInterfaceSizeClass::Compact;
}

void XEContainerViewController::_updateOverrideTraitCollectionWithSize(gfx::Size size) {
    if (!splitViewController_)
        return;
    // The override is for phones only. A phone 736 wide is forced to compact, one 812 wide gets no
    // override, and a tablet window 600 wide gets none either and follows its inherited traits.
    bool phone = ui::Screen::main()->device().idiom == ui::UserInterfaceIdiom::Phone;
    if (size.width <= 736 && phone)
        setOverrideTraitCollection(
            ui::TraitCollection::withHorizontalSizeClass(ui::UserInterfaceSizeClass::Compact),
            splitViewController_);
    else
        setOverrideTraitCollection(std::nullopt, splitViewController_);
}

// Collapsed leaves the mode to the split view. Otherwise width decides: 1024 shows the list beside
// the pages, 1000 hides the list until it is asked for.
void XEContainerViewController::_updateSplitViewPreferredDisplayMode() {
    if (!splitViewController_)
        return;
    using Mode = ui::SplitViewControllerDisplayMode;
    if (_splitViewIsCollapsed())
        splitViewController_->setPreferredDisplayMode(Mode::Automatic);
    else
        splitViewController_->setPreferredDisplayMode(
            shouldUseLargeLayoutForSize(view()->frame().size) ? Mode::AllVisible
                                                              : Mode::PrimaryHidden);
}

void XEContainerViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    // Read before the override changes, since the next call can alter the size class. Comparing
    // afterwards with the new value would hide the change.
    auto before = splitViewController_
                      ? splitViewController_->traitCollection().horizontalSizeClass()
                      : ui::UserInterfaceSizeClass::Unspecified;
    _updateOverrideTraitCollectionWithSize(size);
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    if (coordinator) {
        // The first block runs with the animation and only opens the list column on wide layouts.
        // The second waits until the transition is over, because a rebuild replaces the hierarchy
        // that is being animated. Both look up the container again, as it may be gone by then.
        coordinator->animateAlongsideTransition(
            [weak](ui::TransitionCoordinator&) {
                auto container = weak.lock();
                if (container && container->splitViewController_ &&
                    shouldUseLargeLayoutForSize(container->view()->frame().size))
                    container->splitViewController_->setPreferredDisplayMode(
                        ui::SplitViewControllerDisplayMode::AllVisible);
            },
            [weak, before](ui::TransitionCoordinator&) {
                auto container = weak.lock();
                if (!container || !container->splitViewController_)
                    return;
                // A rebuild is requested only if the size class really differs. Rotating between
                // two regular widths keeps the existing controllers.
                if (container->splitViewController_->traitCollection().horizontalSizeClass() !=
                    before) {
                    // The traits passed on are the container's own, not those of the split view,
                    // which may carry the compact override.
                    if (auto d = container->delegate())
                        d->containerViewControllerRebuildViewControllerHierarchyForTraitCollection(
                            *container, container->traitCollection());
                }
            });
    }
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
}

void XEContainerViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::ViewController::traitCollectionDidChange(previous);
    // No previous traits means this is the first assignment, not a change, so nothing has to be
    // rebuilt.
    if (!previous)
        return;
    auto now = traitCollection();
    // Only text size and reduced motion count here. Size class changes are handled at the end of
    // viewWillTransitionToSize, so reacting to them here would ask for a second rebuild.
    bool textSize = previous->preferredContentSizeCategory() != now.preferredContentSizeCategory();
    bool motion = previous->isReduceMotionEnabled() != now.isReduceMotionEnabled();
    if (!textSize && !motion)
        return;
    // Not from inside the trait walk: the rebuild replaces this controller.
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    base::DispatchQueue::main()->async(base::weakBlock(weak, [](const auto& container) {
        if (auto d = container->delegate())
            d->containerViewControllerRebuildViewControllerHierarchyForTraitCollection(
                *container, container->traitCollection());
    }));
}

// --- Switching between the card list and the pages --------------------------------------------

bool XEContainerViewController::isShowingCardList() const {
    // On a single stack only the top controller is visible. In an expanded split view the answer
    // is true whatever the display mode, even if the list column is hidden at that moment.
    if (_splitViewIsCollapsed())
        return cardNavigationController_ &&
               cardNavigationController_->topViewController() == cardController_;
    return true;
}

bool XEContainerViewController::isShowingPages() const {
    if (_splitViewIsCollapsed())
        return cardNavigationController_ &&
               cardNavigationController_->topViewController() == pageController_;
    // The split view is not null here, because a missing one counts as collapsed and was handled
    // above. The pages are showing if they are one of the columns.
    const auto& vcs = splitViewController_->viewControllers();
    return std::find(vcs.begin(), vcs.end(), pageController_) != vcs.end();
}

void XEContainerViewController::_prepareToShowPageViewControllerForInitialAppSetup() {
    weather::XELogForCategory(weather::kLogCategoryInterface)
        .debug(base::format("Adjusting layout-to-layout transition for pageController %@",
                            pageController_ ? pageController_->className() : "(none)"));
    // Makes the page controller usable in a layout-to-layout navigation before the launch code
    // puts it on the stack.
    if (pageController_)
        pageController_->setUseLayoutToLayoutNavigationTransitions(true);
}

void XEContainerViewController::showCardListFromCityAtIndex(int64_t index,
                                                            bool animated,
                                                            std::function<void()> completion) {
    // Only this case needs a transition: one stack with something other than the list on top. If
    // the list is already on top, the code falls through and just updates the active city.
    if (_splitViewIsCollapsed() && cardNavigationController_ &&
        cardNavigationController_->topViewController() != cardController_) {
        // The manager is fully set up before the pop, since the navigation callbacks ask it for
        // its state and type while the pop is being handled. The completion moves to the manager
        // too, so it must not be run here.
        transitionManager_->setPivotCityIndex(index);
        transitionManager_->setTransitionMode(XETransitionModePagesToCards);
        transitionManager_->setTransitionType(animated ? XETransitionTypeAnimated
                                                       : XETransitionTypeImmediate);
        transitionManager_->setTransitionCompletion(std::move(completion));
        // Always through the manager: type 0 makes it change layouts at once.
        cardNavigationController_->popViewControllerAnimated(true);
        return;
    }
    // In an expanded split view the list is shown or hidden by display mode, using the toggle in
    // targetDisplayModeForActionInSplitViewController. Nothing is pushed or popped.
    if (splitViewController_ && !_splitViewIsCollapsed())
        splitViewController_->setPreferredDisplayMode(
            splitViewController_->targetDisplayModeForAction());
    setActiveCityIndex(index);
    if (completion)
        completion();
}

// Has three paths: pages already visible, a switch during normal use, and the first display at
// launch. They differ in who animates and in who runs the completion.
void XEContainerViewController::showPageForCityAtIndex(int64_t index,
                                                       bool animated,
                                                       std::function<void()> completion) {
    bool collapsed = _splitViewIsCollapsed();
    if (isShowingPages()) {
        // Skipping an unchanged index avoids needless work on a page that is already active.
        if (activeCityIndex() != index)
            setActiveCityIndex(index);
        if (completion)
            completion();
        return;
    }
    // Launch on a collapsed split view is the one case left out, because there is no visible card
    // list yet to animate from.
    if (viewDidAppear_ || !collapsed) {
        pageController_->prepareForReuse();
        // When collapsed, the city is given to the manager as the pivot and the page controller
        // starts with no active city. When expanded, no transition takes place, so the index is
        // set directly.
        pageController_->setActiveCityIndex(collapsed ? XENotFound : index);
        // Layout-to-layout navigation only makes sense on one stack; side by side, each controller
        // keeps its own layout.
        pageController_->setUseLayoutToLayoutNavigationTransitions(collapsed);
        if (collapsed) {
            // The manager must know pivot, mode and type before showDetailViewController below,
            // which starts the navigation that consults it.
            transitionManager_->setPivotCityIndex(index);
            transitionManager_->setTransitionMode(XETransitionModeCardsToPages);
            transitionManager_->setTransitionType(animated ? XETransitionTypeAnimated
                                                           : XETransitionTypeImmediate);
            transitionManager_->setTransitionCompletion(std::move(completion));
            // A moved-from std::function has an unspecified state, so it is cleared explicitly.
            // The manager now owns the callback.
            completion = nullptr;
        }
        splitViewController_->showDetailViewController(pageController_, cardController_);
        if (!collapsed && completion)
            completion();
        return;
    }
    // The launch path: the split view delegate pushes the pages without animation, so the active
    // city can be set directly and the completion can run at once.
    _prepareToShowPageViewControllerForInitialAppSetup();
    pageController_->prepareForReuse();
    pageController_->setActiveCityIndex(index);
    splitViewController_->showDetailViewController(pageController_, cardController_);
    if (completion)
        completion();
}

// --- City picker -------------------------------------------------------------------------------

void XEContainerViewController::showLocationPickerAnimated(bool animated) {
    // True once the list has reached the maximum. With a limit of 20, for example, 19 cities still
    // open the picker and 20 do not.
    if (static_cast<int64_t>(cities_.size()) > weather::kMaximumCityCount - 1)
        return;
    // The picker is presented straight away only if the list is alone on screen. Otherwise the
    // list is requested first and the picker follows in its completion, after any pop has
    // finished.
    if (isShowingCardList() && !isShowingPages()) {
        presentLocationPicker(animated);
        return;
    }
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    showCardListFromCityAtIndex(activeCityIndex(), animated,
                                base::weakBlock(weak, [animated](const auto& container) {
                                    container->presentLocationPicker(animated);
                                }));
}

void XEContainerViewController::presentLocationPicker(bool animated) {
    // The member serves as the open flag. A second tap during presentation or dismissal is ignored
    // instead of stacking another picker.
    if (cityPickerViewController_)
        return;
    auto picker = base::make<XECityPickerViewController>();
    picker->setDelegate(self());
    auto nav = base::make<ui::NavigationController>(picker);
    nav->setDelegate(picker);
    // The search draws white text over a dark backdrop in either appearance.
    nav->view()->setOverrideTraitCollection(
        ui::TraitCollection::withUserInterfaceStyle(ui::UserInterfaceStyle::Dark));
    nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
    nav->navigationBar()->setTintColor(gfx::Color::white());
    // Measured on the split view, not the container, because the compact override for phones
    // applies to the split view. Regular gets a form sheet, anything else covers the full screen.
    bool regular =
        splitViewController_ && splitViewController_->traitCollection().horizontalSizeClass() ==
                                    ui::UserInterfaceSizeClass::Regular;
    nav->setModalPresentationStyle(regular ? ui::ModalPresentationStyle::FormSheet
                                           : ui::ModalPresentationStyle::OverFullScreen);
    // Stored before presenting, so the guard at the top already holds while the presentation is
    // running.
    cityPickerViewController_ = picker;
    cityPickerNavigationController_ = nav;
    // The picker starts from the last known state and need not wait for the next reachability
    // change.
    picker->setNetworkReachable(lastKnownReachability());
    std::weak_ptr<XECityPickerViewController> weakPicker = picker;
    // didShow is called when the presentation completes, through a weak pointer, so a picker
    // dismissed and released early is simply skipped.
    presentViewController(nav, animated,
                          base::weakBlock(weakPicker, [](const auto& p) { p->didShow(); }));
}

void XEContainerViewController::hideLocationPickerAnimated(bool animated,
                                                           std::function<void()> completion) {
    if (!cityPickerViewController_)
        return;
    // The picker is told before the dismissal starts, while it is still on screen.
    cityPickerViewController_->willHide();
    // The local copy keeps the navigation controller alive while the done block clears the member.
    auto nav = cityPickerNavigationController_;
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    // The container is captured weakly, but the completion runs even if the container has gone.
    // The members are cleared first, so the completion can open a new picker.
    auto done = [weak, completion] {
        if (auto container = weak.lock()) {
            container->cityPickerViewController_.reset();
            container->cityPickerNavigationController_.reset();
        }
        if (completion)
            completion();
    };
    // If the navigation controller is not being presented, there is no dismissal to wait for, so
    // the cleanup is run directly.
    if (nav && nav->presentingViewController())
        nav->dismissViewControllerAnimated(animated, done);
    else
        done();
}

void XEContainerViewController::cityPickerViewControllerHideLocationPickerAnimated(
    XECityPickerViewController&,
    bool animated,
    std::function<void()> completion) {
    hideLocationPickerAnimated(animated, std::move(completion));
}

// --- Card list and page view callbacks ---------------------------------------------------------

void XEContainerViewController::cardCollectionViewControllerShowCityAtIndex(
    XECardCollectionViewController&,
    int64_t index) {
    showPageForCityAtIndex(index, true, nullptr);
}

void XEContainerViewController::cardCollectionViewControllerShowCityAtIndexAnimated(
    XECardCollectionViewController&,
    int64_t index,
    bool animated) {
    showPageForCityAtIndex(index, animated, nullptr);
}

void XEContainerViewController::cardCollectionViewControllerShowCityPickerAnimated(
    XECardCollectionViewController&,
    bool animated) {
    showLocationPickerAnimated(animated);
}

void XEContainerViewController::cardCollectionViewControllerExchangeCityAtIndex(
    XECardCollectionViewController&,
    int64_t from,
    int64_t to) {
    // False means not to save yet: a drag can cross many cards, and each crossing would otherwise
    // cause its own save.
    _exchangeCityAtIndex(from, to, false);
}

void XEContainerViewController::cardCollectionViewControllerDidFinishReorder(
    XECardCollectionViewController&) {
    // The single save for the whole drag. It comes before the notification, so listeners that read
    // the stored list find the new order.
    saveStateToDisk();
    _notifyOfCityListPrefChange();
    // Updates that arrived during the drag were left waiting, as replacing the data under a moving
    // card would disturb it. The list is assigned first and reloaded second, and each flag is
    // cleared after use.
    if (shouldSetCardCitiesAfterReorder_) {
        cardController_->setCities(cities_);
        shouldSetCardCitiesAfterReorder_ = false;
    }
    if (shouldReloadCardCitiesAfterReorder_) {
        cardController_->reloadData();
        shouldReloadCardCitiesAfterReorder_ = false;
    }
}

void XEContainerViewController::cardCollectionViewControllerDeleteCityAtIndex(
    XECardCollectionViewController&,
    int64_t index) {
    deleteCityAtIndex(index);
}

void XEContainerViewController::cardCollectionViewControllerPreviewDidDismiss() {
    if (pageController_)
        pageController_->resetAssetLoaderDelegate();
}

void XEContainerViewController::pageCollectionViewControllerShowCardListFromCityAtIndex(
    XEPageCollectionViewController&,
    int64_t index) {
    showCardListFromCityAtIndex(index, true, nullptr);
}

bool XEContainerViewController::collectionViewTransitionManagerCanStartPinchingCityAtIndex(
    XECollectionViewTransitionManager& manager,
    int64_t index,
    double pinchVelocity) {
    // Uses isCollapsed() itself and not the wider test with the size class, because the gesture
    // needs both screens on one real navigation stack.
    if (!splitViewController_ || !splitViewController_->isCollapsed())
        return false;
    uint64_t mode = XETransitionModeNone;
    auto top = cardNavigationController_->topViewController();
    // The sign of the velocity gives the direction: negative, fingers closing, leads from pages to
    // cards, and positive, fingers spreading, from cards to pages. A spread on the pages, for
    // example, leaves the mode at none.
    if (top == pageController_ && pinchVelocity < 0)
        mode = XETransitionModePagesToCards;
    else if (top == cardController_ && pinchVelocity > 0)
        mode = XETransitionModeCardsToPages;
    // Either controller can veto the pinch. This is asked before the manager is touched, so a
    // refusal leaves its state as it was.
    if ((cardController_ && !cardController_->canStartTransitionToMode(mode)) ||
        (pageController_ && !pageController_->canStartTransitionToMode(mode)))
        return false;
    // Type interactive is what makes interactionControllerForAnimationController hand over the
    // manager, letting the fingers drive the progress. It must be set before the push or pop
    // below.
    manager.setPivotCityIndex(index);
    manager.setTransitionType(XETransitionTypeInteractive);
    manager.setTransitionMode(mode);
    if (mode == XETransitionModeCardsToPages) {
        if (!pageController_) {
            std::fprintf(stderr,
                         "Sanity check to make sure pagecontroller is already initialized\n");
            return false;
        }
        pageController_->prepareForReuse();
        // Changed only while the page controller has no parent, since the setting matters for how
        // it enters the navigation stack.
        if (!pageController_->parentViewController())
            pageController_->setUseLayoutToLayoutNavigationTransitions(true);
        splitViewController_->showDetailViewController(pageController_, cardController_);
    } else if (mode == XETransitionModePagesToCards) {
        cardNavigationController_->popViewControllerAnimated(true);
    }
    return true;
}

// --- Split view and navigation -------------------------------------------------------------------

ui::SplitViewControllerDisplayMode
XEContainerViewController::targetDisplayModeForActionInSplitViewController(
    ui::SplitViewController& splitViewController) {
    using Mode = ui::SplitViewControllerDisplayMode;
    // Works as a toggle between showing and hiding the list column. Any other mode is answered
    // with automatic, leaving the choice to the split view.
    switch (splitViewController.displayMode()) {
        case Mode::AllVisible:
            return Mode::PrimaryHidden;
        case Mode::PrimaryHidden:
            return Mode::AllVisible;
        default:
            return Mode::Automatic;
    }
}

bool XEContainerViewController::showDetailViewController(
    ui::SplitViewController&,
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::shared_ptr<ui::Responder>&) {
    // Before the first appearance there is nothing to animate, so the pages are pushed directly.
    // Returning true tells the split view that the request is handled; false leaves it to the
    // default behaviour.
    if (_splitViewIsCollapsed() && !viewDidAppear_ && viewController == pageController_) {
        cardNavigationController_->pushViewController(pageController_, false);
        return true;
    }
    return false;
}

bool XEContainerViewController::collapseSecondaryViewController(
    ui::SplitViewController&,
    const std::shared_ptr<ui::ViewController>&,
    const std::shared_ptr<ui::ViewController>&) {
    // The value may be absent, for instance before any screen was recorded, and then counts as not
    // showing the list. True keeps the list on top; false lets the split view bring the pages onto
    // the stack.
    auto showingCards = preferences_->readDefaultValueForKey(weather::kShowingCardListKey);
    if (showingCards && showingCards->asBool())
        return true;
    _prepareToShowPageViewControllerForInitialAppSetup();
    return false;
}

std::shared_ptr<ui::ViewController>
XEContainerViewController::separateSecondaryViewControllerFromPrimaryViewController(
    ui::SplitViewController&,
    const std::shared_ptr<ui::ViewController>&) {
    // The index is read before the pop and the replacement, so the new page controller opens on
    // the same city. Without a page controller it is XENotFound.
    int64_t index = pageController_ ? pageController_->activeCityIndex() : XENotFound;
    if (cardNavigationController_ &&
        cardNavigationController_->topViewController() == pageController_)
        cardNavigationController_->popViewControllerAnimated(false);
    // The setter gives the replacement its delegate and the current cities, and re-registers it
    // with the manager.
    setPageController(base::make<XEPageCollectionViewController>(index));
    pageController_->loadViewIfNeeded();
    // Its view now exists: the manager takes pinches on it too.
    transitionManager_->setPageController(pageController_);
    return pageController_;
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
XEContainerViewController::animationControllerForOperation(
    ui::NavigationController&,
    ui::NavigationControllerOperation,
    const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<ui::ViewController>& to) {
    // The manager animates only its own transitions between two collection view controllers. For
    // anything else null selects the navigation controller's standard animation.
    if (transitionManager_ && transitionManager_->isTransitioning() &&
        std::dynamic_pointer_cast<ui::CollectionViewController>(from) &&
        std::dynamic_pointer_cast<ui::CollectionViewController>(to))
        return transitionManager_;
    return nullptr;
}

std::shared_ptr<ui::ViewControllerInteractiveTransitioning>
XEContainerViewController::interactionControllerForAnimationController(
    ui::NavigationController&,
    const std::shared_ptr<ui::ViewControllerAnimatedTransitioning>& animationController) {
    // Only a pinch is interactive. The animated and immediate types return null here, so they run
    // to the end without a finger driving them.
    if (transitionManager_ && animationController == transitionManager_ &&
        transitionManager_->transitionType() == XETransitionTypeInteractive)
        return transitionManager_;
    return nullptr;
}

void XEContainerViewController::didShowViewController(
    ui::NavigationController&,
    const std::shared_ptr<ui::ViewController>& viewController,
    bool) {
    // Null for a controller that is not a collection view controller; the view is then left alone,
    // but the flag at the end is still written.
    auto shown = std::dynamic_pointer_cast<ui::CollectionViewController>(viewController);
    if (transitionManager_ && shown) {
        // A transition the navigation controller ran without the manager.
        transitionManager_->navigationDidShowWithoutTransition();
        // Only a controller showing in the shared view takes it over.
        auto view = transitionManager_->collectionView();
        // Assigning the data source to a controller with a view of its own would feed the shared
        // view from the wrong place. The isViewLoaded() test comes first so that asking for the
        // collection view does not load it.
        if (view && shown->isViewLoaded() && shown->collectionView() == view) {
            view->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(shown));
            // The cast goes through the flow layout delegate to reach the plain collection view
            // delegate that setDelegate expects.
            view->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(
                std::static_pointer_cast<ui::CollectionViewDelegateFlowLayout>(shown)));
        }
    }
    // True only if the card list itself was shown. The value is written for each controller shown,
    // so the next collapse starts from the latest screen.
    preferences_->writeDefaultValue(base::Value(viewController == cardController_),
                                    weather::kShowingCardListKey);
}
