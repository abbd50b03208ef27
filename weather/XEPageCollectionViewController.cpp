/*
 * Shows one full-width page per city and keeps three things in step: the scroll offset, the active
 * city, and what is drawn around the pages (background, indicator, toolbar). A drag or page turn
 * moves the offset; scrollViewDidScroll puts the chrome back in place, and once the page settles
 * the offset becomes an index and then the active city. Programmatic changes run the other way,
 * from city to offset. An index given before the first sized layout pass is parked and applied in
 * that pass. The flags pageControlUsed_ and nextCity_, with the transition state, tell the scroll
 * and layout handlers when something else is moving the pages.
 */
#include "XEPageCollectionViewController.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "TabScrollIndicatorView.h"
#include "XEAttribution.h"
#include "XECollectionViewCellTransitionDelegate.h"
#include "XEPageCollectionViewControllerDelegate.h"
#include "XEPagedFlowLayout.h"
#include "XETouchButton.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/URL.h"
#include "base/Value.h"
#include "ui/animation/DisplayLink.h"
#include "ui/app/Application.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/CollectionView.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/WeatherInternalPreferences.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherLog.h"
#include "weather/WeatherPreferences.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"
#include "weatherui/WeatherChromeImages.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {

// The preference counts only on an internal install. When it is on, viewDidLoad builds no
// indicator, buttons or divider, so those members stay null and the code using them has to test
// them.
bool suppressesForeground() {
    auto prefs = weather::WeatherInternalPreferences::sharedInternalPreferences();
    return prefs->isInternalInstall() && prefs->boolForKey("ModernUIDebugSuppressForeground");
}

// Makes both button states from one shape, so they differ only in the tint value. With no image of
// that name the button keeps whatever images it has.
void setTintedImages(XETouchButton& button, const std::string& name, bool mirrored) {
    auto shape = weatherui::WeatherChromeImageNamed(name);
    if (!shape)
        return;
    button.setImage(weatherui::TintedImage(*shape, 0.45, mirrored), ui::ControlStateNormal);
    button.setImage(weatherui::TintedImage(*shape, 0.2, mirrored), ui::ControlStateHighlighted);
}

}  // namespace

// XENotFound means no city is asked for: the first layout pass then displays whatever city is
// active by that time, if there is one.
XEPageCollectionViewController::XEPageCollectionViewController()
    : XEPageCollectionViewController(XENotFound) {}

// setupNewPageLayout() is called here before the base class is constructed, so it must not read
// any state of this object.
XEPageCollectionViewController::XEPageCollectionViewController(int64_t initialActiveCityIndex)
    : XEAbstractCollectionViewController(setupNewPageLayout()),
      initialActiveCityIndex_(initialActiveCityIndex) {}

XEPageCollectionViewController::~XEPageCollectionViewController() = default;

std::shared_ptr<XEPagedFlowLayout> XEPageCollectionViewController::setupNewPageLayout() {
    return base::make<XEPagedFlowLayout>();
}

// Null until the view is loaded, and also while the collection view uses a layout of another type,
// so callers must test the result.
std::shared_ptr<XEPagedFlowLayout> XEPageCollectionViewController::pageLayout() {
    if (!isViewLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<XEPagedFlowLayout>(collectionView()->collectionViewLayout());
}

// Asks only an already loaded view, so it can be called early without forcing a load; until then
// the answer is false and page geometry counts left to right.
bool XEPageCollectionViewController::isRightToLeft() const {
    auto loaded = viewIfLoaded();
    return loaded && loaded->effectiveUserInterfaceLayoutDirection() ==
                         ui::UserInterfaceLayoutDirection::RightToLeft;
}

// --- View ----------------------------------------------------------------------------------

void XEPageCollectionViewController::configureCollectionView() {
    // The base class configures first, so the settings below have the last word.
    XEAbstractCollectionViewController::configureCollectionView();
    auto view = collectionView();
    // Paging makes the view rest at whole multiples of its width, which is what _documentForOffset
    // and keepActivePageShown count on.
    view->setPagingEnabled(true);
    // Pages run under the status bar and the home indicator.
    view->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    // A single city still gives under a sideways drag, though there is no page to turn to.
    view->setAlwaysBounceHorizontal(true);
    view->setAlwaysBounceVertical(false);
}

void XEPageCollectionViewController::viewDidLoad() {
    XEAbstractCollectionViewController::viewDidLoad();
    auto view = this->view();
    auto self = base::sharedFrom(this);
    // The controller owns the recognizer and the recognizer owns its handler, so a strong capture
    // would form a cycle and keep both alive.
    std::weak_ptr<XEPageCollectionViewController> weak = self;

    pageSwitchRecognizer_ = base::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto me = weak.lock(); me && g.state() == ui::GestureRecognizer::State::Ended)
            me->switchPagesAtPoint(g.locationInView(me->view().get()));
    });
    // As delegate, gestureRecognizerShouldBegin confines this tap to a band at the bottom and
    // leaves taps on controls alone.
    pageSwitchRecognizer_->setDelegate(self);
    view->addGestureRecognizer(pageSwitchRecognizer_);

    conditionBackgroundView_ =
        base::make<weatherui::BQXWeatherConditionBackgroundView>(view->bounds());
    // Resizing follows the view's size only. Scrolling moves the bounds origin, and _tileWithFrame
    // makes up for that.
    conditionBackgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                                  ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(conditionBackgroundView_);

    // Read once, so that the indicator and the buttons are either both built or both left out;
    // addExtraViewsToCell relies on them existing together.
    bool suppress = suppressesForeground();
    if (!suppress)
        setUpTabScrollIndicator();
    _setUpDebugHooks();
    if (!suppress) {
        // Only the list icon is mirrored for right to left; the provider logo below keeps its
        // shape. traitCollectionDidChange makes the list icon anew if the direction changes later.
        bool rtl = isRightToLeft();
        infoButton_ = base::make<XETouchButton>();
        setTintedImages(*infoButton_, "ListIcon", rtl);
        infoButton_->setTouchSize({50, 100});
        infoButton_->setTouchCharge(-0.5);
        // _tileWithFrame keeps the button's size and sets only its position, so the size has to be
        // settled here.
        infoButton_->sizeToFit();
        infoButton_->setAccessibilityIdentifier("InfoButton");
        infoButton_->setAccessibilityLabel(
            base::localizedString("CITY_LIST_BUTTON", "Localizable"));
        infoButton_->addTarget(
            base::weakBlock(this, [](const auto& me, ui::Control&) { me->infoButtonPressed(); }),
            ui::ControlEventTouchUpInside);
        attributionButton_ = base::make<XETouchButton>();
        setTintedImages(*attributionButton_, "ProviderLogo", false);
        attributionButton_->setTouchSize({50, 100});
        attributionButton_->setTouchCharge(-0.5);
        // Same 24 by 24 size that _tileWithFrame gives the logo on each layout; only the origin is
        // still to come.
        attributionButton_->setFrame({0, 0, 24, 24});
        attributionButton_->setAccessibilityIdentifier("ProviderLogoButton");
        attributionButton_->setAccessibilityLabel(
            base::localizedString("DATA_ATTRIBUTION", "Localizable"));
        attributionButton_->addTarget(
            base::weakBlock(this,
                            [](const auto& me, ui::Control&) { me->attributionButtonPressed(); }),
            ui::ControlEventTouchUpInside);
        bottomDivider_ = base::make<ui::View>();
        // The line takes no touches, so a tap on it reaches what lies beneath.
        bottomDivider_->setUserInteractionEnabled(false);
        bottomDivider_->setBackgroundColor(
            gfx::Color(1, 1, 1, weatherui::AlternativeFontColorAlpha));
        view->addSubview(infoButton_);
        view->addSubview(attributionButton_);
        view->addSubview(bottomDivider_);
    }
    // The loader is shared and set to one delegate here, so a controller loaded later takes the
    // role over from this one.
    resetAssetLoaderDelegate();
    orderSubviews();
}

void XEPageCollectionViewController::viewDidAppear(bool animated) {
    XEAbstractCollectionViewController::viewDidAppear(animated);
    updateExtendedWeatherOnVisibleCells();
}

// Starts with one page, which keeps the indicator hidden; the real count arrives through
// reloadIndicatorView. It is also called by resetTabScrollIndicator, so it must leave a complete,
// attached indicator behind each time.
void XEPageCollectionViewController::setUpTabScrollIndicator() {
    tabScrollIndicatorView_ = base::make<TabScrollIndicatorView>();
    tabScrollIndicatorView_->setNumberOfPages(1);
    tabScrollIndicatorView_->setHidesForSinglePage(true);
    tabScrollIndicatorView_->addTarget(
        base::weakBlock(this,
                        [](const auto& me, ui::Control& c) {
                            // The sender is the indicator this target was added to, so the cast
                            // down from Control holds.
                            me->indicatorSelectionChanged(
                                static_cast<ui::PageControl&>(c).currentPage());
                        }),
        ui::ControlEventValueChanged);
    view()->addSubview(tabScrollIndicatorView_);
}

// Views that were never built are left out. The order matters: orderSubviews brings them forward
// one after another, so the divider, last here, ends up above the other three.
std::vector<std::shared_ptr<ui::View>> XEPageCollectionViewController::chromeViews() const {
    std::vector<std::shared_ptr<ui::View>> views;
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(tabScrollIndicatorView_),
          std::static_pointer_cast<ui::View>(attributionButton_),
          std::static_pointer_cast<ui::View>(infoButton_), bottomDivider_}) {
        if (v)
            views.push_back(v);
    }
    return views;
}

void XEPageCollectionViewController::orderSubviews() {
    XEAbstractCollectionViewController::orderSubviews();
    if (!isViewLoaded())
        return;
    auto view = this->view();
    if (conditionBackgroundView_ && conditionBackgroundView_->superview() == view)
        view->sendSubviewToBack(conditionBackgroundView_);
    // The stand-in page of a size change covers the pages the resize lays
    // out anew (they would show a neighbour's page over it), under the chrome.
    if (transitionCell_ && transitionCell_->superview() == view)
        view->bringSubviewToFront(transitionCell_);
    // During a card transition these views may sit inside a cell (see addExtraViewsToCell), so
    // only those that are still children of this view are moved.
    for (const auto& v : chromeViews()) {
        if (v->superview() == view)
            view->bringSubviewToFront(v);
    }
    if (statusBarShadow())
        view->bringSubviewToFront(statusBarShadow());
    _layoutDebugViews();
}

// A y coordinate, not an inset: with a height of 800 and a bottom inset of 34 it gives 766. The
// scroll origin is not included, so callers add it themselves. Before the view is loaded it is 0.
double XEPageCollectionViewController::safeAreaBottom() const {
    auto view = viewIfLoaded();
    if (!view)
        return 0;
    return view->bounds().size.height - view->safeAreaInsets().bottom;
}

// Places the toolbar, background and status bar shadow against the visible rectangle. Only the
// width is taken from frame, which lets a size transition pass the coming width; the heights and
// the side inset come from the view's current bounds.
void XEPageCollectionViewController::_tileWithFrame(const gfx::Rect& frame) {
    if (!isViewLoaded())
        return;
    auto view = this->view();
    // The chrome lives in the scrolling view; it keeps its place on screen.
    gfx::Point origin = view->bounds().origin;
    // c is the side inset and b the bottom of the safe area. With w 400, c 20 and b 766 the
    // divider starts 20 points in at y 722 and is 360 wide, before the scroll origin is added.
    double c =
        XEWeatherCityViewLayoutOptions(view->bounds().size, traitCollection()).pageScrollViewInset;
    double b = safeAreaBottom();
    double w = frame.size.width;
    bool rtl = isRightToLeft();
    if (bottomDivider_)
        bottomDivider_->setFrame(
            {origin.x + c, origin.y + b - 44, w - 2 * c, weatherui::HairlineThickness()});
    if (infoButton_) {
        gfx::Size size = infoButton_->frame().size;
        // Left to right, the button's left edge is 37 points inside the inset; right to left is
        // its mirror image. With w 400, c 20 and a button 22 wide it spans 343 to 365, or 35 to 57
        // when mirrored.
        double x = rtl ? c + 37 - size.width : w - c - 37;
        infoButton_->setFrame({origin.x + x, origin.y + b - 29, size.width, size.height});
    }
    if (attributionButton_) {
        // The logo takes the side opposite the list button. With w 400 and c 20 it spans 35 to 59,
        // or 341 to 365 right to left.
        double x = rtl ? w - c - 15 - 24 : c + 15;
        attributionButton_->setFrame({origin.x + x, origin.y + b - 33.5, 24, 24});
    }
    if (conditionBackgroundView_)
        conditionBackgroundView_->setFrame({origin, view->bounds().size});
    if (statusBarShadow())
        statusBarShadow()->setFrame({origin.x, origin.y, view->bounds().size.width,
                                     statusBarShadow()->frame().size.height});
    // Has to come last, because the indicator is placed from the button frames set just above.
    _relayoutIndicatorView();
}

// Centres the indicator in the view, unless that would bring it within 16 points of the logo; then
// it is centred in the space left between the two buttons.
void XEPageCollectionViewController::_relayoutIndicatorView() {
    if (!tabScrollIndicatorView_ || !isViewLoaded())
        return;
    auto view = this->view();
    gfx::Point origin = view->bounds().origin;
    double m = tabScrollIndicatorView_->minimumWidth();
    double w = view->bounds().size.width;
    double x = (w - m) / 2;
    if (attributionButton_ && infoButton_) {
        bool rtl = isRightToLeft();
        // In screen terms: the logo's inner edge and the list button's.
        double logoEdge = rtl ? w - (attributionButton_->frame().minX() - origin.x)
                              : attributionButton_->frame().maxX() - origin.x;
        double listEdge = rtl ? w - (infoButton_->frame().maxX() - origin.x)
                              : infoButton_->frame().minX() - origin.x;
        // With w 400, a logo edge of 59 and a list edge of 343, an indicator 100 wide stays
        // centred at 150. One 252 wide would start at 74, less than 75, so it moves to 75 and
        // fills the gap up to 327.
        if (logoEdge + 16 > x) {
            x = (logoEdge + 16) + ((listEdge - 16) - (logoEdge + 16) - m) / 2;
            // Turns the distance from the right back into an ordinary x.
            if (rtl)
                x = w - x - m;
        }
    }
    // Rounding puts the indicator on whole points when the safe area ends on a fraction: a bottom
    // of 766 gives y 725.
    double y = std::round(safeAreaBottom() - 36) - 5;
    tabScrollIndicatorView_->setFrame({origin.x + x, origin.y + y, m, 36});
}

// A given path (the pivot of a transition) wins over the active city. With no active city the
// first page is marked; with no cities the current page is left alone.
void XEPageCollectionViewController::reloadIndicatorView(std::optional<ui::IndexPath> indexPath) {
    if (!tabScrollIndicatorView_)
        return;
    const auto& list = cities();
    tabScrollIndicatorView_->setNumberOfPages(static_cast<int>(list.size()));
    if (!list.empty()) {
        int64_t page = indexPath ? indexPath->item() : activeCityIndex();
        tabScrollIndicatorView_->setCurrentPage(page == XENotFound ? 0 : static_cast<int>(page));
    }
    // Comes after the count is set, so the minimum width is read from an indicator that already
    // knows its pages.
    _relayoutIndicatorView();
}

// Replaces the indicator with a fresh one. The count and page are read first because the old view
// is dropped on the way, and the count is restored before the page because a fresh indicator has
// only one page.
void XEPageCollectionViewController::resetTabScrollIndicator() {
    if (!tabScrollIndicatorView_)
        return;
    int pages = tabScrollIndicatorView_->numberOfPages();
    int current = tabScrollIndicatorView_->currentPage();
    tabScrollIndicatorView_->removeFromSuperview();
    setUpTabScrollIndicator();
    tabScrollIndicatorView_->setNumberOfPages(pages);
    tabScrollIndicatorView_->setCurrentPage(current);
    // The new indicator was added as the topmost view and has no frame yet, so both stacking and
    // tiling must be repeated.
    orderSubviews();
    _tileWithFrame(view()->bounds());
}

// Needs a shared pointer to this object to exist already, so it cannot be called from a
// constructor.
void XEPageCollectionViewController::resetAssetLoaderDelegate() {
    weatherui::BQXAsynchronousAssetLoader::shared().setDelegate(
        std::static_pointer_cast<weatherui::XEAssetLoaderDelegate>(base::sharedFrom(this)));
}

// --- Layout --------------------------------------------------------------------------------

void XEPageCollectionViewController::viewDidLayoutSubviews() {
    XEAbstractCollectionViewController::viewDidLayoutSubviews();
    // Cells the pass just added would lie over the chrome (the list button).
    orderSubviews();
}

// The first pass with a real size does the one-time setup: item size, parked city, scroll
// position, indicator. Later passes only bring the offset back to the active city and follow size
// changes that come without a size transition.
void XEPageCollectionViewController::viewWillLayoutSubviews() {
    XEAbstractCollectionViewController::viewWillLayoutSubviews();
    auto view = collectionView();
    gfx::Size size = view->bounds().size;
    auto layout = pageLayout();
    if (!hasPerformedInitialLayout_) {
        // The flag stays false here, so the next pass tries again; without a width there are no
        // page offsets to scroll to.
        if (size.width <= 0 || size.height <= 0)
            return;
        // Must be set before the city is made active: while it is false, setActiveCityIndex only
        // parks the index again and updateAndDisplayActiveCity does nothing.
        hasPerformedInitialLayout_ = true;
        _tileWithFrame(view->bounds());
        if (layout) {
            layout->setItemSize(size);
            layout->invalidateLayout();
        }
        bool displayed = false;
        // A city that is already active wins over the parked index.
        if (initialActiveCityIndex_ != XENotFound && !activeCity_) {
            int64_t index = initialActiveCityIndex_;
            initialActiveCityIndex_ = XENotFound;
            setActiveCityIndex(index);
            // Making it active displayed (and updated) it already.
            displayed = activeCity_ != nullptr;
        }
        // Also drops an index that was not used, so it cannot be applied in some later setup.
        initialActiveCityIndex_ = XENotFound;
        if (!displayed)
            updateAndDisplayActiveCity();
        _setScrollPointToActiveCity();
        // While cards turn into pages or back, the indicator shows the page the transition turns
        // on, which need not be the active one.
        std::optional<ui::IndexPath> pivot;
        if (auto d = transitionDelegate())
            pivot = d->transitionPivotIndexPathForCollectionViewController(*this);
        reloadIndicatorView(pivot);
        orderSubviews();
        return;
    }
    keepActivePageShown();
    // During a size transition the animation block sets the item size itself; doing it here too
    // would jump ahead of the animation.
    if (layout && layout->itemSize() != size && !isTransitioningSizes() &&
        view->collectionViewLayout() == layout) {
        ui::View::performWithoutAnimation([&] {
            // Set before layoutIfNeeded, so a layout pass started from there finds the sizes equal
            // and does not enter this branch again.
            layout->setItemSize(size);
            layout->invalidateLayout();
            _tileWithFrame(view->bounds());
            // The pages need their new positions and content width before the offset of the active
            // city is set below.
            view->layoutIfNeeded();
            updateAndDisplayActiveCity();
            _setScrollPointToActiveCity();
        });
    }
}

void XEPageCollectionViewController::keepActivePageShown() {
    // Cities added or removed before the active one move its page; at rest
    // the view follows it rather than showing another city.
    int64_t active = activeCityIndex();
    auto view = collectionView();
    double w = view->frame().size.width;
    // Each of these means that a page turn, a finger or a transition is moving the pages, and
    // correcting the offset would fight it. The last test also turns away a width that is not a
    // number.
    if (active == XENotFound || nextCity_ || pageControlUsed_ || isTransitioningSizes() ||
        transitionMode() != XETransitionModeNone || view->isDragging() || view->isDecelerating() ||
        !(w > 0))
        return;
    double x = view->contentOffset().x;
    // Only an offset exactly on a page boundary counts as at rest. With width 400, 800 does and
    // 810 does not. If the active city moves from index 1 to 2, the view rests at 400 while its
    // page is now at 800, so it is moved.
    if (x != std::round(x / w) * w || x == _offsetForDocument(active))
        return;
    // The content is not yet wide enough for that page, as when a city was just added: index 2 at
    // width 400 needs 1200. The move is left to a later layout pass.
    if (view->contentSize().width < _offsetForDocument(active) + w)
        return;
    _setScrollPointToActiveCity();
}

// The bar plus the bottom safe area inset below it: with an inset of 34 the result is
// kToolbarHeight + 34. Before the view is loaded it is the bar alone.
double XEPageCollectionViewController::cityViewToolbarHeight() {
    if (!isViewLoaded())
        return kToolbarHeight;
    auto view = this->view();
    return (view->bounds().size.height - safeAreaBottom()) + kToolbarHeight;
}

std::shared_ptr<ui::CollectionViewCell> XEPageCollectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto layout = pageLayout();
    // Only a warning: the cell is still made below. It fires before the first sized layout pass
    // and for items of 50 points or less in either direction.
    if (!hasPerformedInitialLayout_ ||
        (layout && (layout->itemSize().width <= 50 || layout->itemSize().height <= 50)))
        std::fprintf(stderr,
                     "if this fails, we're creating cells that will probably never be shown, "
                     "because we don't yet know our size. That's a big performance problem.\n");
    return XEAbstractCollectionViewController::cellForItemAtIndexPath(collectionView, indexPath);
}

// Only the pivot cell gets a mode that changes between page and card. Its neighbours take the look
// of the end state straight away: pages when cards open, cards when pages close.
int64_t XEPageCollectionViewController::weatherModeForCellAtIndexPath(
    const ui::IndexPath& indexPath) {
    uint64_t t = transitionMode();
    if (t == XETransitionModeNone)
        return XEWeatherCityViewModePage;
    std::optional<ui::IndexPath> pivot;
    if (auto d = transitionDelegate())
        pivot = d->transitionPivotIndexPathForCollectionViewController(*this);
    if (pivot && pivot->item() == indexPath.item())
        return t == XETransitionModeCardsToPages ? XEWeatherCityViewModeCardToPage
                                                 : XEWeatherCityViewModePageToCard;
    return t == XETransitionModeCardsToPages ? XEWeatherCityViewModePage
                                             : XEWeatherCityViewModeCard;
}

// --- Page geometry -------------------------------------------------------------------------

int32_t XEPageCollectionViewController::_documentForOffset(double x) const {
    // Gives the index of the page nearest to an offset, the inverse of _offsetForDocument. The
    // result may lie outside the list, for instance while bouncing past an end, so callers check
    // the range.
    auto view = viewIfLoaded();
    double w = view ? view->frame().size.width : 0;
    // Before the first layout there is no width and so no page.
    if (!(w > 0) || !std::isfinite(x))
        return -1;
    // Nearest, not leftmost: at width 400, offset 590 belongs to page 1 and 610 to page 2.
    double page = std::round(x / w);
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Clamped before the cast, since converting a double beyond the range of the integer type is
    // undefined.
    auto number = static_cast<int32_t>(std::clamp(page, lo, hi));
    auto count = static_cast<int64_t>(cities().size());
    // Right to left the first city is the rightmost page: of three cities, page 0 from the left is
    // index 2. The subtraction is done in 64 bits so that a clamped extreme cannot overflow.
    if (isRightToLeft() && count > 1)
        number = static_cast<int32_t>(std::clamp<int64_t>(count - 1 - number, lo, hi));
    return number;
}

// With three cities at width 400, index 0 is at offset 0 left to right and at 800 right to left.
// The index is not checked, so XENotFound must be ruled out by the caller.
double XEPageCollectionViewController::_offsetForDocument(int64_t index) const {
    auto view = viewIfLoaded();
    double w = view ? view->frame().size.width : 0;
    auto count = static_cast<int64_t>(cities().size());
    if (isRightToLeft())
        return static_cast<double>(count - 1 - index) * w;
    return static_cast<double>(index) * w;
}

// Jumps to the active page without animation and keeps the vertical offset. The layout may adjust
// the point first.
void XEPageCollectionViewController::_setScrollPointToActiveCity() {
    int64_t index = activeCityIndex();
    if (!isViewLoaded() || index == XENotFound)
        return;
    auto view = collectionView();
    gfx::Point point{cities().empty() ? 0 : _offsetForDocument(index), view->contentOffset().y};
    if (auto layout = pageLayout())
        point = layout->targetContentOffsetForProposedContentOffset(point);
    view->setContentOffset(point, false);
    // The jump changed the bounds origin, so the chrome has to be put back over the visible part.
    _tileWithFrame(view->bounds());
}

void XEPageCollectionViewController::_resetActiveCityPanOffset() {
    if (auto cell = visibleCellForCity(activeCity_); cell && cell->cityView())
        cell->cityView()->setPanOffset(0);
}

// --- Active city ---------------------------------------------------------------------------

void XEPageCollectionViewController::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    // The active city is left as it is. If it is no longer in the new list, activeCityIndex gives
    // XENotFound and the indicator marks the first page.
    XEAbstractCollectionViewController::setCities(cities);
    reloadIndicatorView(std::nullopt);
}

void XEPageCollectionViewController::setActiveCity(const std::shared_ptr<weather::City>& city) {
    setActiveCity(city, true);
}

// The step that every change of city passes through. A null city clears the active one and leaves
// the scroll position and the background as they are.
void XEPageCollectionViewController::setActiveCity(const std::shared_ptr<weather::City>& city,
                                                   bool shouldScroll) {
    const auto& list = cities();
    int64_t index = XENotFound;
    for (size_t i = 0; i < list.size(); ++i) {
        // Matched by pointer: an equal city held in another object does not count as being in the
        // list.
        if (list[i] == city)
            index = static_cast<int64_t>(i);
    }
    // Without a size there is nothing to scroll, so only the index is kept for the first layout
    // pass. A city that is not in the list parks XENotFound, which means none.
    if (city && !hasPerformedInitialLayout_) {
        initialActiveCityIndex_ = index;
        return;
    }
    // Being active already is not enough to stop here: if another page is on screen, the call goes
    // on and scrolls back to this city.
    if (city && city == activeCity_ && isViewLoaded() &&
        index == _documentForOffset(collectionView()->contentOffset().x))
        return;
    // Turned off before the new city is turned on. When the same city is set again, the reverse
    // order would leave its updates off.
    if (activeCity_)
        activeCity_->setAutoUpdate(false);
    activeCity_ = city;
    if (city) {
        city->setAutoUpdate(true);
        if (!pageControlUsed_ && tabScrollIndicatorView_ && index != XENotFound)
            tabScrollIndicatorView_->setCurrentPage(static_cast<int>(index));
        if (conditionBackgroundView_)
            conditionBackgroundView_->setCities(list, index);
        updateAndDisplayActiveCity();
        // _updateScrollerViews passes false because the offset is where the city came from;
        // scrolling then would snap the page away from under the finger.
        if (shouldScroll)
            _setScrollPointToActiveCity();
    }
    // Takes up the loading that scrollViewDidScroll cancels while the pages move.
    weatherui::BQXAsynchronousAssetLoader::shared().beginLoading();
}

// Looked up afresh on each call rather than stored, so it stays right when cities are added,
// removed or reordered. XENotFound covers both no active city and one that has left the list.
int64_t XEPageCollectionViewController::activeCityIndex() const {
    if (!activeCity_)
        return XENotFound;
    const auto& list = cities();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == activeCity_)
            return static_cast<int64_t>(i);
    }
    return XENotFound;
}

// XENotFound clears the active city even before the first layout pass. Other indices are parked
// until then, and their range is checked only when they are applied.
void XEPageCollectionViewController::setActiveCityIndex(int64_t index) {
    if (!hasPerformedInitialLayout_ && index != XENotFound) {
        initialActiveCityIndex_ = index;
        return;
    }
    if (index == XENotFound) {
        setActiveCity(nullptr);
        return;
    }
    const auto& list = cities();
    if (index < 0 || index >= static_cast<int64_t>(list.size()))
        return;
    setActiveCity(list[static_cast<size_t>(index)]);
}

// Stores the index as a preference and returns it, but does not change this controller's active
// city or scroll anything. When nothing matches, nothing is written and the result is XENotFound.
int64_t XEPageCollectionViewController::setActiveCityWithCoordinate(double latitude,
                                                                    double longitude,
                                                                    bool localCity) {
    const auto& list = cities();
    int64_t index = XENotFound;
    if (localCity) {
        // The local city is taken to be first in the list; the coordinates are not looked at.
        index = 0;
    } else {
        // A city that is not the local one is preferred. If index 0 (local) and index 3 both
        // contain the point, the result is 3; if only index 0 does, it is 0.
        int64_t lastLocal = XENotFound;
        for (size_t i = 0; i < list.size() && index == XENotFound; ++i) {
            if (!list[i]->containsLatitude(latitude, longitude))
                continue;
            if (list[i]->isLocalWeatherCity())
                lastLocal = static_cast<int64_t>(i);
            else
                index = static_cast<int64_t>(i);
        }
        if (index == XENotFound)
            index = lastLocal;
    }
    if (index != XENotFound)
        weather::WeatherPreferences::sharedPreferences()->writeDefaultValue(
            base::Value(index), weather::WeatherPreferences::kActiveCityKey);
    return index;
}

// The common last step after activation, resizing and first layout: asks the city for fresh
// weather, then brings the background and indicator in line with it.
void XEPageCollectionViewController::updateAndDisplayActiveCity() {
    if (!activeCity_ || !hasPerformedInitialLayout_)
        return;
    activeCity_->update();
    if (conditionLabel_)
        view()->bringSubviewToFront(conditionLabel_);
    int64_t index = activeCityIndex();
    // When the active city has left the list, the background keeps the cities it had.
    if (conditionBackgroundView_ && index != XENotFound)
        conditionBackgroundView_->setCities(cities(), index);
    reloadIndicatorView(std::nullopt);
}

// Goes by the page under the current offset, not by the active city, and the two can differ in the
// middle of a drag. While bouncing past an end there is no such page and the background is left
// alone.
void XEPageCollectionViewController::updateBackground() {
    if (!isViewLoaded() || !conditionBackgroundView_)
        return;
    int32_t page = _documentForOffset(collectionView()->contentOffset().x);
    const auto& list = cities();
    if (page >= 0 && page < static_cast<int64_t>(list.size()))
        conditionBackgroundView_->background()->setCity(list[static_cast<size_t>(page)]);
    _updateDebugDisplay();
}

// Visits only the cells on screen. Cells of another type, or without a city view, are passed over.
void XEPageCollectionViewController::updateExtendedWeatherOnVisibleCells() {
    if (!isViewLoaded())
        return;
    for (const auto& cell : collectionView()->visibleCells()) {
        auto weatherCell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
        if (!weatherCell || !weatherCell->cityView())
            continue;
        weatherCell->cityView()->updateExtendedWeather();
        weatherCell->cityView()->setNeedsLayout();
    }
}

// --- Scrolling -----------------------------------------------------------------------------

void XEPageCollectionViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    XEAbstractCollectionViewController::scrollViewDidScroll(scrollView);
    if (!isViewLoaded())
        return;
    // Scrolling moves the bounds origin, so the chrome has to be set back on every step or it
    // would slide away with the pages. This comes before the early return below because it is
    // needed during page turns and transitions as well.
    _tileWithFrame(view()->bounds());
    orderSubviews();
    int64_t active = activeCityIndex();
    // For a turn started from the indicator, the background was already given its page in
    // indicatorSelectionChanged, so it must not follow the offset too.
    if (pageControlUsed_ || cities().empty() || transitionMode() != XETransitionModeNone ||
        active == XENotFound)
        return;
    auto view = collectionView();
    auto d = static_cast<float>(view->contentOffset().x - _offsetForDocument(active));
    // Once the view is more than a page and 16 points from the active city, the city changes
    // without waiting for the drag to end. At width 400 that is beyond 416 points.
    if (!isTransitioningSizes() && std::fabs(d) > view->frame().size.width + 16)
        _updateScrollerViews();
    if (!conditionBackgroundView_)
        return;
    auto pan = view->panGestureRecognizer();
    // A cancelled drag puts the background back on the active city rather than leaving it part of
    // the way to the next.
    if (pan && pan->state() == ui::GestureRecognizer::State::Cancelled) {
        conditionBackgroundView_->setScrollOffset(0);
        conditionBackgroundView_->setScrollEnded();
    } else if (view->isDecelerating() || view->isDragging()) {
        // Measured in pages: 100 points past the active page at width 400 gives 0.25.
        double width = view->bounds().size.width;
        double pages = width > 0 ? d / width : 0;
        // The background counts toward the next city; right to left that lies leftward.
        conditionBackgroundView_->setScrollOffset(isRightToLeft() ? -pages : pages);
        // Loading stops while the pages are in motion; setActiveCity starts it again.
        weatherui::BQXAsynchronousAssetLoader::shared().cancelLoading();
    }
}

// Makes the city under the current offset active. The view itself is not scrolled, so this can be
// called in the middle of a drag.
void XEPageCollectionViewController::_updateScrollerViews() {
    auto view = collectionView();
    gfx::Size content = view->contentSize();
    // Before the pages are laid out the offset says nothing about a city.
    if (content.width == 0 && content.height == 0)
        return;
    int32_t page = _documentForOffset(view->contentOffset().x);
    const auto& list = cities();
    if (page >= 0 && page < static_cast<int64_t>(list.size()))
        setActiveCity(list[static_cast<size_t>(page)], false);
    _updateDebugDisplay();
}

// Runs in a later turn of the main loop, when the scroll callback has returned. The weak pointer
// lets the controller go away in between.
void XEPageCollectionViewController::_updateScrollerViewsLater() {
    std::weak_ptr<XEPageCollectionViewController> weak = base::sharedFrom(this);
    base::RunLoop::main().post([weak] {
        if (auto me = weak.lock(); me && me->isViewLoaded())
            me->_updateScrollerViews();
    });
}

void XEPageCollectionViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    // A finger caught the pages while they were still gliding. The city is settled first, so the
    // new drag is measured from the page now nearest.
    if (scrollView.isDecelerating()) {
        _updateScrollerViews();
        if (conditionBackgroundView_)
            conditionBackgroundView_->setScrollEnded();
    }
    // From here on the finger leads, so scrollViewDidScroll may drive the background again.
    pageControlUsed_ = false;
}

void XEPageCollectionViewController::scrollViewDidEndDragging(ui::ScrollView&,
                                                              bool willDecelerate) {
    // The pages glide on; scrollViewDidEndDecelerating does this work when they stop.
    if (willDecelerate)
        return;
    _updateScrollerViews();
    updateExtendedWeatherOnVisibleCells();
}

void XEPageCollectionViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    // Cleared before the update is posted, so the layout and scroll handlers treat the view as at
    // rest again.
    pageControlUsed_ = false;
    _updateScrollerViewsLater();
    if (conditionBackgroundView_)
        conditionBackgroundView_->setScrollEnded();
    updateExtendedWeatherOnVisibleCells();
}

void XEPageCollectionViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    pageControlUsed_ = false;
    updateExtendedWeatherOnVisibleCells();
}

// --- Page turns ----------------------------------------------------------------------------

bool XEPageCollectionViewController::gestureRecognizerShouldBegin(
    ui::GestureRecognizer& recognizer) {
    // Other recognizers that use this object as delegate are not restricted.
    if (&recognizer != pageSwitchRecognizer_.get())
        return true;
    auto view = collectionView();
    gfx::Point location = recognizer.locationInView(view.get());
    // A tap on the toolbar's buttons is theirs.
    if (std::dynamic_pointer_cast<ui::Control>(view->hitTest(location, nullptr)))
        return false;
    // The location is in content coordinates, so the scroll origin is taken off first. Taps in the
    // bottom 75 points may begin; switchPagesAtPoint then applies its own, separate limit, so a
    // tap can begin here and still turn no page.
    return location.y - view->bounds().origin.y > view->bounds().size.height - 75;
}

bool XEPageCollectionViewController::gestureRecognizerShouldRecognizeSimultaneouslyWith(
    ui::GestureRecognizer&,
    ui::GestureRecognizer&) {
    return false;
}

// Splits the bottom zone down the middle: at width 400, a tap at x 300 goes to the next city left
// to right and to the previous one right to left.
void XEPageCollectionViewController::switchPagesAtPoint(gfx::Point location) {
    auto view = this->view();
    gfx::Rect b = view->bounds();
    double y = location.y - b.origin.y;
    double x = location.x - b.origin.x;
    // 44 points or less above the bottom edge.
    if (!(y >= b.size.height - kPageSwitchZoneHeight))
        return;
    bool rightHalf = x >= b.size.width / 2;
    // Right to left, the next city lies to the left.
    bool previous = isRightToLeft() ? rightHalf : !rightHalf;
    _animateSlideLeft(previous);
}

// Turns to the neighbouring city; previous refers to the order of the list, not to a direction on
// screen. There is no wrapping: at either end the call does nothing.
void XEPageCollectionViewController::_animateSlideLeft(bool previous) {
    int64_t active = activeCityIndex();
    auto count = static_cast<int64_t>(cities().size());
    if (active == XENotFound || (active == 0 && previous) || (active == count - 1 && !previous))
        return;
    int64_t target = previous ? active - 1 : active + 1;
    double e = _offsetForDocument(target);
    auto view = collectionView();
    gfx::Point start = view->contentOffset();
    // Already there. Returning before nextCity_ is set matters, as a leftover value would keep
    // keepActivePageShown from working.
    if (start.x == e)
        return;
    // Marks a turn in progress, so layout passes do not pull the view back to the city that is
    // still active. That city changes only when the turn ends.
    nextCity_ = cities()[static_cast<size_t>(target)];
    // The eased halves meet a little past the middle: from 400 to 800 the meeting point is 620.
    double midway = std::floor(start.x + (e - start.x) * 0.55);
    // Driven frame by frame on the clock, so every step scrolls the cells and
    // the background as a drag would.
    if (pageTurnLink_)
        pageTurnLink_->invalidate();
    double begin = base::Clock::current().uptime();
    std::weak_ptr<XEPageCollectionViewController> weak = base::sharedFrom(this);
    pageTurnLink_ =
        ui::DisplayLink::displayLink([weak, begin, start, midway, e](ui::DisplayLink& link) {
            auto me = weak.lock();
            // The link outlives the controller unless it is stopped from here.
            if (!me || !me->isViewLoaded()) {
                link.invalidate();
                return;
            }
            auto view = me->collectionView();
            // t counts in steps of kPageTurnStepDuration, two of them per turn. From 400 to 800, t
            // 0.5 gives 455, t 1 gives 620 and t 1.5 gives 755. Being taken from the clock, the
            // turn lasts equally long when frames are dropped.
            double t = (base::Clock::current().uptime() - begin) / kPageTurnStepDuration;
            double x;
            if (t < 1) {
                x = start.x + (midway - start.x) * (t * t);  // ease in
            } else if (t < 2) {
                double u = t - 1;
                x = midway + (e - midway) * (1 - (1 - u) * (1 - u));  // ease out
            } else {
                // Ends exactly on the page boundary, which keepActivePageShown needs, as it
                // compares offsets for equality.
                x = e;
            }
            view->setContentOffset({x, start.y}, false);
            if (t < 2)
                return;
            link.invalidate();
            me->pageTurnLink_.reset();
            // Emptied before setActiveCity, so that layout passes caused by it no longer see a
            // turn in progress.
            if (auto city = std::move(me->nextCity_)) {
                me->nextCity_.reset();
                me->setActiveCity(city);
            }
        });
}

// Pages out of range, and the one already shown, are ignored, so no turn starts and the flag is
// not set without a reason.
void XEPageCollectionViewController::indicatorSelectionChanged(int page) {
    int64_t active = activeCityIndex();
    if (page < 0 || active == XENotFound || page >= static_cast<int64_t>(cities().size()) ||
        page == active)
        return;
    // Set before the turn starts, because its scroll steps check it.
    pageControlUsed_ = true;
    if (conditionBackgroundView_)
        conditionBackgroundView_->setCities(cities(), page, 0.3);
    _animateSlideLeft(page < active);
}

// --- Buttons -------------------------------------------------------------------------------

void XEPageCollectionViewController::infoButtonPressed() {
    auto view = collectionView();
    // While the pages move, the active city may not be the one on screen, and the list would open
    // from the wrong card.
    if (view->isDragging() || view->isDecelerating())
        return;
    cityViewPressedInfoButton();
}

void XEPageCollectionViewController::cityViewPressedInfoButton() {
    // The page returns to its resting position before the delegate takes over. The index passed on
    // may be XENotFound, so the delegate has to allow for it.
    _resetActiveCityPanOffset();
    if (auto d = delegate_.lock())
        d->pageCollectionViewControllerShowCardListFromCityAtIndex(*this, activeCityIndex());
}

void XEPageCollectionViewController::attributionButtonPressed() {
    auto prefs = weather::WeatherInternalPreferences::sharedInternalPreferences();
    // With this internal preference on, the button writes the current background to the caches
    // directory instead of opening the link. A failed save is only logged.
    if (prefs->isInternalInstall() && prefs->boolForKey("EasyConditionToggling") &&
        conditionBackgroundView_) {
        conditionBackgroundView_->background()->setSunHeightOverride(0);
        auto saved = conditionBackgroundView_->saveImageForKeyCondition(
            base::applicationDataDirectory() / "Caches" / "Weather" / "Backgrounds");
        if (!saved.ok())
            weather::XELogForCategory(weather::kLogCategoryInterface)
                .error(base::format("could not save the background: %@",
                                    saved.error().localizedDescription()));
        return;
    }
    XEOpenAttributionLink();
}

// --- Transitions ---------------------------------------------------------------------------

void XEPageCollectionViewController::addExtraViewsToCell(XEWeatherCollectionViewCell& cell,
                                                         const ui::IndexPath& indexPath,
                                                         uint64_t transitionMode) {
    std::shared_ptr<weatherui::BQXDynamicWeatherBackground> condition;
    // Only when pages turn into cards does the cell take over the live background of its city;
    // putBackConditionViewFromCell returns it afterwards.
    if (transitionMode == XETransitionModePagesToCards && conditionBackgroundView_)
        condition =
            conditionBackgroundView_->relinquishConditionViewForCityAtIndex(indexPath.item());
    // The divider stands for all four views, as they are built together. Once handed over they
    // belong to the cell, which is why orderSubviews checks each superview.
    if (!suppressesForeground() && bottomDivider_)
        cell.setExtraViews(
            {bottomDivider_, tabScrollIndicatorView_, attributionButton_, infoButton_});
    // The background may have had no view to give up for that index, hence the second test.
    if (transitionMode == XETransitionModePagesToCards && condition)
        cell.useBackgroundView(condition);
}

void XEPageCollectionViewController::removeExtraViewsFromCell(XEWeatherCollectionViewCell& cell) {
    // The cell lets go of the views before they are added back here. Their frames were made for
    // the cell, so they are tiled again at the end.
    cell.setExtraViews({});
    for (const auto& v : chromeViews())
        view()->addSubview(v);
    _tileWithFrame(view()->bounds());
}

void XEPageCollectionViewController::putBackConditionViewFromCell(
    XEWeatherCollectionViewCell& cell) {
    // The view is filed under the city active now, so the active city has to be right before this
    // is called.
    if (conditionBackgroundView_)
        conditionBackgroundView_->useConditionView(cell.relinquishBackground(), activeCityIndex());
}

// The chrome leaves early and returns late. Toward cards, progress 0.1 gives alpha 0.6 and from
// 0.25 on it is gone; toward pages it stays hidden up to 0.2, is at 0.5 by 0.6 and full at 1.
void XEPageCollectionViewController::setChromeAlphaWithProgress(double progress,
                                                                uint64_t transitionMode) {
    auto p = static_cast<float>(progress);
    float alpha = transitionMode == XETransitionModePagesToCards
                      ? std::max(1.0f - 4.0f * p, 0.0f)
                      : std::max(1.25f * p - 0.25f, 0.0f);
    for (const auto& v : chromeViews())
        v->setAlpha(alpha);
}

// --- Size transitions ----------------------------------------------------------------------

void XEPageCollectionViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    XEAbstractCollectionViewController::viewWillTransitionToSize(size, coordinator);
    auto window = view()->window();
    // Without a window, or when the window already has that size, there is nothing to animate.
    if (!window || window->bounds().size == size)
        return;
    int64_t active = activeCityIndex();
    auto view = collectionView();
    if (active != XENotFound) {
        // A stand-in page rides the resize so the pages never show half laid out.
        transitionCell_ = base::make<XEWeatherCollectionViewCell>(view->bounds());
        configureCell(transitionCell_, ui::IndexPath(0, active));
        if (transitionCell_->cityView())
            transitionCell_->cityView()->updateExtendedWeather();
        // Laid out at the old size first, so the animation has a finished starting state.
        transitionCell_->layoutIfNeeded();
        transitionCell_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                             ui::ViewAutoresizingFlexibleHeight);
        view->addSubview(transitionCell_);
        orderSubviews();
        transitionCell_->willTransitionToSize(
            size, XEWeatherCityViewLayoutOptions(size, traitCollection()));
    }
    std::weak_ptr<XEPageCollectionViewController> weak = base::sharedFrom(this);
    auto alongside = [weak, size](ui::TransitionCoordinator&) {
        auto me = weak.lock();
        if (!me)
            return;
        auto v = me->collectionView();
        // The new size is passed in, and the current origin keeps the chrome over the page being
        // shown.
        me->_tileWithFrame({v->bounds().origin, size});
        if (auto layout = me->pageLayout()) {
            layout->setItemSize(size);
            layout->invalidateLayout();
        }
        if (me->transitionCell_)
            me->transitionCell_->animateTransitionToSize(
                size, XEWeatherCityViewLayoutOptions(size, me->traitCollection()));
        if (me->conditionBackgroundView_)
            me->conditionBackgroundView_->animateTransitionToSize(size);
    };
    auto completion = [weak, size](ui::TransitionCoordinator&) {
        auto me = weak.lock();
        if (!me)
            return;
        if (auto cell = me->visibleCellForCity(me->activeCity_); cell && cell->cityView())
            cell->cityView()->resetVerticalScrollOffset();
        if (me->transitionCell_) {
            me->transitionCell_->didTransitionToSize(size);
            me->transitionCell_->removeFromSuperview();
            me->transitionCell_.reset();
        }
        if (me->conditionBackgroundView_)
            me->conditionBackgroundView_->didTransitionToSize(size);
        for (const auto& cell : me->collectionView()->visibleCells()) {
            auto weatherCell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
            if (weatherCell && weatherCell->cityView()) {
                weatherCell->cityView()->setStaggerOffset(0);
                weatherCell->cityView()->updateUI();
            }
        }
        me->updateAndDisplayActiveCity();
        // A page's offset depends on the width: index 2 at width 400 is at 800, but at width 800
        // it is at 1600. Without this the view would stop on another city.
        me->_setScrollPointToActiveCity();
        me->orderSubviews();
    };
    if (coordinator)
        coordinator->animateAlongsideTransition(alongside, completion);
}

void XEPageCollectionViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    XEAbstractCollectionViewController::traitCollectionDidChange(previous);
    // Only a change of reading direction matters here; other trait changes leave the toolbar where
    // it is.
    if (!previous || !isViewLoaded() ||
        previous->isRightToLeft() == traitCollection().isRightToLeft())
        return;
    // The list icon reads from the leading side; the toolbar swaps sides.
    if (infoButton_) {
        setTintedImages(*infoButton_, "ListIcon", isRightToLeft());
    }
    _tileWithFrame(view()->bounds());
}

// --- Container hooks -----------------------------------------------------------------------

void XEPageCollectionViewController::reloadData() {
    reloadIndicatorView(std::nullopt);
    XEAbstractCollectionViewController::reloadData();
    // A city added before the active one must not change the page shown.
    if (hasPerformedInitialLayout_ && isViewLoaded())
        _setScrollPointToActiveCity();
}

void XEPageCollectionViewController::didUpdateWeather() {
    // Refreshes the background for the active city only; the index may be XENotFound when there is
    // none.
    if (conditionBackgroundView_)
        conditionBackgroundView_->updateConditionsAboutCityIndex(activeCityIndex());
}

void XEPageCollectionViewController::prepareForReuse() {
    // Makes the next sized layout pass run the whole first-time setup again. Until then a newly
    // set city is only parked as an index. The city list is kept.
    hasPerformedInitialLayout_ = false;
    if (activeCity_)
        activeCity_->setAutoUpdate(false);
    activeCity_.reset();
    initialActiveCityIndex_ = XENotFound;
}
