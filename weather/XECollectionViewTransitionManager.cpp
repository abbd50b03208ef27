/*
 * Runs one change between cards and pages at a time, from a pinch or from an animation. The caller
 * sets controllers, pivot, type and mode first; the navigation transition then enters through
 * startInteractiveTransition or animateTransition, and both call prepareTransition to choose
 * layouts and start the collection view's change. Progress from either source goes through
 * setTransitionProgress, and endTransition finishes or cancels. The collection view's completion
 * then calls cleanUpTransition, which undoes the borrowed state and resets the mode. A non-null
 * transitionLayout_ marks a running change and blocks a second one.
 */
#include "XECollectionViewTransitionManager.h"

#include <algorithm>

#include "XECardCollectionViewController.h"
#include "XECollectionViewTransitionDelegate.h"
#include "XECollectionViewTransitionLayout.h"
#include "XEPageCollectionViewController.h"
#include "XEPagedFlowLayout.h"
#include "XEReorderableCardLayout.h"
#include "XETransitionCardLayout.h"
#include "XEWeatherCollectionFooterViewCell.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/Make.h"
#include "base/Value.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/gestures/PinchGestureRecognizer.h"
#include "ui/lists/CollectionView.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherPreferences.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"

XECollectionViewTransitionManager::XECollectionViewTransitionManager() = default;

// Separate from the constructor because shared_from_this needs an owning shared_ptr to exist
// already. It has to run before a transition or a cell configuration, since both use
// transitionCardLayout_ without a null check.
void XECollectionViewTransitionManager::didCreate() {
    transitionCardLayout_ = base::make<XETransitionCardLayout>();
    transitionCardLayout_->setLayoutDelegate(
        std::static_pointer_cast<XECardLayoutDelegate>(shared_from_this()));
}

XECollectionViewTransitionManager::~XECollectionViewTransitionManager() {
    // A manager destroyed in mid-transition still owes the application one end call; without it
    // the application would go on ignoring interaction events.
    if (ignoringInteraction_)
        if (auto app = ui::Application::shared())
            app->endIgnoringInteractionEvents();
}

void XECollectionViewTransitionManager::setCollectionView(
    std::shared_ptr<ui::CollectionView> view) {
    // Setting the same view again keeps the present recognizer, and with it a pinch that may be
    // under way.
    if (view == collectionView_)
        return;
    // The old recognizer has to leave the old view before the member is overwritten, as afterwards
    // nothing here refers to that view.
    if (pinchRecognizer_ && collectionView_)
        collectionView_->removeGestureRecognizer(pinchRecognizer_);
    collectionView_ = std::move(view);
    if (!collectionView_)
        return;
    pinchRecognizer_ = makePinchRecognizer();
    collectionView_->addGestureRecognizer(pinchRecognizer_);
}

std::shared_ptr<ui::PinchGestureRecognizer>
XECollectionViewTransitionManager::makePinchRecognizer() {
    // The manager owns the recognizer, so a strong capture in its handler would form a cycle and
    // neither would be freed.
    std::weak_ptr<XECollectionViewTransitionManager> weak = weak_from_this();
    return base::make<ui::PinchGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto me = weak.lock())
            me->handlePinch(g);
    });
}

void XECollectionViewTransitionManager::setPageController(
    std::shared_ptr<XEPageCollectionViewController> c) {
    // The recognizer is asked for its own view, so it comes off the right one even when the
    // controller is being replaced.
    if (pagePinchRecognizer_)
        if (auto view = pagePinchRecognizer_->view())
            view->removeGestureRecognizer(pagePinchRecognizer_);
    pagePinchRecognizer_.reset();
    pageController_ = std::move(c);
    // A second recognizer is needed only when the page has a collection view of its own; a shared
    // one already carries pinchRecognizer_. The comparison is made here and not repeated by
    // setCollectionView, so the collection view should be set first.
    if (pageController_ && pageController_->isViewLoaded() && !pageSharesCollectionView()) {
        pagePinchRecognizer_ = makePinchRecognizer();
        pageController_->view()->addGestureRecognizer(pagePinchRecognizer_);
    }
}

bool XECollectionViewTransitionManager::pageSharesCollectionView() const {
    // Also false when there is no page controller or its view is not loaded, so a negative answer
    // does not prove that the page has a view of its own.
    return pageController_ && pageController_->isViewLoaded() &&
           pageController_->collectionView() == collectionView_;
}

std::shared_ptr<ui::CollectionView> XECollectionViewTransitionManager::collectionViewForLayout(
    XECardLayout&) {
    return collectionView_;
}

std::shared_ptr<ui::ViewController> XECollectionViewTransitionManager::destinationController()
    const {
    // The navigation transition's own destination takes precedence. Without it the mode decides,
    // and a mode of none falls through to the card controller, so callers must ask before the mode
    // is reset.
    if (transitionContext_)
        if (auto to = transitionContext_->viewControllerForKey(
                ui::TransitionContextViewControllerKey::To))
            return to;
    if (transitionMode_ == XETransitionModeCardsToPages)
        return pageController_;
    return cardController_;
}

// Interaction events stop between the end of a transition and its clean-up
// (and for animated transitions from the start); one count per transition.
namespace {

void setIgnoring(bool& ignoring, bool ignore) {
    auto app = ui::Application::shared();
    // Acting only on a change keeps begin and end calls paired: asking twice to ignore makes one
    // begin call. Without an application the flag stays as it was, so no end call is owed.
    if (!app || ignoring == ignore)
        return;
    ignoring = ignore;
    ignore ? app->beginIgnoringInteractionEvents() : app->endIgnoringInteractionEvents();
}

}  // namespace

// --- Preparing -------------------------------------------------------------------------------

bool XECollectionViewTransitionManager::prepareTransition() {
    // Refuses without a mode, while another change is running, or when a controller or the
    // collection view is missing. At this point nothing has been altered yet.
    if (transitionMode_ == XETransitionModeNone || transitionLayout_ || !pageController_ ||
        !cardController_ || !collectionView_)
        return false;
    if (auto destination = destinationController()) {
        auto view = destination->view();
        // The colour is kept so that cleanUpTransition can put it back; the destination stays
        // clear while the cards move.
        savedEndViewControllerBackgroundColor_ = view->backgroundColor();
        view->setBackgroundColor(gfx::Color::clear());
    }
    auto self =
        std::static_pointer_cast<XECollectionViewCellTransitionDelegate>(shared_from_this());
    pageController_->setTransitionDelegate(self);
    cardController_->setTransitionDelegate(self);
    if (auto nav = cardController_->navigationController())
        cardController_->view()->setFrame(nav->view()->bounds());

    std::optional<ui::IndexPath> pivot;
    // XENotFound becomes an empty optional, so that the sentinel never reaches a layout as an item
    // number.
    if (pivotCityIndex_ != XENotFound)
        pivot = ui::IndexPath::forItem(pivotCityIndex_, 0);
    // Cell configuration reads the pivot from this layout, not from pivotCityIndex_, so it must be
    // in place before the change starts asking for cells.
    transitionCardLayout_->setPivotIndexPath(pivot);
    if (auto pageLayout =
            std::dynamic_pointer_cast<XEPagedFlowLayout>(pageController_->collectionViewLayout()))
        pageLayout->setTargetIndexPath(pivot);

    // Both ends of the interpolation get the same footer size, so the footer does not change size
    // on the way.
    gfx::Size footer{collectionView_->bounds().size.width,
                     XEWeatherCollectionFooterViewCell::preferredHeight()};
    auto& cardLayout = cardController_->cardLayout();
    transitionCardLayout_->setFooterReferenceSize(footer);
    cardLayout->setFooterReferenceSize(footer);

    std::shared_ptr<ui::CollectionViewLayout> target;
    if (transitionMode_ == XETransitionModeCardsToPages) {
        preparePageForTransitionFromOverview();
        // The page's appearance may already have put its layout in charge;
        // the change runs from the cards.
        if (collectionView_->collectionViewLayout() != cardLayout)
            collectionView_->setCollectionViewLayout(cardLayout, false);
        // Layout has to settle before the offset is read, because installing the card layout may
        // have moved the content.
        collectionView_->layoutIfNeeded();
        transitionStartOffset_ = collectionView_->contentOffset().y;
        // The change ends with the pivot card's top at the top of the view, or at zero without a
        // pivot.
        transitionEndOffset_ = pivot ? cardLayout->frameForItem(pivot->item()).minY() : 0;
        // The target is the page-tall card layout, not the paged layout; cleanUpTransition
        // installs the latter afterwards if the view is shared.
        target = transitionCardLayout_;
    } else {
        prepareOverviewForTransitionFromPage();
        // Pivot, invalidation and preparation come in this order so that the frame and resting
        // offset read below already reflect the new pivot.
        cardLayout->setPivotIndexPath(pivot);
        cardLayout->invalidateLayout();
        cardLayout->prepareIfNeeded();
        transitionStartOffset_ = pivot ? cardLayout->frameForItem(pivot->item()).minY() : 0;
        // Proposing the origin asks the card layout where it would come to rest, which is where
        // the list will stand once the change completes.
        transitionEndOffset_ = cardLayout->targetContentOffsetForProposedContentOffset({0, 0}).y;
        // The change must start from page-tall cards, so the view is switched to them without
        // animation before it heads for the card layout.
        collectionView_->setCollectionViewLayout(transitionCardLayout_, false);
        target = cardLayout;
    }

    std::weak_ptr<XECollectionViewTransitionManager> weak = weak_from_this();
    // The mode is captured by value because the completion needs the one this change began with,
    // whatever the member holds by then.
    uint64_t mode = transitionMode_;
    auto layout = collectionView_->startInteractiveTransitionToCollectionViewLayout(
        target, [weak, mode](bool completed, bool) {
            auto me = weak.lock();
            if (!me)
                return;
            // 1 means the card list is showing at the end and 0 a page. Pages to cards gives 1 if
            // completed and 0 if cancelled; cards to pages gives the reverse.
            int64_t endMode =
                mode == XETransitionModePagesToCards ? (completed ? 1 : 0) : (completed ? 0 : 1);
            me->cleanUpTransition(completed, endMode);
        });
    transitionLayout_ = std::dynamic_pointer_cast<XECollectionViewTransitionLayout>(layout);
    if (!transitionLayout_) {
        // Not ours: the transition cannot show the pivot; let it finish plainly.
        collectionView_->finishInteractiveTransition();
        return false;
    }
    transitionLayout_->setTransitionMode(mode);
    transitionLayout_->setPivotIndexPath(pivot);
    if (!pageSharesCollectionView() && mode == XETransitionModePagesToCards) {
        // The cards animate in the list's view; the page's own view waits out of sight.
        if (auto parent = collectionView_->superview())
            parent->bringSubviewToFront(collectionView_);
        // The view itself is remembered, so cleanUpTransition can show it again even if the page
        // controller has been replaced meanwhile.
        hiddenPageView_ = pageController_->view();
        hiddenPageView_->setHidden(true);
    }
    if (auto destination =
            std::dynamic_pointer_cast<XEAbstractCollectionViewController>(destinationController()))
        destination->orderSubviews();
    // Applies the starting state to chrome, layout and context. It has to follow the assignment of
    // transitionLayout_, or the layout would be skipped.
    setTransitionProgress(0);
    return true;
}

void XECollectionViewTransitionManager::preparePageForTransitionFromOverview() {
    // The pivot is a plain item index used in both controllers, so their city lists must match.
    // The side being left supplies the list, and equal lists avoid a reload.
    if (pageController_->cities() != cardController_->cities()) {
        pageController_->setCities(cardController_->cities());
        pageController_->reloadData();
    }
}

void XECollectionViewTransitionManager::prepareOverviewForTransitionFromPage() {
    // The mirror case: here the pages supply the cities.
    if (cardController_->cities() != pageController_->cities()) {
        cardController_->setCities(pageController_->cities());
        cardController_->reloadData();
    }
}

// --- Progress and ending ---------------------------------------------------------------------

void XECollectionViewTransitionManager::setTransitionProgress(double progress) {
    // Each receiver is optional: the chrome can be updated without a running layout, and the
    // context exists only for a navigation transition.
    if (pageController_)
        pageController_->setChromeAlphaWithProgress(progress, transitionMode_);
    if (transitionLayout_) {
        transitionLayout_->setTransitionProgress(progress);
        transitionLayout_->invalidateLayout();
    }
    if (transitionContext_)
        transitionContext_->updateInteractiveTransition(progress);
}

void XECollectionViewTransitionManager::animationDidUpdateProgress(XEAnimation&, double progress) {
    setTransitionProgress(progress);
}

void XECollectionViewTransitionManager::endTransition(bool finish, bool immediately) {
    // Makes a second call harmless after clean-up, and lets a pinch that never started a change
    // end quietly.
    if (!transitionLayout_)
        return;
    // Stays on until cleanUpTransition turns it off, so no new touch arrives while the final
    // animation runs.
    setIgnoring(ignoringInteraction_, true);
    if (immediately && pageController_)
        pageController_->setChromeAlphaWithProgress(finish ? 1 : 0, transitionMode_);
    // Local copies, because finishing or cancelling may run cleanUpTransition before it returns,
    // and that clears the context and the mode still needed below.
    auto view = collectionView_;
    auto context = transitionContext_;
    uint64_t mode = transitionMode_;
    auto page = pageController_;
    auto end = [&] {
        if (finish) {
            // The context hears the outcome before the collection view does, since the view's
            // completion leads to completeTransition on that same context.
            if (context)
                context->finishInteractiveTransition();
            view->finishInteractiveTransition();
        } else {
            if (context)
                context->cancelInteractiveTransition();
            view->cancelInteractiveTransition();
        }
    };
    if (immediately) {
        // Without the collection view's own final animation.
        bool enabled = ui::View::areAnimationsEnabled();
        ui::View::setAnimationsEnabled(false);
        end();
        ui::View::setAnimationsEnabled(enabled);
    } else {
        end();
    }
    // The immediate path set the chrome above; here it fades to its final value over a quarter of
    // a second alongside the view's own animation.
    if (!immediately && page)
        ui::View::animate(
            0.25, [page, finish, mode] { page->setChromeAlphaWithProgress(finish ? 1 : 0, mode); });
}

void XECollectionViewTransitionManager::cleanUpTransition(bool completed, int64_t endMode) {
    // Must come first: destinationController depends on the context and mode, which are both
    // cleared further down.
    if (auto destination = destinationController())
        destination->view()->setBackgroundColor(savedEndViewControllerBackgroundColor_);
    bool endsOnPages = (transitionMode_ == XETransitionModePagesToCards && !completed) ||
                       (transitionMode_ == XETransitionModeCardsToPages && completed);
    if (auto page = std::move(hiddenPageView_))
        page->setHidden(false);
    // With separate views, the list's view returns to the card layout whichever side won. With a
    // shared view, a fresh page layout is installed only if pages won; otherwise the layout stays
    // as the change left it.
    if (!pageSharesCollectionView() && collectionView_ && cardController_) {
        // The page shows in its own view: the list's view goes back to the cards.
        collectionView_->setCollectionViewLayout(cardController_->cardLayout(), false);
        if (endsOnPages && pageController_)
            if (auto layout = pageController_->pageLayout())
                layout->setItemSize(pageController_->collectionView()->bounds().size);
    } else if (endsOnPages && collectionView_) {
        auto layout = XEPageCollectionViewController::setupNewPageLayout();
        // An item as large as the view makes one city fill one page.
        layout->setItemSize(collectionView_->bounds().size);
        collectionView_->setCollectionViewLayout(layout, false);
    }
    // From here on, controllers asking for the mode are told that no transition is running.
    transitionMode_ = XETransitionModeNone;
    // Read before the pivots are cleared below. The range check covers a city list that became
    // shorter during the change.
    auto pivot = transitionCardLayout_->pivotIndexPath();
    if (pivot && endMode == 0 && pageController_ &&
        pivot->item() < static_cast<int64_t>(pageController_->cities().size()))
        pageController_->setActiveCity(
            pageController_->cities()[static_cast<size_t>(pivot->item())]);
    // The pivot cell gives up the page's extra views in either outcome, but the condition view
    // goes back only if a page is showing. Setting the same city again then fixes the cell in its
    // final mode.
    if (auto cell = std::move(pivotCell_)) {
        pivotCell_.reset();
        if (pageController_) {
            pageController_->removeExtraViewsFromCell(*cell);
            if (endMode == 0)
                pageController_->putBackConditionViewFromCell(*cell);
        }
        cell->setCityAndMode(cell->city(),
                             endMode == 1 ? XEWeatherCityViewModeCard : XEWeatherCityViewModePage);
    }
    if (cardController_)
        cardController_->cardLayout()->setPivotIndexPath(std::nullopt);
    transitionCardLayout_->setPivotIndexPath(std::nullopt);
    if (pageController_)
        if (auto pageLayout = std::dynamic_pointer_cast<XEPagedFlowLayout>(
                pageController_->collectionViewLayout()))
            pageLayout->setTargetIndexPath(std::nullopt);
    pivotCityIndex_ = XENotFound;
    transitionType_ = XETransitionTypeImmediate;
    // The member is emptied before the call, so code run by completeTransition cannot reach the
    // finished context through this manager.
    if (auto context = std::move(transitionContext_))
        context->completeTransition(completed);
    if (pageController_) {
        pageController_->orderSubviews();
        // Undoes the zero alpha set when the pivot cell was configured; if the cards won, the
        // background stays invisible.
        if (auto background = pageController_->conditionBackgroundView())
            background->setAlpha(endMode == 1 ? 0 : 1);
    }
    // Stores true when the card list is showing, so a cancelled change records the side it
    // returned to.
    weather::WeatherPreferences::sharedPreferences()->writeDefaultValue(
        base::Value(endMode == 1), weather::kShowingCardListKey);
    // Reports a scroll by hand, so the delegate's scroll handling runs once against the final
    // layout.
    if (collectionView_)
        if (auto d = collectionView_->delegate())
            d->scrollViewDidScroll(*collectionView_);
    // Moving a std::function out leaves it unspecified, hence the explicit null. Clearing before
    // the call also keeps a new completion set from inside this one.
    if (auto completion = std::move(transitionCompletion_)) {
        transitionCompletion_ = nullptr;
        completion();
    }
    setIgnoring(ignoringInteraction_, false);
    // Dropped last: while the completion above runs, the layout is still set and prepareTransition
    // would refuse to start another change.
    transitionLayout_.reset();
}

void XECollectionViewTransitionManager::navigationDidShowWithoutTransition() {
    // A running change is left to cleanUpTransition. This handles the case where a mode was set
    // but no layout was started.
    if (transitionLayout_ || transitionMode_ == XETransitionModeNone)
        return;
    transitionMode_ = XETransitionModeNone;
    pivotCityIndex_ = XENotFound;
    transitionType_ = XETransitionTypeImmediate;
    // Cleared before the call for the same reason as in cleanUpTransition: the callback may set
    // the next one.
    if (auto completion = std::move(transitionCompletion_)) {
        transitionCompletion_ = nullptr;
        completion();
    }
}

// --- Pinch, animation and interaction ------------------------------------------------------------

void XECollectionViewTransitionManager::handlePinch(ui::GestureRecognizer& recognizer) {
    // The cast is unchecked, so callers of this public method must pass a pinch recognizer, as
    // makePinchRecognizer does.
    auto& pinch = static_cast<ui::PinchGestureRecognizer&>(recognizer);
    if (!collectionView_)
        return;
    // The page's recognizer sits on the controller's view, which need not be a collection view.
    // The index is then XENotFound and the delegate decides what to do with it.
    auto pinched = std::dynamic_pointer_cast<ui::CollectionView>(recognizer.view());
    switch (recognizer.state()) {
        case ui::GestureRecognizer::State::Began: {
            auto indexPath =
                pinched ? pinched->indexPathForItemAtPoint(recognizer.locationInView(pinched.get()))
                        : std::nullopt;
            int64_t index = indexPath ? indexPath->item() : XENotFound;
            auto d = delegate();
            if (d && d->collectionViewTransitionManagerCanStartPinchingCityAtIndex(
                         *this, index, pinch.velocity())) {
                // Later scales are measured against this one, so progress starts from zero
                // whatever the scale was at the start.
                initialScale_ = pinch.scale();
            } else {
                // Switching the recognizer off drops the refused pinch, and switching it on again
                // leaves it ready for the next.
                recognizer.setEnabled(false);
                recognizer.setEnabled(true);
            }
            return;
        }
        case ui::GestureRecognizer::State::Changed: {
            // A change may not have started yet when the first movements arrive, and a scale of
            // zero would break the division below.
            if (!transitionLayout_ || pinch.scale() <= 0)
                return;
            // Closing the fingers leads to cards and spreading them leads to pages. From an
            // initial scale of 1, a scale of 0.6 gives progress 0.4 towards cards, and a scale of
            // 2 gives 0.5 towards pages. Moving the wrong way makes the ratio exceed 1; the cap
            // holds progress at 0.
            double r = transitionMode_ == XETransitionModePagesToCards
                           ? pinch.scale() / initialScale_
                           : initialScale_ / pinch.scale();
            if (cardController_)
                cardController_->showKeyLine(false);
            setTransitionProgress(1 - std::min(r, 1.0));
            return;
        }
        case ui::GestureRecognizer::State::Ended:
            // Halfway counts as finished: 0.5 completes the change and 0.49 returns to the start.
            if (transitionLayout_)
                endTransition(transitionLayout_->transitionProgress() >= 0.5, false);
            return;
        case ui::GestureRecognizer::State::Cancelled:
            endTransition(false, false);
            return;
        default:
            return;
    }
}

double XECollectionViewTransitionManager::transitionDuration(const ui::ContextTransitioningPtr&) {
    return kTransitionDuration;
}

void XECollectionViewTransitionManager::startInteractiveTransition(
    const ui::ContextTransitioningPtr& context) {
    // Stored before preparing, because destinationController looks up the destination in it. After
    // this only the pinch moves the progress.
    transitionContext_ = context;
    if (!prepareTransition()) {
        transitionContext_.reset();
        context->completeTransition(!context->transitionWasCancelled());
    }
}

void XECollectionViewTransitionManager::animateTransition(
    const ui::ContextTransitioningPtr& context) {
    transitionContext_ = context;
    if (!prepareTransition()) {
        transitionContext_.reset();
        // Runs the waiting completion and resets the mode, so the failed attempt does not block
        // the next one.
        navigationDidShowWithoutTransition();
        context->completeTransition(!context->transitionWasCancelled());
        return;
    }
    // Even without animation the change goes through endTransition, so the usual clean-up and
    // completion still run.
    if (transitionType_ == XETransitionTypeImmediate) {
        setTransitionProgress(1);
        endTransition(true, true);
        return;
    }
    setIgnoring(ignoringInteraction_, true);
    animation_ = base::make<XEAnimation>(kTransitionDuration);
    // Each step of the animation comes back through animationDidUpdateProgress, the same route to
    // setTransitionProgress that a pinch takes.
    animation_->setDelegate(std::static_pointer_cast<XEAnimationDelegate>(shared_from_this()));
    if (cardController_)
        cardController_->showKeyLine(false);
    // The manager owns the animation and the animation holds this callback, so a strong capture
    // would keep both alive.
    std::weak_ptr<XECollectionViewTransitionManager> weak = weak_from_this();
    animation_->setCompletion([weak](bool) {
        auto me = weak.lock();
        if (!me)
            return;
        me->animation_.reset();
        // Ends the count begun at the start of the animation; endTransition begins another, which
        // cleanUpTransition ends.
        setIgnoring(me->ignoringInteraction_, false);
        // Forces the exact end value, whatever the animation reported last.
        me->setTransitionProgress(1);
        me->endTransition(true, true);
    });
    animation_->start();
}

// --- The cells' questions ----------------------------------------------------------------------

uint64_t XECollectionViewTransitionManager::transitionModeForCollectionViewController(
    XEAbstractCollectionViewController&) {
    return transitionMode_;
}

std::optional<ui::IndexPath>
XECollectionViewTransitionManager::transitionPivotIndexPathForCollectionViewController(
    XEAbstractCollectionViewController&) {
    // Answers as soon as the index is set, whereas cell configuration sees a pivot only once
    // prepareTransition has copied it into the layout.
    if (pivotCityIndex_ == XENotFound)
        return std::nullopt;
    return ui::IndexPath::forItem(pivotCityIndex_, 0);
}

void XECollectionViewTransitionManager::collectionViewControllerConfigureTransitionLayoutForCell(
    XEAbstractCollectionViewController&,
    XEWeatherCollectionViewCell& cell,
    const ui::IndexPath& indexPath) {
    auto pivot = transitionCardLayout_->pivotIndexPath();
    bool isPivot =
        transitionMode_ != XETransitionModeNone && pivot && pivot->item() == indexPath.item();
    if (isPivot) {
        // The first cell configured for the pivot is kept, so that clean-up takes the views back
        // from the cell remembered here.
        if (!pivotCell_)
            pivotCell_ =
                std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell.shared_from_this());
        // A cell can be configured many times during a change; the empty check keeps the page's
        // views from being added twice.
        if (cell.extraViews().empty() && pageController_) {
            pageController_->addExtraViewsToCell(cell, indexPath, transitionMode_);
            if (auto background = pageController_->conditionBackgroundView())
                background->setAlpha(0);
        }
    }
    double o = transitionalParallaxOffsetForCellAtItemIndex(indexPath.item());
    // The invalid value leaves the cell's earlier offset alone. The flag is true only when a pivot
    // exists and is not the first item.
    if (o != XEParallaxOffsetInvalid)
        cell.setParallaxOffset(o, pivot && pivot->item() != 0);
    if (isPivot && transitionLayout_)
        cell.setTransitionProgress(transitionLayout_->transitionProgress());
    cell.setTextTopMargin(transitionCardLayout_->textTopMarginForItemAtIndexPath(indexPath));
}

double XECollectionViewTransitionManager::transitionalParallaxOffsetForCellAtItemIndex(
    int64_t item) {
    if (transitionMode_ != XETransitionModePagesToCards &&
        transitionMode_ != XETransitionModeCardsToPages)
        return XEParallaxOffsetInvalid;
    if (!cardController_)
        return XEParallaxOffsetInvalid;
    gfx::Rect frame = cardController_->cardLayout()->frameForItem(item);
    // Both choices are the scroll position on the card list's side: the end when going to cards,
    // the start when leaving them.
    double offset = transitionMode_ == XETransitionModePagesToCards ? transitionEndOffset_
                                                                    : transitionStartOffset_;
    double parallax = XEWeatherCellParallaxOffset(frame, offset);
    auto pivot = transitionCardLayout_->pivotIndexPath();
    // Other cards keep their card-list parallax for the whole change; only the pivot is blended.
    if (!pivot || pivot->item() != item)
        return parallax;
    double p = transitionLayout_ ? transitionLayout_->transitionProgress() : 0;
    // Parallax is zero on a page. With a card value of 20 and progress 0.25, the pivot gets 5 on
    // the way to cards and 15 on the way to pages.
    double d = transitionMode_ == XETransitionModePagesToCards ? 0 : parallax;
    double e = transitionMode_ == XETransitionModePagesToCards ? parallax : 0;
    return d + (e - d) * p;
}
