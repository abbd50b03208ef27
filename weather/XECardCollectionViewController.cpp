/*
 * Runs the vertical list of city cards: opening a card, swiping to delete, dragging to reorder,
 * previews and a once-a-second clock. Gestures start in recognisers set up in viewDidLoad, and
 * changes to the city list are requested from the delegate. During a drag the card's own views
 * move into a floating placeholder, while the card layout tracks the start slot and the current
 * slot; endDragGesture gives the views back and must run before the reorder counts as finished.
 * Row 0 is fixed while local weather is enabled, so it can't be deleted, dragged or displaced.
 */
#include "XECardCollectionViewController.h"

#include <algorithm>
#include <cmath>

#include "XECardCollectionViewControllerDelegate.h"
#include "XEDeleteConfirmationButton.h"
#include "XEPageCollectionViewController.h"
#include "XEPlaceholderCell.h"
#include "XEReorderableCardLayout.h"
#include "XETouchButton.h"
#include "XEWeatherCityView.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SelfReference.h"
#include "base/Timer.h"
#include "ui/app/Application.h"
#include "ui/controllers/PreviewingContext.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/Control.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherLog.h"
#include "weather/WeatherPreferences.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"

namespace {

// A pan that begins only along one axis: the delete swipe is sideways, the
// gesture that dismisses a shown delete button is up or down.
class AxisPanGestureRecognizer : public ui::PanGestureRecognizer {
  public:
    // True keeps the pan to sideways movement, false to up and down.
    AxisPanGestureRecognizer(bool horizontal, Action action)
        : ui::PanGestureRecognizer(std::move(action)), horizontal_(horizontal) {}

  protected:
    // Both comparisons are strict, so a pan begins only when its axis clearly leads: {12, 5}
    // starts the sideways one, {5, 12} the upright one, and {6, 6} neither. The output flag is set
    // exactly when the pan is refused.
    bool canBeginWithTranslation(gfx::Point translation, bool& final) const override {
        bool along = horizontal_ ? std::abs(translation.x) > std::abs(translation.y)
                                 : std::abs(translation.y) > std::abs(translation.x);
        final = !along;
        return along;
    }

  private:
    bool horizontal_;
};

// Makes a recogniser that has begun, or may, give up.
void failRecognizer(ui::GestureRecognizer& recognizer) {
    // Switching it off ends the current gesture; switching it on again at once keeps it available
    // for the next touch.
    recognizer.setEnabled(false);
    recognizer.setEnabled(true);
}

constexpr double kDragAnimationDuration = 0.2;
// Height of the floating card's centre above the finger. In a list 320 wide with the finger at y
// 200, the centre goes to (160, 186); x stays in the middle, so the card moves only up and down.
constexpr double kDragLift = 14;

}  // namespace

XECardCollectionViewController::XECardCollectionViewController()
    : XEAbstractCollectionViewController(base::make<XEReorderableCardLayout>()) {
    // The base constructor took the layout as a plain collection layout. This is the same object,
    // kept under its own type for the reorder and delete calls.
    cardLayout_ = std::dynamic_pointer_cast<XEReorderableCardLayout>(collectionViewLayout());
}

// Both timers are invalidated and the observer removed, so none of them goes on firing for a
// controller that no longer exists.
XECardCollectionViewController::~XECardCollectionViewController() {
    endClockUpdates();
    stopAutoscroll();
    if (resignActiveObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(resignActiveObserver_);
}

bool XECardCollectionViewController::isReordering() const {
    return cardLayout_ && cardLayout_->isReordering();
}

std::shared_ptr<XEWeatherCollectionFooterViewCell> XECardCollectionViewController::footer() const {
    return footerCell();
}

// The rule that pins the first row. Deleting, picking up and dropping all ask here, and the
// preference is read on each call, so a change takes effect at once.
bool XECardCollectionViewController::isLocalWeatherRow(int64_t row) const {
    return row == 0 && weather::WeatherPreferences::sharedPreferences()->isLocalWeatherEnabled();
}

// --- View ----------------------------------------------------------------------------------

void XECardCollectionViewController::configureCollectionView() {
    // Done here and not in the constructor because shared_from_this needs an existing shared
    // owner.
    cardLayout_->setLayoutDelegate(
        std::dynamic_pointer_cast<XECardLayoutDelegate>(shared_from_this()));
    XEAbstractCollectionViewController::configureCollectionView();
    auto view = collectionView();
    // The base has just made the background clear, so this has to come after its call.
    view->setBackgroundColor(gfx::Color::black());
    view->setAlwaysBounceHorizontal(false);
    view->setAlwaysBounceVertical(true);
    view->setPagingEnabled(false);
    // The first card runs under the status bar; it keeps its text clear itself.
    view->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    // The base dequeues the footer under this same identifier; the two must stay equal.
    view->registerSupplementaryViewClass<XEWeatherCollectionFooterViewCell>(
        ui::CollectionElementKindSectionFooter, kFooterIdentifier);
    beginClockUpdates();
}

void XECardCollectionViewController::viewDidLoad() {
    XEAbstractCollectionViewController::viewDidLoad();
    auto view = this->view();
    auto self = base::sharedFrom(this);
    // The controller owns the recognisers and they own their actions. A strong reference in an
    // action would close a cycle and keep the controller alive.
    std::weak_ptr<XECardCollectionViewController> weak = self;
    // Wraps a member function as a gesture action that does nothing once the controller is gone.
    auto action = [weak](void (XECardCollectionViewController::*method)(ui::GestureRecognizer&)) {
        return [weak, method](ui::GestureRecognizer& g) {
            if (auto me = weak.lock())
                ((*me).*method)(g);
        };
    };

    tapRecognizer_ = base::make<ui::TapGestureRecognizer>(
        action(&XECardCollectionViewController::tappedOverviewCell));
    // As the delegate, the controller filters touches in gestureRecognizerShouldReceiveTouch; the
    // swipe and the long press below go through the same filter.
    tapRecognizer_->setDelegate(self);
    view->addGestureRecognizer(tapRecognizer_);
    deleteSwipeRecognizer_ = base::make<AxisPanGestureRecognizer>(
        true, action(&XECardCollectionViewController::deleteSwiping));
    deleteSwipeRecognizer_->setDelegate(self);
    view->addGestureRecognizer(deleteSwipeRecognizer_);
    longPressRecognizer_ = base::make<ui::LongPressGestureRecognizer>(
        action(&XECardCollectionViewController::longTapped));
    longPressRecognizer_->setDelegate(self);
    view->addGestureRecognizer(longPressRecognizer_);

    previewing_ = registerForPreviewing(self, view);

    double top = ui::Application::shared()->statusBarFrame().size.height;
    // A half-point line at the lower edge of the status bar. It starts invisible, and
    // updateKeyLine moves and fades it as the list scrolls.
    multiCityKeyLine_ = base::make<ui::View>();
    multiCityKeyLine_->setFrame({0, top, view->bounds().size.width, 0.5});
    multiCityKeyLine_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                           ui::ViewAutoresizingFlexibleBottomMargin);
    multiCityKeyLine_->setBackgroundColor(gfx::Color::white().withAlpha(0.33));
    multiCityKeyLine_->setUserInteractionEnabled(false);
    multiCityKeyLine_->setAlpha(0);
    view->addSubview(multiCityKeyLine_);
    // The base ordered the subviews before the shadow and the line existed, so the order is set
    // again now.
    orderSubviews();

    // Losing the active state in the middle of a drag would leave the card floating, so
    // screenLocked finishes the drag at once.
    resignActiveObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::WillResignActiveNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            if (auto me = weak.lock())
                me->screenLocked();
        });
    updateCollectionViewInsets();
}

void XECardCollectionViewController::viewWillLayoutSubviews() {
    XEAbstractCollectionViewController::viewWillLayoutSubviews();
    // The footer spans the view, so its size is given again at each layout pass to follow the
    // width.
    cardLayout_->setFooterReferenceSize(
        {view()->bounds().size.width, XEWeatherCollectionFooterViewCell::preferredHeight()});
}

void XECardCollectionViewController::viewWillDisappear(bool animated) {
    XEAbstractCollectionViewController::viewWillDisappear(animated);
    endClockUpdates();
}

// Each call puts its view on top, so the last one wins: the shadow is lowest, then the key line,
// and a dragged card lies above both. Changing the order of the calls changes what covers what.
void XECardCollectionViewController::orderSubviews() {
    XEAbstractCollectionViewController::orderSubviews();
    if (!isViewLoaded())
        return;
    auto view = this->view();
    if (statusBarShadow())
        view->bringSubviewToFront(statusBarShadow());
    if (multiCityKeyLine_)
        view->bringSubviewToFront(multiCityKeyLine_);
    if (draggedView_)
        view->bringSubviewToFront(draggedView_);
}

void XECardCollectionViewController::updateCollectionViewInsets() {
    if (!isViewLoaded())
        return;
    // With cities the first card reaches under the status bar and needs no inset. An empty list
    // has no such card, so its content starts below the bar.
    double top = cities().empty() ? ui::Application::shared()->statusBarFrame().size.height : 0;
    collectionView()->setContentInset({top, 0, 0, 0});
}

void XECardCollectionViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    XEAbstractCollectionViewController::viewWillTransitionToSize(size, coordinator);
    auto window = view()->window();
    // The base call above has already registered its own steps. Nothing more is needed without a
    // coordinator or when the window already has the new size.
    if (!coordinator || (window && window->bounds().size == size))
        return;
    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
    coordinator->animateAlongsideTransition(
        [weak, size](ui::TransitionCoordinator&) {
            auto me = weak.lock();
            if (!me)
                return;
            // Built from the target size, because the view's own bounds may not have reached it
            // yet.
            XEWeatherCityViewLayoutOptions options(size, me->traitCollection());
            for (const auto& cell : me->collectionView()->visibleCells()) {
                if (auto card = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell))
                    card->animateTransitionToSize(size, options);
            }
            // The order matters: the layout is dropped, then rebuilt inside the animation so the
            // cards move with it, and only then are the offsets worked out from the new frames.
            // The direct scroll call is needed because the base's size-change flag holds back the
            // offsets during cell set-up.
            me->cardLayout_->invalidateLayout();
            me->collectionView()->layoutIfNeeded();
            me->scrollViewDidScroll(*me->collectionView());
            me->updateCollectionViewInsets();
        },
        [weak](ui::TransitionCoordinator&) {
            auto me = weak.lock();
            if (!me)
                return;
            // The stacking test reads the loaded view's width, so it is repeated once the change
            // is over. The layout gets the answer before it is invalidated and so measures with
            // the new value.
            me->shouldStackCityInCell_ = me->shouldStackViewInCardLayout();
            me->cardLayout_->setShouldStackCityView(me->shouldStackCityInCell_);
            me->cardLayout_->setFooterReferenceSize(
                {me->view()->bounds().size.width,
                 XEWeatherCollectionFooterViewCell::preferredHeight()});
            me->cardLayout_->invalidateLayout();
        });
}

// --- Cities and cells ------------------------------------------------------------------------

void XECardCollectionViewController::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    // Compared before the base replaces the list; afterwards both counts would be equal and the
    // add button would not be updated.
    bool countChanged = cities.size() != this->cities().size();
    XEAbstractCollectionViewController::setCities(cities);
    if (countChanged)
        updateAddButtonState();
    // The layout needs the same answer as the cells, since it sizes the cards that the cells fill.
    shouldStackCityInCell_ = shouldStackViewInCardLayout();
    cardLayout_->setShouldStackCityView(shouldStackCityInCell_);
    updateCollectionViewInsets();
}

void XECardCollectionViewController::updateAddButtonState() {
    // The button works below the limit and is disabled on reaching it. Without a footer nothing
    // happens; viewForSupplementaryElementOfKind calls this again when one is made.
    if (auto f = footer())
        f->addButton()->setEnabled(static_cast<int64_t>(cities().size()) <
                                   weather::kMaximumCityCount);
}

// Chooses how each card draws. Outside a transition all are cards. If row 2 is the pivot from
// cards to pages, row 2 gets the card-to-page mode and the others stay cards; on the way back row
// 2 gets page-to-card and the others stay pages.
int64_t XECardCollectionViewController::weatherModeForCellAtIndexPath(
    const ui::IndexPath& indexPath) {
    uint64_t t = transitionMode();
    if (t == XETransitionModeNone)
        return XEWeatherCityViewModeCard;
    auto d = transitionDelegate();
    // The pivot is optional. Without one no row gets a changing mode, and all keep the mode the
    // transition started from.
    auto pivot = d ? d->transitionPivotIndexPathForCollectionViewController(*this) : std::nullopt;
    if (pivot && pivot->item() == indexPath.item())
        return t == XETransitionModeCardsToPages ? XEWeatherCityViewModeCardToPage
                                                 : XEWeatherCityViewModePageToCard;
    return t == XETransitionModeCardsToPages ? XEWeatherCityViewModeCard
                                             : XEWeatherCityViewModePage;
}

bool XECardCollectionViewController::canStartTransitionToMode(uint64_t mode) {
    // An open delete button takes precedence: the request closes it and is refused, so the
    // transition has to be asked for again.
    if (isEditing()) {
        cancelDeletion();
        return false;
    }
    return XEAbstractCollectionViewController::canStartTransitionToMode(mode);
}

std::shared_ptr<ui::CollectionViewCell> XECardCollectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto cell =
        XEAbstractCollectionViewController::cellForItemAtIndexPath(collectionView, indexPath);
    if (auto card = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell)) {
        // The margin depends on the row, so a cell reused for another row must be given it afresh.
        card->setTextTopMargin(cardLayout_->textTopMarginForItemAtIndexPath(indexPath));
        card->setShouldStackView(shouldStackCityInCell_);
        card->setDelegate(
            std::dynamic_pointer_cast<XEWeatherCollectionViewCellDelegate>(shared_from_this()));
    }
    return cell;
}

std::shared_ptr<ui::CollectionReusableView>
XECardCollectionViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView,
    const std::string& kind,
    const ui::IndexPath& indexPath) {
    auto view = XEAbstractCollectionViewController::viewForSupplementaryElementOfKind(
        collectionView, kind, indexPath);
    // The base has already stored this footer, so updateAddButtonState can find it through
    // footer(). A new or reused footer gets its delegate and button state here.
    if (auto f = std::dynamic_pointer_cast<XEWeatherCollectionFooterViewCell>(view)) {
        f->setDelegate(std::dynamic_pointer_cast<XEWeatherCollectionFooterViewCellDelegate>(
            shared_from_this()));
        updateAddButtonState();
    }
    return view;
}

void XECardCollectionViewController::configureCellWithLayoutAttributes(
    XEWeatherCollectionViewCell& cell,
    const ui::CollectionViewLayoutAttributes& attributes) {
    XEAbstractCollectionViewController::configureCellWithLayoutAttributes(cell, attributes);
    // Replaces the value the base has just set. The base works its own out only in setCities,
    // while this one is also refreshed after a size change.
    cell.setShouldStackView(shouldStackCityInCell_);
    cell.setTextTopMargin(cardLayout_->textTopMarginForItemAtIndexPath(attributes.indexPath()));
    // During a drag the offset is taken from the frame the layout reports for the row's current
    // slot, so the background fits the place the card is making room for.
    if (cardLayout_->isReordering())
        cell.setParallaxOffset(
            XEWeatherCellParallaxOffset(cardLayout_->frameForItem(attributes.indexPath().item()),
                                        collectionView()->contentOffset().y),
            false);
}

std::shared_ptr<ui::CollectionView> XECardCollectionViewController::collectionViewForLayout(
    XECardLayout&) {
    // Lets the layout ask before the view is loaded; it then gets null.
    return isViewLoaded() ? collectionView() : nullptr;
}

// --- Clock -----------------------------------------------------------------------------------

void XECardCollectionViewController::beginClockUpdates() {
    // A second call leaves the running timer alone, so there is never more than one tick a second
    // from here.
    if (timeHeartbeat_)
        return;
    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
    // Common modes: the cards' times keep running while the list scrolls.
    timeHeartbeat_ = base::Timer::scheduledTimerWithTimeInterval(
        1, true,
        [weak](base::Timer&) {
            if (auto me = weak.lock())
                me->updateTimeLabels();
        },
        base::RunLoopMode::Common);
}

void XECardCollectionViewController::endClockUpdates() {
    if (timeHeartbeat_)
        timeHeartbeat_->invalidate();
    // Clearing the pointer as well is what allows beginClockUpdates to start a new timer later.
    timeHeartbeat_.reset();
}

void XECardCollectionViewController::updateTimeLabels() {
    // One notification stands for the tick, with this controller as its sender, so nothing here
    // has to walk through the cells.
    base::NotificationCenter::defaultCenter().post(XEUpdateClockNotifications, shared_from_this());
}

// --- Key line --------------------------------------------------------------------------------

void XECardCollectionViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The base updates the cells' offsets first; the key line depends only on the list's own
    // offset.
    XEAbstractCollectionViewController::scrollViewDidScroll(scrollView);
    updateKeyLine();
}

void XECardCollectionViewController::updateKeyLine() {
    // An empty list has no card for the line to separate from the status bar, and during a
    // transition the line stays as it is.
    if (!multiCityKeyLine_ || cities().empty() || transitionMode() != XETransitionModeNone)
        return;
    auto view = collectionView();
    auto app = ui::Application::shared();
    // The list is the scrolling view itself: the line rides at the top of what shows.
    gfx::Rect line = multiCityKeyLine_->frame();
    // Adding the scroll offset cancels the scrolling: at an offset of 100 with a bar 20 high the
    // line sits at 120 in the content, which is still 20 below the visible top.
    line.origin.y = view->contentOffset().y + app->statusBarFrame().size.height;
    multiCityKeyLine_->setFrame(line);
    // Without a status bar there is nothing to underline, so a line that still shows is faded out
    // whatever the offset.
    if (app->isStatusBarHidden()) {
        if (multiCityKeyLine_->alpha() > 0)
            showKeyLine(false);
        return;
    }
    auto y = static_cast<float>(view->contentOffset().y);
    // The alpha tests stop a new fade from being started at each scroll step once the line has
    // reached the wanted state. An offset exactly at the threshold counts as past it.
    if (multiCityKeyLine_->alpha() < 1 && y >= kKeyLineThreshold)
        showKeyLine(true);
    else if (multiCityKeyLine_->alpha() > 0 && y < kKeyLineThreshold)
        showKeyLine(false);
}

void XECardCollectionViewController::showKeyLine(bool show) {
    if (!multiCityKeyLine_)
        return;
    // The animation holds the line itself and not the controller.
    auto line = multiCityKeyLine_;
    ui::View::animate(
        0.2, 0,
        ui::ViewAnimationOptionAllowUserInteraction | ui::ViewAnimationOptionBeginFromCurrentState,
        [line, show] { line->setAlpha(show ? 1 : 0); });
}

// --- Opening and deleting ----------------------------------------------------------------------

bool XECardCollectionViewController::isEditing() {
    if (!isViewLoaded())
        return false;
    // The state lives in the cells, so this asks the visible ones; a card scrolled out of view
    // doesn't count.
    for (const auto& cell : collectionView()->visibleCells()) {
        auto card = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
        if (card && card->isShowingDeleteUI())
            return true;
    }
    return false;
}

bool XECardCollectionViewController::gestureRecognizerShouldReceiveTouch(
    ui::GestureRecognizer& recognizer,
    const ui::Touch& touch) {
    // The footer's controls (the unit toggle, the add button) keep their touches.
    for (auto v = touch.view(); v && v != view(); v = v->superview()) {
        // Walks up from the touched view to the list; a control anywhere on that path keeps the
        // touch for itself, whichever recogniser asks.
        if (dynamic_cast<ui::Control*>(v.get()))
            return false;
    }
    // Only a tap during editing needs the closer look at the delete button.
    if (&recognizer != tapRecognizer_.get() || !isEditing())
        return true;
    auto view = collectionView();
    auto indexPath = view->indexPathForItemAtPoint(touch.locationInView(view.get()));
    // A tap between or below the cards is accepted, so that it can close the open delete button.
    if (!indexPath)
        return true;
    auto card = weatherCellForItemAtIndexPath(*indexPath);
    if (!card || !card->deleteButton())
        return true;
    auto& button = card->deleteButton();
    // A tap on the button is refused here and left to the button; otherwise tappedOverviewCell
    // would close the delete state instead of deleting.
    return !button->pointInside(touch.locationInView(button.get()), nullptr);
}

void XECardCollectionViewController::tappedOverviewCell(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizer::State::Ended)
        return;
    // The first tap during editing only closes the delete button. Opening a city takes another
    // tap.
    if (isEditing()) {
        cancelDeletion();
        return;
    }
    auto view = collectionView();
    auto indexPath = view->indexPathForItemAtPoint(recognizer.locationInView(view.get()));
    if (!indexPath)
        return;
    if (auto d = delegate())
        d->cardCollectionViewControllerShowCityAtIndex(*this, indexPath->item());
}

// Follows one sideways swipe. Began picks the card, Changed moves it, and the end either leaves
// its delete button open or slides it back. swipingIndexPath_ is set only for an accepted swipe,
// so later states of a refused one are ignored.
void XECardCollectionViewController::deleteSwiping(ui::GestureRecognizer& recognizer) {
    auto view = collectionView();
    gfx::Point location = recognizer.locationInView(view.get());
    switch (recognizer.state()) {
        case ui::GestureRecognizer::State::Began: {
            auto indexPath = view->indexPathForItemAtPoint(location);
            // Refused outside any card, on the pinned row and while another card is open; in that
            // last case the swipe closes the open card.
            if (!indexPath || isEditing() || isLocalWeatherRow(indexPath->item())) {
                cancelDeletion();
                failRecognizer(recognizer);
                return;
            }
            swipePoint_ = location;
            swipingIndexPath_ = indexPath;
            if (auto card = weatherCellForItemAtIndexPath(*indexPath))
                card->beginTracking();
            return;
        }
        case ui::GestureRecognizer::State::Changed:
            if (!swipingIndexPath_)
                return;
            if (auto card = weatherCellForItemAtIndexPath(*swipingIndexPath_)) {
                card->setDelegate(std::dynamic_pointer_cast<XEWeatherCollectionViewCellDelegate>(
                    shared_from_this()));
                // The offset is the whole distance from the start and not the last step: starting
                // at x 300 and now at 240, the card is given -60.
                card->swipeByOffset(location.x - swipePoint_.x);
            }
            return;
        case ui::GestureRecognizer::State::Ended:
        case ui::GestureRecognizer::State::Cancelled: {
            if (!swipingIndexPath_)
                return;
            auto card = weatherCellForItemAtIndexPath(*swipingIndexPath_);
            // The card itself decides whether it was pulled far enough; this only reads the
            // result.
            if (card && card->isShowingDeleteUI()) {
                // Made on first use and then reused. It begins only on up or down movement, so
                // scrolling away closes the delete button.
                if (!cancelDeleteRecognizer_) {
                    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
                    cancelDeleteRecognizer_ = base::make<AxisPanGestureRecognizer>(
                        false, [weak](ui::GestureRecognizer& g) {
                            auto me = weak.lock();
                            if (me && g.state() == ui::GestureRecognizer::State::Began)
                                me->cancelDeletion();
                        });
                }
                view->addGestureRecognizer(cancelDeleteRecognizer_);
                // The footer's controls are off while a delete button is open; cancelDeletion and
                // the end of a deletion turn them on again.
                if (auto f = footer())
                    f->setUserInteractionEnabled(false);
            } else {
                // Not pulled far enough: the card slides back, and the state that goes with an
                // open button is undone.
                if (card)
                    card->showDeleteUI(false, true);
                if (cancelDeleteRecognizer_)
                    view->removeGestureRecognizer(cancelDeleteRecognizer_);
                if (auto f = footer())
                    f->setUserInteractionEnabled(true);
            }
            swipingIndexPath_.reset();
            return;
        }
        default:
            return;
    }
}

// Closes the open delete button and undoes what came with it. The recogniser and the footer are
// reset even when no visible card is open, because the open one may have been scrolled away.
void XECardCollectionViewController::cancelDeletion() {
    if (!isViewLoaded())
        return;
    auto view = collectionView();
    for (const auto& cell : view->visibleCells()) {
        auto card = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
        if (card && card->isShowingDeleteUI()) {
            card->showDeleteUI(false, true);
            // New swipes are refused while a card is open, so the search can stop at the first
            // one.
            break;
        }
    }
    if (cancelDeleteRecognizer_)
        view->removeGestureRecognizer(cancelDeleteRecognizer_);
    if (auto f = footer())
        f->setUserInteractionEnabled(true);
}

void XECardCollectionViewController::animateDeletionOfRowWithCell(
    XEWeatherCollectionViewCell& cell) {
    auto view = collectionView();
    auto indexPath = view->indexPathForCell(cell);
    // A cell that has already left the list has no index path, and nothing is deleted.
    if (!indexPath)
        return;
    // The layout must know which row is leaving before the update asks it for attributes.
    cardLayout_->setDeleteIndexPath(*indexPath);
    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
    // Copied now, because the cell's index path no longer says anything about this row once the
    // update has run.
    int64_t row = indexPath->item();
    // The delegate is asked to remove the city inside the update block, so the item count, which
    // comes from cities(), changes together with the list's rows.
    view->performBatchUpdates(
        [weak, row] {
            auto me = weak.lock();
            if (!me)
                return;
            if (auto d = me->delegate())
                d->cardCollectionViewControllerDeleteCityAtIndex(*me, row);
        },
        [weak](bool) {
            auto me = weak.lock();
            if (!me)
                return;
            // After the animation the footer works again, the add button reflects the smaller
            // count, and the remaining cards get offsets for their new places.
            if (auto f = me->footer())
                f->setUserInteractionEnabled(true);
            me->updateAddButtonState();
            me->cancelDeletion();
            me->scrollViewDidScroll(*me->collectionView());
        });
}

void XECardCollectionViewController::animateShowingLocationPicker() {
    if (auto d = delegate())
        d->cardCollectionViewControllerShowCityPickerAnimated(*this, true);
}

// --- Reordering ------------------------------------------------------------------------------

gfx::Point XECardCollectionViewController::floatingCardCenterForPanPoint() {
    // The list is the controller's view, so its coordinates are the view's.
    return {view()->bounds().size.width / 2, panPoint_.y - kDragLift};
}

// Runs a reorder from the long press: Began lifts the card into a placeholder, Changed swaps slots
// and starts or stops autoscrolling, and the end hands over to endDragGesture.
void XECardCollectionViewController::longTapped(ui::GestureRecognizer& recognizer) {
    auto view = collectionView();
    switch (recognizer.state()) {
        case ui::GestureRecognizer::State::Began: {
            longPressWasCancelled_ = false;
            // The preview recogniser would compete for the same press, so it is off during the
            // drag; endDragGesture turns it on again.
            if (previewing_)
                if (auto g = previewing_->previewingGestureRecognizerForFailureRelationship())
                    g->setEnabled(false);
            gfx::Point location = recognizer.locationInView(view.get());
            auto indexPath = view->indexPathForItemAtPoint(location);
            initialDragIndex_ = indexPath ? indexPath->item() : XENotFound;
            auto card = indexPath ? weatherCellForItemAtIndexPath(*indexPath) : nullptr;
            // Short-circuiting matters here: the index path is read only when a card was found,
            // which implies that it exists.
            if (!card || card->isShowingDeleteUI() || isLocalWeatherRow(indexPath->item())) {
                cancelDeletion();
                // Set before the recogniser is made to fail, so that if it reports a cancel,
                // endDragGesture restores the preview recogniser and then returns.
                longPressWasCancelled_ = true;
                failRecognizer(recognizer);
                return;
            }
            panPoint_ = location;
            if (draggedView_)
                weather::XELogForCategory(0).notice("_draggedView must be nil before reordering");
            draggedView_ = base::make<XEPlaceholderCell>();
            draggedView_->setFrame(card->frame());
            // The card's own background and city view move into the placeholder, so the drag shows
            // the live content. They stay there until the drag ends.
            draggedView_->setBackgroundView(card->relinquishBackground());
            draggedView_->setCityView(card->relinquishCityView());
            view->addSubview(draggedView_);
            // The placeholder was just added, and this puts it above the shadow and the key line.
            orderSubviews();
            auto floating = draggedView_;
            gfx::Point target = floatingCardCenterForPanPoint();
            ui::View::animate(kDragAnimationDuration, [floating, target] {
                floating->setAlpha(0.75);
                floating->setTransform(gfx::AffineTransform::scale(1.1, 1.1));
                floating->setCenter(target);
            });
            // Started last, after the card's frame and views have been taken, because from here on
            // the layout treats its slot as the dragged one.
            cardLayout_->beginReorderingWithInitialDragIndex(indexPath->item());
            return;
        }
        case ui::GestureRecognizer::State::Changed: {
            if (!cardLayout_->isReordering())
                return;
            // Swapping comes first, so the attributes read next belong to the slot the card holds
            // now.
            swapCellsIfNecessary();
            auto attributes = cardLayout_->layoutAttributesForItemAtIndexPath(
                {0, cardLayout_->currentDragIndex()});
            if (!attributes)
                return;
            // A scroll view's bounds start at its content offset, so they can be compared directly
            // with item frames, which are in content coordinates.
            gfx::Rect bounds = view->bounds();
            double h = attributes->frame().size.height;
            // The card counts as near an edge when less than its own height is left. With visible
            // content from 300 to 900, a card 100 high and a footer of 50, that is a top above 400
            // or a bottom below 750.
            bool nearTop = attributes->frame().minY() < bounds.minY() + h;
            bool nearBottom =
                attributes->frame().maxY() >
                bounds.maxY() - XEWeatherCollectionFooterViewCell::preferredHeight() - h;
            if (nearTop || nearBottom) {
                // A running timer is kept; making a new one on each finger movement would restart
                // the delay and the scrolling might never begin.
                if (!autoscrollTimer_) {
                    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
                    // The first step waits a quarter of a second, so brushing an edge doesn't
                    // scroll; after that come about 50 steps a second.
                    autoscrollTimer_ =
                        std::make_shared<base::Timer>(base::Date::now().addingTimeInterval(0.25),
                                                      0.02, true, [weak](base::Timer&) {
                                                          if (auto me = weak.lock())
                                                              me->autoscroll();
                                                      });
                    base::RunLoop::main().addTimer(autoscrollTimer_, base::RunLoopMode::Default);
                }
            } else {
                stopAutoscroll();
            }
            return;
        }
        case ui::GestureRecognizer::State::Ended:
        case ui::GestureRecognizer::State::Cancelled:
            endDragGesture(recognizer, true);
            return;
        default:
            return;
    }
}

// Moves the dragged card to the slot under the finger. Autoscrolling calls this as well as finger
// movement, because a still finger passes over new rows while the list moves beneath it.
void XECardCollectionViewController::swapCellsIfNecessary() {
    auto view = collectionView();
    // Read again each time in the list's coordinates, which shift under the finger as the list
    // scrolls.
    panPoint_ = longPressRecognizer_->locationInView(view.get());
    int64_t q = cardLayout_->currentDragIndex();
    int64_t r = cardLayout_->indexForItemAtPoint(panPoint_);
    if (draggedView_)
        draggedView_->setCenter(floatingCardCenterForPanPoint());
    // No swap happens between cards, within the same slot or onto the pinned row.
    if (r != XENotFound && r != q && !isLocalWeatherRow(r)) {
        // Both slots need a live cell. If either is missing, the swap waits for a later call.
        if (!view->cellForItemAtIndexPath({0, q}) || !view->cellForItemAtIndexPath({0, r}))
            return;
        // The first slot can have its own height and text margin, so when a swap enters or leaves
        // it the floating card takes on those of the slot it now holds.
        if ((q == 0 || r == 0) && draggedView_) {
            auto floating = draggedView_;
            double margin = cardLayout_->textTopMarginForItemAtIndexPath({0, r});
            gfx::Size size = cardLayout_->frameForItem(r).size;
            ui::View::animate(kDragAnimationDuration, [floating, margin, size] {
                if (auto cityView = floating->cityView())
                    cityView->setTextTopMargin(margin);
                floating->setBounds({{0, 0}, size});
            });
        }
        // The layout learns the new slot before the delegate changes the cities, so layout work
        // caused by the exchanges already sees it.
        cardLayout_->setCurrentDragIndex(r);
        // One exchange per slot passed: each swap in the list is then the same
        // as the one-slot move the list view makes, so both orders agree.
        int64_t step = r > q ? 1 : -1;
        if (auto d = delegate()) {
            // From slot 1 to 3 this exchanges 1 with 2 and then 2 with 3, turning A B C D into A C
            // D B. A single exchange of 1 and 3 would give A D C B.
            for (int64_t slot = q; slot != r; slot += step)
                d->cardCollectionViewControllerExchangeCityAtIndex(*this, slot, slot + step);
        }
    }
    // The floating card is not a list cell, so the scroll call below doesn't reach it and its
    // parallax is set here.
    if (draggedView_)
        draggedView_->setParallaxOffset(
            XEWeatherCellParallaxOffset(draggedView_->frame(), view->contentOffset().y));
    scrollViewDidScroll(*view);
}

// Gives the distance for one autoscroll step, negative for upwards and 0 for none. y is in the
// coordinates of the list's parent, like the list's frame. Each direction also needs hidden
// content on its side, so scrolling stops at either end.
double XECardCollectionViewController::autoscrollSpeedForLocationY(double y) {
    auto view = collectionView();
    gfx::Rect frame = view->frame();
    gfx::Rect visible = view->bounds();
    double contentHeight = view->contentSize().height;
    auto speedFor = [](double distance) {
        auto t = static_cast<float>(distance / kAutoscrollMargin);
        // The speed grows with the square of the distance into the margin: 2 at its inner edge,
        // floor(8 * 0.25 + 2) = 4 halfway and 10 at the list's edge. Squaring drops the sign,
        // which the upward case puts back.
        return std::floor(8 * static_cast<double>(t) * static_cast<double>(t) + 2);
    };
    if (y > frame.maxY() - kAutoscrollMargin && visible.maxY() < contentHeight) {
        double distance = y - (frame.maxY() - kAutoscrollMargin);
        return distance > 0 ? speedFor(distance) : 2;
    }
    if (y < frame.minY() + kAutoscrollMargin && visible.minY() > 0) {
        double distance = y - (frame.minY() + kAutoscrollMargin);
        return distance < 0 ? -speedFor(distance) : -2;
    }
    return 0;
}

// One timer step: work out the speed from the finger, move the list, then let the card change
// slots.
void XECardCollectionViewController::autoscroll() {
    auto view = collectionView();
    auto parent = view->superview();
    // Measured in the parent, where a still finger keeps the same y however far the list has
    // scrolled.
    double y = longPressRecognizer_->locationInView(parent ? parent.get() : view.get()).y;
    // Without a parent the same value is derived from list coordinates: at y 750 in a list
    // scrolled by 600 whose frame starts at 0, the result is 150.
    if (!parent)
        y += view->frame().minY() - view->bounds().minY();
    double speed = autoscrollSpeedForLocationY(y);
    // The finger has left the margin or the content has ended. A later finger movement near an
    // edge starts a new timer with a new delay.
    if (speed == 0) {
        stopAutoscroll();
        return;
    }
    gfx::Point offset = view->contentOffset();
    // Content shorter than the view would give a negative limit, and clamp needs its upper bound
    // to be no lower than its lower one.
    double maxY = std::max(0.0, view->contentSize().height - view->bounds().size.height);
    offset.y = std::clamp(offset.y + speed, 0.0, maxY);
    view->setContentOffset(offset);
    swapCellsIfNecessary();
}

void XECardCollectionViewController::stopAutoscroll() {
    if (autoscrollTimer_)
        autoscrollTimer_->invalidate();
    // An empty pointer is the sign that longTapped may create a timer again.
    autoscrollTimer_.reset();
}

// Ends a drag: the floating card settles into its slot, its views go back to the cell there, and
// the layout leaves reordering. With animated false all of this happens before the call returns.
void XECardCollectionViewController::endDragGesture(ui::GestureRecognizer& recognizer,
                                                    bool animated) {
    // Done ahead of the early returns, so a refused press also gets the preview recogniser back
    // and leaves no timer running.
    if (previewing_)
        if (auto g = previewing_->previewingGestureRecognizerForFailureRelationship())
            g->setEnabled(true);
    stopAutoscroll();
    // The press was refused or already finished by screenLocked, so there is nothing to settle.
    if (longPressWasCancelled_)
        return;
    int64_t begin = initialDragIndex_;
    initialDragIndex_ = XENotFound;
    if (begin == 0 && isLocalWeatherRow(0))
        return;
    // Guards against an end that arrives without a drag in progress.
    if (!draggedView_ || !cardLayout_->isReordering())
        return;
    auto view = collectionView();
    // d is the slot the card was lifted from and e the one it holds now; both are read before
    // endReordering clears the drag.
    int64_t d = cardLayout_->initialDragIndex();
    int64_t e = cardLayout_->currentDragIndex();
    gfx::Rect frame = cardLayout_->frameForItem(e);
    gfx::Point target = frame.center();
    double parallax = XEWeatherCellParallaxOffset(frame, view->contentOffset().y);
    auto floating = draggedView_;
    // The same steps serve both ways of ending, inside an animation or directly.
    auto settle = [floating, target, parallax] {
        floating->setAlpha(1);
        floating->setTransform(gfx::AffineTransform());
        floating->setCenter(target);
        floating->setParallaxOffset(parallax);
    };
    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
    std::weak_ptr<ui::GestureRecognizer> weakRecognizer = recognizer.shared_from_this();
    // The closure holds the placeholder by a strong reference, so it survives until its views have
    // been handed back, but it holds the controller only weakly.
    auto finish = [weak, floating, e, d, animated, weakRecognizer](bool) {
        auto me = weak.lock();
        if (!me)
            return;
        auto view = me->collectionView();
        if (auto card = me->weatherCellForItemAtIndexPath({0, e})) {
            auto background = floating->backgroundView();
            // Each view is detached from the placeholder before the card receives it, so it is
            // never claimed by two owners.
            floating->setBackgroundView(nullptr);
            card->useBackgroundView(background);
            auto cityView = floating->cityView();
            floating->setCityView(nullptr);
            card->useCityView(cityView);
            // The returned views still have the state of the drag; applying the slot's attributes
            // fits them to the cell again.
            if (auto attributes = view->layoutAttributesForItemAtIndexPath({0, e}))
                card->applyLayoutAttributes(*attributes);
        }
        floating->removeFromSuperview();
        // Another drag may have started during the animation and put its own placeholder here,
        // which must not be cleared.
        if (me->draggedView_ == floating)
            me->draggedView_.reset();
        me->cardLayout_->endReordering();
        // A card dropped where it was picked up is not reported: the order has not changed.
        if (e != d)
            if (auto delegate = me->delegate())
                delegate->cardCollectionViewControllerDidFinishReorder(*me);
        if (!animated) {
            // The finger may still be down. The flag comes first, so that a cancel reported by the
            // failing recogniser returns early instead of ending the drag twice.
            me->longPressWasCancelled_ = true;
            if (auto recognizer = weakRecognizer.lock())
                failRecognizer(*recognizer);
        }
    };
    if (animated) {
        ui::View::animate(kDragAnimationDuration, settle, finish);
    } else {
        // Settling and handing over run straight away, without relying on an animation's
        // completion while the app is going inactive.
        settle();
        finish(true);
    }
}

void XECardCollectionViewController::screenLocked() {
    if (!longPressRecognizer_)
        return;
    // Only a press that is under way is ended; in other states there is no drag to finish.
    auto state = longPressRecognizer_->state();
    if (state == ui::GestureRecognizer::State::Began ||
        state == ui::GestureRecognizer::State::Changed)
        endDragGesture(*longPressRecognizer_, false);
}

// --- Previews --------------------------------------------------------------------------------

void XECardCollectionViewController::setBackgroundsPaused(bool paused) {
    // Pauses or resumes the backgrounds of the visible cards, so they don't run behind a preview.
    for (const auto& cell : collectionView()->visibleCells()) {
        auto card = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
        if (card && card->background())
            paused ? card->background()->pause() : card->background()->resume();
    }
    // A dragged card's background sits in the placeholder and not in a cell, so the loop misses it
    // and it is resumed separately.
    if (!paused && cardLayout_->isReordering() && draggedView_ && draggedView_->backgroundView())
        draggedView_->backgroundView()->resume();
}

std::shared_ptr<ui::ViewController>
XECardCollectionViewController::previewViewControllerForLocation(ui::PreviewingContext&,
                                                                 gfx::Point location) {
    auto indexPath = collectionView()->indexPathForItemAtPoint(location);
    auto card = indexPath ? weatherCellForItemAtIndexPath(*indexPath) : nullptr;
    // No preview is offered away from the cards or for a card without a city.
    if (!card || !card->city())
        return nullptr;
    // The preview is a page controller holding just this one city, so its background is at index 0
    // when commitViewController asks for it.
    previewViewController_ = base::make<XEPageCollectionViewController>();
    previewViewController_->setCities({card->city()});
    previewViewController_->setActiveCity(card->city());
    return previewViewController_;
}

void XECardCollectionViewController::willPresentViewController(
    ui::PreviewingContext&,
    const std::shared_ptr<ui::ViewController>&,
    ui::TransitionCoordinator&) {
    setBackgroundsPaused(true);
}

void XECardCollectionViewController::commitViewController(
    ui::PreviewingContext&,
    const std::shared_ptr<ui::ViewController>&) {
    // Moving the pointer out also clears the member, so the preview is used only once.
    auto preview = std::move(previewViewController_);
    if (!preview || preview->cities().empty())
        return;
    const auto& list = cities();
    // The city is looked up again by pointer, because its row may have changed or gone since the
    // preview opened.
    auto found = std::find(list.begin(), list.end(), preview->cities().front());
    if (found == list.end())
        return;
    int64_t index = found - list.begin();
    // The preview's background view is passed to the card, so the page opened from that card can
    // go on from the same view.
    if (auto card = weatherCellForItemAtIndexPath({0, index}))
        if (auto backgrounds = preview->conditionBackgroundView())
            if (auto condition = backgrounds->relinquishConditionViewForCityAtIndex(0))
                card->useBackgroundView(condition);
    std::weak_ptr<XECardCollectionViewController> weak = base::sharedFrom(this);
    // Opening waits for the next turn of the main queue, after this callback has returned, and is
    // not animated because the preview already fills the screen.
    base::DispatchQueue::main()->async([weak, index] {
        auto me = weak.lock();
        if (!me)
            return;
        if (auto d = me->delegate())
            d->cardCollectionViewControllerShowCityAtIndexAnimated(*me, index, false);
    });
}

void XECardCollectionViewController::willDismissViewController(
    ui::PreviewingContext&,
    const std::shared_ptr<ui::ViewController>&,
    ui::TransitionCoordinator&) {
    // Undoes the pause from willPresentViewController, then tells the delegate and drops the
    // preview.
    setBackgroundsPaused(false);
    if (auto d = delegate())
        d->cardCollectionViewControllerPreviewDidDismiss();
    previewViewController_.reset();
}
