#pragma once
// A search controller: runs a search around its search bar. It becomes active
// when the user starts editing the bar (or from code): the Cancel button
// shows, the navigation bar may slide away, and over the content below the
// bar it lays its own view — the content obscured (dimmed) if asked, and the
// search results controller once there is text. Each change of the text goes
// to the results updater; Cancel (or a tap on the obscured content) clears
// the text and ends the search. The delegate hears the presentation and the
// dismissal. The bar is the app's to place (a table header, a title view)
// or a navigation item's (NavigationItem::setSearchController), which puts it
// under the navigation bar.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/controllers/ViewController.h"

namespace ui {

class NavigationController;
class SearchBar;
class SearchController;
class View;

class SearchResultsUpdating {
  public:
    virtual ~SearchResultsUpdating() = default;
    // On activation and after each change of the search text or scope.
    virtual void updateSearchResultsForSearchController(SearchController& searchController) = 0;
};

// Every operation is optional.
class SearchControllerDelegate {
  public:
    virtual ~SearchControllerDelegate() = default;
    virtual void willPresentSearchController(SearchController& searchController) {
        (void)searchController;
    }
    virtual void didPresentSearchController(SearchController& searchController) {
        (void)searchController;
    }
    virtual void willDismissSearchController(SearchController& searchController) {
        (void)searchController;
    }
    virtual void didDismissSearchController(SearchController& searchController) {
        (void)searchController;
    }
};

class SearchController : public ViewController {
  public:
    // Seconds the presentation and the dismissal take.
    static constexpr double PresentationDuration = 0.25;

    // Without a results controller the results show wherever the app shows them
    // (the updater reloads the content below).
    explicit SearchController(std::shared_ptr<ViewController> searchResultsController = nullptr);
    ~SearchController() override;
    void didCreate() override;

    std::string className() const override { return "SearchController"; }

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ViewController>& searchResultsController() const {
        return resultsController_;
    }

    std::shared_ptr<SearchResultsUpdating> searchResultsUpdater() const { return updater_.lock(); }
    void setSearchResultsUpdater(std::weak_ptr<SearchResultsUpdating> updater) {
        updater_ = std::move(updater);
    }
    std::shared_ptr<SearchControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- The search ----------------------------------------------------------------------
    bool isActive() const { return active_; }
    // Presents (the bar takes the keyboard) or dismisses (the bar gives it up).
    void setActive(bool active);

    // Whether the content below is obscured (dimmed, and taps on it end the
    // search) while active. On by default; the two names are one setting.
    bool obscuresBackgroundDuringPresentation() const { return obscures_; }
    void setObscuresBackgroundDuringPresentation(bool obscures) { obscures_ = obscures; }
    bool dimsBackgroundDuringPresentation() const { return obscures_; }
    void setDimsBackgroundDuringPresentation(bool dims) { obscures_ = dims; }
    // Whether the navigation bar of the content slides away while active (on by default).
    bool hidesNavigationBarDuringPresentation() const { return hidesNavigationBar_; }
    void setHidesNavigationBarDuringPresentation(bool hides) { hidesNavigationBar_ = hides; }
    // Whether the bar shows its Cancel button while active (on by default).
    bool automaticallyShowsCancelButton() const { return showsCancel_; }
    void setAutomaticallyShowsCancelButton(bool shows) { showsCancel_ = shows; }

    // --- For tests ----------------------------------------------------------------------
    // Whether the results controller's view shows now.
    bool isShowingResults() const;
    // The part of the window the search covers while active (window coordinates).
    gfx::Rect presentationFrame() const;

    // --- ViewController -----------------------------------------------------------------
    void loadView() override;

  private:
    friend class SearchBar;
    class OverlayView;
    friend class OverlayView;

    // From the bar.
    void searchBarDidBeginEditing();
    void searchBarTextDidChange();
    void searchBarCancelButtonClicked();
    void searchBarDidLayout();
    void searchBarDidMoveToWindow();

    void present();
    void dismiss();
    void updateResults();
    void updateResultsVisibility();
    void placeOverlay();
    // The controller whose content the search covers.
    std::shared_ptr<ViewController> contextViewController() const;
    std::shared_ptr<NavigationController> navigationControllerToHide() const;
    bool overlayTakesTouches() const;

    std::shared_ptr<SearchBar> searchBar_;
    std::shared_ptr<ViewController> resultsController_;
    std::weak_ptr<SearchResultsUpdating> updater_;
    std::weak_ptr<SearchControllerDelegate> delegate_;
    bool active_ = false;
    bool obscures_ = true;
    bool hidesNavigationBar_ = true;
    bool showsCancel_ = true;
    std::shared_ptr<View> dimmingView_;
    // The navigation controller whose bar the search hid.
    std::weak_ptr<NavigationController> hiddenNavigation_;
    std::weak_ptr<View> windowOfOverlay_;
    // Presentations and dismissals counted, so late completions know they are stale.
    uint64_t generation_ = 0;
};

}  // namespace ui
