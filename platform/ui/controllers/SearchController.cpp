/*
 * Runs a search as a two-state machine driven by the search bar's callbacks or by setActive.
 * Activation lays an overlay over the window below the bar and fades it in; deactivation fades it
 * out and then removes it. Text changes update the visibility of the results and then reach the
 * updater, but only while active. Both fades finish in completions that compare a shared
 * generation counter, so a reversal in mid-fade makes the earlier completion do nothing. The
 * overlay points back to the controller without owning it, and its touch handling and layout read
 * the controller's state.
 */
#include "ui/controllers/SearchController.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/SearchBar.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

class SearchDimmingView final : public View {
  public:
    using View::View;
    std::string className() const override { return "SearchDimmingView"; }
};

}  // namespace

// The search's view over the content: the dimming and the results. Touches
// pass through to the content when it neither obscures it nor shows results.
class SearchController::OverlayView final : public View {
  public:
    using View::View;
    std::string className() const override { return "SearchControllerView"; }
    // Not owning: the controller holds this view, and its destructor clears the pointer because
    // the window may keep the view longer.
    SearchController* owner = nullptr;

    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override {
        // Returning null lets the window go on to the views beneath the overlay.
        if (!owner || !owner->overlayTakesTouches())
            return nullptr;
        return View::hitTest(point, event);
    }
    void layoutSubviews() override {
        if (!owner)
            return;
        if (owner->dimmingView_)
            owner->dimmingView_->setFrame(bounds());
        if (owner->resultsController_) {
            // The results view is resized only while it is still a child of this overlay, so one
            // moved elsewhere keeps its frame.
            if (auto v = owner->resultsController_->viewIfLoaded();
                v && v->superview().get() == this)
                v->setFrame(bounds());
        }
    }
};

SearchController::SearchController(std::shared_ptr<ViewController> searchResultsController)
    : resultsController_(std::move(searchResultsController)) {}

SearchController::~SearchController() {
    if (auto overlay = std::dynamic_pointer_cast<OverlayView>(viewIfLoaded()))
        overlay->owner = nullptr;
}

// The bar and the child controller need a shared pointer to this object, which does not exist yet
// in the constructor.
void SearchController::didCreate() {
    ViewController::didCreate();
    searchBar_ = base::make<SearchBar>();
    searchBar_->controller_ = base::sharedFrom(this);
    if (resultsController_) {
        addChildViewController(resultsController_);
        resultsController_->didMoveToParentViewController(shared_from_this());
    }
}

void SearchController::loadView() {
    auto overlay = base::make<OverlayView>();
    overlay->owner = this;
    overlay->setAutoresizingMask(ViewAutoresizingNone);
    dimmingView_ = base::make<SearchDimmingView>();
    dimmingView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.3));
    // The controller owns the dimming view, which holds the recogniser and its closure; a strong
    // pointer here would keep the controller alive in a cycle.
    std::weak_ptr<SearchController> weak = base::sharedFrom(this);
    dimmingView_->addGestureRecognizer(
        base::make<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
            // A tap on the obscured content ends the search.
            auto sc = weak.lock();
            if (sc && tap.state() == GestureRecognizer::State::Ended && sc->active_ &&
                !sc->isShowingResults())
                sc->setActive(false);
        }));
    overlay->addSubview(dimmingView_);
    if (resultsController_) {
        // Added after the dimming view so that it lies above it, and hidden until
        // updateResultsVisibility finds text.
        auto results = resultsController_->view();
        results->setHidden(true);
        overlay->addSubview(results);
    }
    setView(overlay);
}

// --- State -----------------------------------------------------------------------------------

void SearchController::setActive(bool active) {
    if (active == active_)
        return;
    // Delegate calls below may drop the last outside reference; this keeps the object alive until
    // the method returns.
    auto keep = shared_from_this();
    bool animated = searchBar_->window() != nullptr;
    if (active) {
        // Set before anything else runs, so when becomeFirstResponder leads back here through
        // searchBarDidBeginEditing, the call returns at once.
        active_ = true;
        if (auto d = delegate())
            d->willPresentSearchController(*this);
        if (showsCancel_)
            searchBar_->setShowsCancelButton(true, animated);
        present();
        if (!searchBar_->isEditing())
            searchBar_->becomeFirstResponder();
        // Comes after present(), which loads the view; until then updateResultsVisibility would
        // leave the results alone.
        updateResults();
    } else {
        // From here overlayTakesTouches is false, so the content gets touches again while the
        // overlay is still fading.
        active_ = false;
        if (auto d = delegate())
            d->willDismissSearchController(*this);
        searchBar_->resignFirstResponder();
        if (showsCancel_)
            searchBar_->setShowsCancelButton(false, animated);
        dismiss();
    }
}

bool SearchController::isShowingResults() const {
    if (!active_ || !resultsController_)
        return false;
    auto v = resultsController_->viewIfLoaded();
    return v && !v->isHidden() && v->window();
}

bool SearchController::overlayTakesTouches() const {
    return active_ && (obscures_ || isShowingResults());
}

gfx::Rect SearchController::presentationFrame() const {
    auto v = viewIfLoaded();
    if (!v || !v->window())
        return {};
    return v->convertRectToView(v->bounds(), nullptr);
}

void SearchController::updateResults() {
    if (!active_)
        return;
    // Done before the updater is called, so isShowingResults already reflects the new text when
    // the updater asks.
    updateResultsVisibility();
    if (auto updater = searchResultsUpdater())
        updater->updateSearchResultsForSearchController(*this);
}

void SearchController::updateResultsVisibility() {
    if (dimmingView_)
        dimmingView_->setHidden(!obscures_);
    if (!resultsController_ || !isViewLoaded())
        return;
    // The results show once there is something to search for.
    resultsController_->view()->setHidden(searchBar_->text().empty());
}

// --- Where the search goes ---------------------------------------------------------------------

namespace {

// The controller whose view holds `view` most closely.
std::shared_ptr<ViewController> owningController(const View& view) {
    // Starts at the superview, so a controller whose own view is `view` is not counted.
    for (auto v = view.superview(); v; v = v->superview()) {
        if (auto vc = ViewController::viewControllerForView(*v))
            return vc;
    }
    return nullptr;
}

}  // namespace

// Picks the nearest controller, from the bar's owner upwards, that defines a presentation context,
// else the topmost parent. A bar with no owning controller falls back to the window's root, or to
// null outside a window.
std::shared_ptr<ViewController> SearchController::contextViewController() const {
    auto owner = owningController(*searchBar_);
    if (!owner) {
        if (auto window = searchBar_->window())
            return window->rootViewController();
        return nullptr;
    }
    for (auto vc = owner; vc; vc = vc->parentViewController()) {
        if (vc->definesPresentationContext())
            return vc;
    }
    auto root = owner;
    while (auto parent = root->parentViewController())
        root = parent;
    return root;
}

std::shared_ptr<NavigationController> SearchController::navigationControllerToHide() const {
    auto owner = owningController(*searchBar_);
    if (!owner || std::dynamic_pointer_cast<NavigationController>(owner))
        return nullptr;  // in a bar of the navigation controller itself: it stays
    return owner->navigationController();
}

// Covers the context's view from the bar's bottom edge down, or the whole window if that view is
// not in the bar's window. With an area from 0 to 800, a bar ending at 96 inside a navigation bar
// ending at 100 gives a top of 100 and a height of 700.
void SearchController::placeOverlay() {
    auto overlay = viewIfLoaded();
    auto window = searchBar_->window();
    if (!overlay || !window)
        return;
    gfx::Rect area = window->bounds();
    if (auto context = contextViewController()) {
        if (auto v = context->viewIfLoaded(); v && v->window() == window)
            area = v->convertRectToView(v->bounds(), nullptr);
    }
    double top = searchBar_->convertRectToView(searchBar_->bounds(), nullptr).maxY();
    // A bar inside a navigation bar: the search starts below the navigation bar.
    for (auto v = searchBar_->superview(); v; v = v->superview()) {
        if (std::dynamic_pointer_cast<NavigationBar>(v)) {
            top = std::max(top, v->convertRectToView(v->bounds(), nullptr).maxY());
            break;
        }
    }
    // A bar scrolled out above the area gives the full area, and one below it gives a height of
    // zero, never a negative one.
    top = std::clamp(top, area.minY(), area.maxY());
    overlay->setFrame({area.minX(), top, area.width(), area.maxY() - top});
}

void SearchController::present() {
    uint64_t generation = ++generation_;
    auto window = searchBar_->window();
    bool animated = window != nullptr;
    if (hidesNavigationBar_) {
        auto nav = navigationControllerToHide();
        // Only a bar hidden here is remembered, so dismiss() does not reveal one the app had
        // already hidden.
        if (nav && !nav->isNavigationBarHidden()) {
            nav->setNavigationBarHidden(true, animated);
            hiddenNavigation_ = nav;
            // Hiding the navigation bar can move the search bar, and placeOverlay reads its
            // position below.
            if (window)
                window->layoutIfNeeded();
        }
    }
    auto overlay = view();
    // With no window there is nothing to fade, so the delegate hears at once. If the bar enters a
    // window while still active, searchBarDidMoveToWindow attaches the overlay.
    if (!window) {
        if (auto d = delegate())
            d->didPresentSearchController(*this);
        return;
    }
    // Keeps the starting alpha and frame from being animated when the caller is itself inside an
    // animation.
    View::performWithoutAnimation([&] {
        overlay->setAlpha(0);
        placeOverlay();
    });
    // Appearing over the length of the fade, as a presentation does.
    beginAppearanceTransition(true, true);
    window->addSubview(overlay);
    overlay->layoutIfNeeded();
    windowOfOverlay_ = window;
    updateResultsVisibility();
    std::weak_ptr<SearchController> weak = base::sharedFrom(this);
    View::animate(
        PresentationDuration, 0, ViewAnimationOptionCurveEaseInOut, [&] { overlay->setAlpha(1); },
        [weak, generation](bool) {
            auto sc = weak.lock();
            // If present() took generation 1 and dismiss() took 2 before the fade ended, this
            // completion sees 2 and leaves the end of the transition to the newer one.
            if (!sc || sc->generation_ != generation)
                return;
            sc->endAppearanceTransition();
            if (auto d = sc->delegate())
                d->didPresentSearchController(*sc);
        });
}

void SearchController::dismiss() {
    uint64_t generation = ++generation_;
    // Empty unless present() hid the bar and that navigation controller still exists.
    if (auto nav = hiddenNavigation_.lock())
        nav->setNavigationBarHidden(false, searchBar_->window() != nullptr);
    hiddenNavigation_.reset();
    auto overlay = viewIfLoaded();
    // Reached when the search was never attached to a window or its bar has left one; the delegate
    // is told without a fade.
    if (!overlay || !overlay->window()) {
        if (overlay)
            overlay->removeFromSuperview();
        if (auto d = delegate())
            d->didDismissSearchController(*this);
        return;
    }
    beginAppearanceTransition(false, true);
    std::weak_ptr<SearchController> weak = base::sharedFrom(this);
    View::animate(
        PresentationDuration, 0, ViewAnimationOptionCurveEaseInOut, [&] { overlay->setAlpha(0); },
        [weak, generation](bool) {
            auto sc = weak.lock();
            // A search restarted during the fade uses the same overlay, so a stale completion must
            // not remove it.
            if (!sc || sc->generation_ != generation)
                return;
            if (auto v = sc->viewIfLoaded())
                v->removeFromSuperview();
            sc->endAppearanceTransition();
            sc->windowOfOverlay_.reset();
            if (auto d = sc->delegate())
                d->didDismissSearchController(*sc);
        });
}

// --- From the bar --------------------------------------------------------------------------------

void SearchController::searchBarDidBeginEditing() {
    setActive(true);
}

void SearchController::searchBarTextDidChange() {
    updateResults();
}

void SearchController::searchBarCancelButtonClicked() {
    if (!active_)
        return;
    auto keep = shared_from_this();
    // Cleared while still active, so a text change the bar reports now would still reach the
    // updater.
    searchBar_->setText("");
    setActive(false);
}

void SearchController::searchBarDidLayout() {
    // An overlay that is fading out keeps its last frame.
    if (active_)
        placeOverlay();
}

// Moves only the overlay: `active_` stays set and the delegate hears nothing, so the search
// resumes when the bar returns to a window.
void SearchController::searchBarDidMoveToWindow() {
    if (!active_)
        return;
    auto overlay = viewIfLoaded();
    if (!overlay)
        return;
    auto window = searchBar_->window();
    // The search goes where its bar goes (a pushed screen takes both away).
    if (!window) {
        if (overlay->superview())
            overlay->removeFromSuperview();
        return;
    }
    if (overlay->superview() != window) {
        window->addSubview(overlay);
        placeOverlay();
    }
}

}  // namespace ui
