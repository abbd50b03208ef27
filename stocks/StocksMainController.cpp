/*
 * Builds the window's root view and moves the app between the quotes screen and the edit screen
 * laid over it. One flag says which side is up, and it is set before a flip starts, so refreshes
 * asked for meanwhile are either passed to the base class or remembered in two more flags.
 * Flipping back applies the stock picked in the search, dismisses the edit screen, and only when
 * that is finished saves the list and runs what was held back. The overrides of the base class
 * mostly call it first and then bring the front side's views into line. Blocks that may run later
 * hold this object weakly.
 */
#include "StocksMainController.h"

#include <mutex>

#include "StockInfoView.h"
#include "StockNewsView.h"
#include "StockPickerViewController.h"
#include "StocksBackSideNavigationController.h"
#include "StocksBackSideViewController.h"
#include "StocksListView.h"
#include "StocksStatusView.h"
#include "StocksViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksBundles.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"
#include "ui/views/VisualEffectView.h"

namespace {
// Guards the pointer below, not the controller it points to.
std::mutex sharedMutex;
std::shared_ptr<StocksMainController> shared;
}  // namespace

// The lock is released while the controller is built, because std::mutex is not recursive and a
// call back into this function from didCreate() would deadlock. The second null check settles a
// race: if two threads both build one, the first stored wins and the other is dropped.
std::shared_ptr<StocksMainController> StocksMainController::sharedStocksController() {
    std::unique_lock lock(sharedMutex);
    if (!shared) {
        lock.unlock();
        auto controller = base::make<StocksMainController>();
        lock.lock();
        if (!shared)
            shared = controller;
    }
    return shared;
}

// Only this reference is dropped; a caller still holding the old controller keeps it alive.
void StocksMainController::resetSharedStocksController() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

StocksMainController::StocksMainController() = default;

// The child is attached here and not in the constructor, since shared_from_this() needs a
// shared_ptr that already owns the object. From here on frontSide_ is set, and the other methods
// use it without a null check.
void StocksMainController::didCreate() {
    StocksController::didCreate();
    frontSide_ = base::make<StocksViewController>();
    addChildViewController(frontSide_);
    frontSide_->didMoveToParentViewController(shared_from_this());
}

StocksMainController::~StocksMainController() {
    // The token is null when run() was never called.
    if (statusBarObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(statusBarObserver_);
}

std::shared_ptr<StocksListView> StocksMainController::stocksListView() const {
    return frontSide_->listView();
}

std::shared_ptr<StockNewsView> StocksMainController::newsPageView() const {
    return frontSide_->newsView();
}

// --- View tree ---------------------------------------------------------------------------

void StocksMainController::loadView() {
    auto root = base::make<ui::View>();
    root->setBackgroundColor(gfx::Color(0, 0, 0));
    setView(root);

    auto front = frontSide_->view();
    // The frame gives the front side a starting size; the constraints below then place it inside
    // the safe area.
    front->setFrame(root->bounds());
    front->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                               ui::ViewAutoresizingFlexibleHeight);
    front->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(front);

    // Added before the tinted strip so that it lies beneath it and shows through the strip's 0.78
    // alpha.
    blurView_ = base::make<ui::VisualEffectView>(
        ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark));
    blurView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(blurView_);
    bottomSafeAreaView_ = base::make<ui::View>();
    // 2/15 is about 0.133 per channel, or 34 on a scale of 255.
    bottomSafeAreaView_->setBackgroundColor(gfx::Color(2 / 15.0, 2 / 15.0, 2 / 15.0, 1));
    bottomSafeAreaView_->setAlpha(0.78);
    bottomSafeAreaView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(bottomSafeAreaView_);

    auto safe = root->safeAreaLayoutGuide();
    // Activated only after the three views are in the root, because a constraint needs its two
    // ends to share an ancestor. The strip spans from the safe area's bottom to the root's bottom,
    // so with no bottom inset its height is 0.
    ui::LayoutConstraint::activateConstraints({
        front->topAnchor()->constraintEqualToAnchor(safe->topAnchor()),
        front->bottomAnchor()->constraintEqualToAnchor(safe->bottomAnchor()),
        front->leadingAnchor()->constraintEqualToAnchor(safe->leadingAnchor()),
        front->trailingAnchor()->constraintEqualToAnchor(safe->trailingAnchor()),
        bottomSafeAreaView_->topAnchor()->constraintEqualToAnchor(safe->bottomAnchor()),
        bottomSafeAreaView_->bottomAnchor()->constraintEqualToAnchor(root->bottomAnchor()),
        bottomSafeAreaView_->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        bottomSafeAreaView_->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor()),
        blurView_->topAnchor()->constraintEqualToAnchor(bottomSafeAreaView_->topAnchor()),
        blurView_->bottomAnchor()->constraintEqualToAnchor(bottomSafeAreaView_->bottomAnchor()),
        blurView_->leadingAnchor()->constraintEqualToAnchor(bottomSafeAreaView_->leadingAnchor()),
        blurView_->trailingAnchor()->constraintEqualToAnchor(bottomSafeAreaView_->trailingAnchor()),
    });
    // A square screen counts as portrait, as the comparison is strict: 568 by 320 hides both
    // strips, 320 by 568 shows them.
    bool landscape = ui::Screen::main()->bounds().width() > ui::Screen::main()->bounds().height();
    blurView_->setHidden(landscape);
    bottomSafeAreaView_->setHidden(landscape);
}

std::shared_ptr<StocksListViewInterface> StocksMainController::listView() const {
    return frontSide_->listView();
}

std::shared_ptr<StockChartView> StocksMainController::chartView() const {
    return frontSide_->chartView();
}

std::shared_ptr<NewsViewInterface> StocksMainController::newsView() const {
    return frontSide_->newsView();
}

// --- Lifecycle ---------------------------------------------------------------------------

void StocksMainController::run() {
    std::weak_ptr<StocksMainController> weakSelf =
        std::static_pointer_cast<StocksMainController>(shared_from_this());
    // Registered before the base class runs, so a height change posted during that call is heard
    // too. A strong capture could keep the controller alive through its own observer, and the
    // destructor that removes it would not run.
    statusBarObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::StatusBarHeightDidChangeNotification, nullptr, nullptr,
        [weakSelf](const base::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->handleStatusBarHeightChange(notification);
        });
    StocksController::run();
    // The launch image is never rendered here.
    switchToBackIfNeeded();
}

void StocksMainController::resume() {
    StocksController::resume();
    switchToBackIfNeeded();
}

void StocksMainController::willResignActive() {
    StocksController::willResignActive();
    // Stocks added from a launch URL and not kept leave the list.
    StockManager::sharedManager().purgeTransientData();
    if (auto list = frontSide_->listView())
        list->cancelTouchTracking();
}

void StocksMainController::prepareForApplicationScreenshot() {
    StocksController::prepareForApplicationScreenshot();
    // Goes back without animation before the front side prepares itself; when the front is already
    // up this returns at once.
    setShowingBackside(false, false);
    frontSide_->prepareForApplicationScreenshot();
}

void StocksMainController::stocksListChanged(bool transientOnly) {
    StocksController::stocksListChanged(transientOnly);
    switchToBackIfNeeded();
}

void StocksMainController::stockUpdateManager(StockUpdateManager& manager,
                                              const std::vector<std::shared_ptr<Stock>>& stocks,
                                              unsigned updates) {
    StocksController::stockUpdateManager(manager, stocks, updates);
}

void StocksMainController::newsUpdaterDidReceiveNewsItems(NewsUpdater& updater,
                                                          const std::vector<StockNewsItem>& items) {
    StocksController::newsUpdaterDidReceiveNewsItems(updater, items);
    // The fixed coordinate space does not turn with the device, so the height test gives the same
    // answer in both orientations. Asking isViewLoaded() first keeps arriving news from loading
    // the view early.
    if (ui::Screen::main()->fixedCoordinateSpaceBounds().height() == 736 &&
        frontSide_->isViewLoaded())
        frontSide_->view()->setNeedsLayout();
}

// --- Selection and refreshes -------------------------------------------------------------

void StocksMainController::setSelectedStock(const std::shared_ptr<Stock>& stock,
                                            bool writeToDefaults) {
    // Compares pointers, not symbols. An unchanged selection still reaches the base class for the
    // write, but the views and the refreshes below are left alone.
    if (stock == selectedStock()) {
        // Only a held-back write of a kept transient stock is left to do.
        StocksController::setSelectedStock(stock, writeToDefaults);
        return;
    }
    StocksController::setSelectedStock(stock, writeToDefaults);
    // The views are given what the base class now holds rather than the argument.
    const auto& selected = selectedStock();
    // Called for its side effect: loading the view before its subviews are asked for below.
    if (!frontSide_->isViewLoaded())
        frontSide_->view();
    if (auto list = frontSide_->listView())
        list->setSelectedStock(selected);
    if (auto chart = frontSide_->chartView())
        chart->setStock(selected);
    if (auto info = frontSide_->infoView())
        info->setStock(selected);
    if (auto status = frontSide_->statusView())
        status->setStock(selected);
    // A null selection has been handed to the views by now, and there is nothing to fetch for it.
    if (!selected)
        return;
    // Asked after setStock(), so the test concerns the new stock's data. While the back side is
    // up, updateChartData() only notes the request.
    auto chart = frontSide_->chartView();
    if (chart && !chart->chartData())
        updateChartData();
    updateNewsData();
    if (selected->isMetadataStale())
        StockUpdateManager::sharedManager().updateStockComprehensive(selected, nullptr);
}

// Several requests made while the back side is up collapse into one flag. The value of allStocks
// is not kept either, so a caller must not wait for its completion in that state.
void StocksMainController::updateStockDataForAllStocks(bool allStocks,
                                                       std::function<void(bool)> completion) {
    if (showingBackside_) {
        // Run on the way back; the completion is dropped.
        updateStocksOnFlipToFront_ = true;
        return;
    }
    StocksController::updateStockDataForAllStocks(allStocks, std::move(completion));
}

void StocksMainController::updateChartData() {
    if (showingBackside_) {
        // Two or more requests made behind the edit side lead to a single chart reload on return.
        updateChartOnFlipToFront_ = true;
        return;
    }
    StocksController::updateChartData();
}

bool StocksMainController::isLoading() const {
    if (StocksController::isLoading())
        return true;
    if (backSideViewController_ && backSideViewController_->isLoading())
        return true;
    return frontSide_->isLoading();
}

// --- The flip ----------------------------------------------------------------------------

std::shared_ptr<StocksBackSideNavigationController>
StocksMainController::backsideNavigationController() {
    // The navigation controller and its root are made together here and cleared together in
    // setShowingBackside(), so one check covers both.
    if (backSideNavigationController_)
        return backSideNavigationController_;
    backSideViewController_ = base::make<StocksBackSideViewController>();
    std::weak_ptr<StocksMainController> weakSelf =
        std::static_pointer_cast<StocksMainController>(shared_from_this());
    // The button belongs to a controller that this object owns, so a strong capture in its action
    // would form a cycle.
    auto done =
        base::make<ui::BarButtonItem>(StocksBundles::localizedString("Done"),
                                      ui::BarButtonItemStyle::Done, [weakSelf](ui::BarButtonItem&) {
                                          if (auto self = weakSelf.lock())
                                              self->backSideDone();
                                      });
    backSideViewController_->navigationItem()->setRightBarButtonItem(done);
    backSideNavigationController_ = base::make<StocksBackSideNavigationController>(
        std::static_pointer_cast<ui::ViewController>(backSideViewController_));
    return backSideNavigationController_;
}

// Asking for the view creates the back side if there is none, even while the front is showing.
std::shared_ptr<ui::View> StocksMainController::backsideView() {
    backsideNavigationController();
    return backSideViewController_->view();
}

// Repeated calls for the side already up do nothing, which lets several delayed switchToBack()
// calls overlap.
void StocksMainController::setShowingBackside(bool showing, bool animated) {
    if (showing == showingBackside_)
        return;
    // Set before the rest so that the selection made below already counts as front-side work: its
    // chart update runs now instead of being postponed.
    showingBackside_ = showing;
    if (auto list = frontSide_->listView())
        list->setScrollsToTop(!showingBackside_);
    if (showing) {
        showBacksideAnimated(animated, false);
        return;
    }

    // Flip back to the front side.
    auto picker =
        backSideViewController_ ? backSideViewController_->pickerViewController() : nullptr;
    // The choice is selected first, because the list scrolls to whatever is selected at that
    // moment. It is cleared afterwards so that it is not applied twice.
    if (picker && picker->chosenStock()) {
        setSelectedStock(picker->chosenStock());
        if (auto list = frontSide_->listView())
            list->scrollToSelectedStockAnimated(false);
    }
    if (picker)
        picker->setChosenStock(nullptr);
    // A local copy, because the member is cleared at the end of this method while the host is
    // still needed for the dismissal.
    auto host = backSideNavigationController_;
    std::weak_ptr<StocksMainController> weakSelf =
        std::static_pointer_cast<StocksMainController>(shared_from_this());
    auto presented = host ? host->presentedViewController() : nullptr;
    if (host && presented && presented->presentingViewController() == host) {
        // Something presented on top of the edit side goes first, without animation; the edit side
        // follows in the completion, with the animation the caller asked for.
        host->dismissViewControllerAnimated(false, [weakSelf, animated] {
            if (auto self = weakSelf.lock())
                self->dismissEditViewAnimated(animated);
        });
    } else {
        dismissEditViewAnimated(animated);
    }
    // Dropped even if the dismissal is still running, so the next flip builds a new back side.
    backSideNavigationController_ = nullptr;
    backSideViewController_ = nullptr;
}

void StocksMainController::showStockPickerAnimated(bool animated) {
    // The back side already up only needs the picker.
    if (showingBackside_ && backSideViewController_) {
        backSideViewController_->showStockPickerAnimated(animated);
        return;
    }
    // Sets the same state as setShowingBackside(true), but goes to showBacksideAnimated() directly
    // in order to pass the picker request along.
    showingBackside_ = true;
    if (auto list = frontSide_->listView())
        list->setScrollsToTop(false);
    showBacksideAnimated(animated, true);
}

void StocksMainController::showBacksideAnimated(bool animated, bool showPicker) {
    auto host = backsideNavigationController();
    auto screen = ui::Screen::main();
    if (screen->fixedCoordinateSpaceBounds().height() == 736 ||
        screen->device().idiom == ui::UserInterfaceIdiom::Pad)
        host->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    std::weak_ptr<StocksMainController> weakSelf =
        std::static_pointer_cast<StocksMainController>(shared_from_this());
    // The picker waits for the completion, when its host has been presented. The back side is
    // checked again there because a flip back in the meantime clears it.
    presentViewController(host, animated, [weakSelf, animated, showPicker] {
        base::NotificationCenter::defaultCenter().post(kFlipTestNotification);
        auto self = weakSelf.lock();
        if (self && showPicker && self->backSideViewController_)
            self->backSideViewController_->showStockPickerAnimated(animated);
    });
}

void StocksMainController::backSideDone() {
    // A tap that comes too early is dropped, not remembered.
    if (backSideViewController_ && backSideViewController_->isShowing())
        setShowingBackside(false);
}

void StocksMainController::dismissEditViewAnimated(bool animated) {
    std::weak_ptr<StocksMainController> weakSelf =
        std::static_pointer_cast<StocksMainController>(shared_from_this());
    // The follow-up work waits until the edit side is gone, and is skipped if the controller no
    // longer exists.
    dismissViewControllerAnimated(animated, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (auto list = self->frontSide_->listView())
            list->flashScrollIndicators();
        // Saved before the notification goes out, so that a process reacting to it can find the
        // new list.
        StockManager::sharedManager().saveListChanges();
        base::CrossProcessNotification::post(kDefaultChangedNotification);
        // Stale quotes are enough to start an update even when no request was held back. The flag
        // is cleared before the update starts, so a request held back later is not lost.
        if (self->updateStocksOnFlipToFront_ || self->isAnyStockStale()) {
            self->updateStocksOnFlipToFront_ = false;
            self->updateStockData();
            self->startStockUpdateTimer();
        }
        if (self->updateChartOnFlipToFront_) {
            self->updateChartOnFlipToFront_ = false;
            if (auto chart = self->frontSide_->chartView())
                chart->reloadData();
        }
        // Posted last, after the held-back refreshes have been started; the same name is posted
        // when the back side has finished appearing.
        base::NotificationCenter::defaultCenter().post(kFlipTestNotification);
    });
}

void StocksMainController::switchToBackIfNeeded() {
    if (!StockManager::sharedManager().stocksList().empty())
        return;
    std::weak_ptr<StocksMainController> weakSelf =
        std::static_pointer_cast<StocksMainController>(shared_from_this());
    base::DispatchQueue::main()->asyncAfter(kSwitchToBackDelay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->switchToBack();
    });
}

// The existence of the host is not proof that it is on screen, since backsideView() can create it
// while the front is showing. Hence the further tests of the flag and of a presenting controller.
void StocksMainController::presentDialog(const std::shared_ptr<ui::ViewController>& dialog) {
    // Over the back side when it is up, so the dialog is not refused.
    if (backSideNavigationController_ && showingBackside_ &&
        backSideNavigationController_->presentingViewController())
        backSideNavigationController_->presentViewController(dialog, true);
    else
        presentViewController(dialog, true);
}

// --- Orientation and status bar -----------------------------------------------------------

bool StocksMainController::shouldSupportOrientationsFromPresentedViewController(
    const std::shared_ptr<ui::ViewController>& controller) {
    // False for null, which lets the caller use the pointer without its own check. Alerts are left
    // out so that their mask does not narrow the app's orientations.
    return controller && !std::dynamic_pointer_cast<ui::AlertController>(controller);
}

// Masks are intersected, so an orientation survives only if the base class, the children and a
// counted presented controller allow it. For example, portrait plus landscape combined with
// portrait alone leaves portrait.
ui::InterfaceOrientationMask StocksMainController::supportedInterfaceOrientations() const {
    ui::InterfaceOrientationMask mask = StocksController::supportedInterfaceOrientations();
    for (const auto& child : childViewControllers())
        mask &= child->supportedInterfaceOrientations();
    auto presented = presentedViewController();
    if (shouldSupportOrientationsFromPresentedViewController(presented))
        mask &= presented->supportedInterfaceOrientations();
    return mask;
}

bool StocksMainController::shouldAutorotate() const {
    return frontSide_->shouldAutorotate();
}

void StocksMainController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    StocksController::viewWillTransitionToSize(size, coordinator);
    if (showingBackside_ && coordinator) {
        std::weak_ptr<StocksMainController> weakSelf =
            std::static_pointer_cast<StocksMainController>(shared_from_this());
        // The first argument is null because nothing is animated alongside; the back side is told
        // once the transition has ended, if it still exists by then.
        coordinator->animateAlongsideTransition(nullptr, [weakSelf](ui::TransitionCoordinator&) {
            auto self = weakSelf.lock();
            if (self && self->backSideViewController_)
                self->backSideViewController_->didRotate();
        });
    }
    // Uses the size being moved to, as the screen's bounds may still be the old ones. The strips
    // are null until loadView() has run.
    bool landscape = size.width > size.height;
    if (blurView_)
        blurView_->setHidden(landscape);
    if (bottomSafeAreaView_)
        bottomSafeAreaView_->setHidden(landscape);
}

// Ignored while the front side animates a rotation.
void StocksMainController::handleStatusBarHeightChange(const base::Notification& notification) {
    if (frontSide_->isAnimatingRotation())
        return;
    // Stays 0 when the notification carries no duration, so the new layout then applies without a
    // visible animation.
    double duration = 0;
    if (const double* value =
            notification.userInfoValue<double>(ui::Application::StatusBarHeightChangeDurationKey))
        duration = *value;
    auto front = frontSide_;
    auto backside = backsideView();
    ui::View::animate(duration, [front, backside] {
        front->viewDidLayoutSubviews();
        backside->setNeedsLayout();
        // Forces the layout inside the animation block. With setNeedsLayout() alone it would
        // happen in a later pass, and the frame changes would not be animated.
        backside->layoutIfNeeded();
    });
}

void recursivelyRemoveAnimations(ui::View& view) {
    view.removeAllAnimations();
    for (const auto& subview : view.subviews())
        recursivelyRemoveAnimations(*subview);
}
