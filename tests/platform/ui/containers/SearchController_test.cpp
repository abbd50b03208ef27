/*
 * Takes a search controller through its life, from presenting and typing to results, cancelling
 * and leaving the screen, inside a navigation controller. Listener plays updater, controller
 * delegate and bar delegate at once; it writes to the log shared with the Recorder screens, but
 * keeps the searched texts in a list of its own. Most tests call show(), which puts the bar into
 * the content by hand and empties the log, while the last one leaves placing it to the navigation
 * item. State such as isActive() is checked right after an action, and whatever depends on the
 * animation after settle().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "containers/ContainersTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/SearchController.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/SearchBar.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/views/Press.h"

namespace {

using containers_test::ContainersTest;
using containers_test::Recorder;

// Records the updater's, the controller delegate's and the bar delegate's calls.
class Listener final : public ui::SearchResultsUpdating,
                       public ui::SearchControllerDelegate,
                       public ui::SearchBarDelegate {
  public:
    explicit Listener(std::shared_ptr<containers_test::EventLog> log) : log_(std::move(log)) {}

    void updateSearchResultsForSearchController(ui::SearchController& sc) override {
        // Keeps the bar's text as it is at the moment of the call. These entries stay out of the
        // shared log, so the event orders compared there are not mixed with updates.
        updates.push_back(sc.searchBar()->text());
    }
    void willPresentSearchController(ui::SearchController&) override { log_->add("willPresent"); }
    void didPresentSearchController(ui::SearchController&) override { log_->add("didPresent"); }
    void willDismissSearchController(ui::SearchController&) override { log_->add("willDismiss"); }
    void didDismissSearchController(ui::SearchController&) override { log_->add("didDismiss"); }
    // A test sets this to false to refuse the keyboard to the bar.
    bool searchBarShouldBeginEditing(ui::SearchBar&) override { return allowEditing; }
    void textDidChange(ui::SearchBar&, const std::string& text) override {
        log_->add("textDidChange(" + text + ")");
    }
    void searchBarSearchButtonClicked(ui::SearchBar&) override { log_->add("searchButton"); }
    void searchBarCancelButtonClicked(ui::SearchBar&) override { log_->add("cancelButton"); }

    std::vector<std::string> updates;
    bool allowEditing = true;

  private:
    std::shared_ptr<containers_test::EventLog> log_;
};

// A screen in a navigation controller with the search bar under the navigation bar.
class SearchControllerTest : public ContainersTest {
  protected:
    // With withResults false, results stays null and the search controller is built without a
    // results screen. The listener is connected in all its roles before the window shows anything,
    // and the closing take() drops the events of the content's own appearance.
    void show(bool withResults = true) {
        if (withResults)
            results = base::make<Recorder>("results", log);
        sc = base::make<ui::SearchController>(results);
        sc->setSearchResultsUpdater(listener);
        sc->setDelegate(listener);
        sc->searchBar()->setDelegate(listener);
        content->view()->addSubview(sc->searchBar());
        sc->searchBar()->setFrame({0, 100, 390, ui::SearchBar::DefaultHeight});
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        settle();
        log->take();
    }
    // Worked out afresh at each call, because the field changes its place and width as the search
    // begins.
    gfx::Point fieldCentre() const {
        auto field = sc->searchBar()->searchTextField();
        return field->convertPointToView({field->bounds().midX(), field->bounds().midY()}, nullptr);
    }
    // Sends a press and a release for each char, with no key code, as if typed on a hardware
    // keyboard. It goes byte by byte, so the text should be plain ASCII.
    void type(const std::string& text) {
        for (char c : text) {
            ui::Press p;
            p.key.characters = std::string(1, c);
            p.key.charactersIgnoringModifiers = p.key.characters;
            p.phase = ui::Press::Phase::Began;
            window->sendEvent(ui::Event::presses({p}));
            p.phase = ui::Press::Phase::Ended;
            window->sendEvent(ui::Event::presses({p}));
        }
    }
    // For keys known by their code rather than their character, such as delete and return. The
    // same press object is sent twice with only its phase changed, so the release matches the
    // press.
    void pressKey(ui::KeyboardHIDUsage code, const std::string& characters) {
        ui::Press p;
        p.key.keyCode = code;
        p.key.characters = characters;
        p.key.charactersIgnoringModifiers = characters;
        p.phase = ui::Press::Phase::Began;
        window->sendEvent(ui::Event::presses({p}));
        p.phase = ui::Press::Phase::Ended;
        window->sendEvent(ui::Event::presses({p}));
    }
    // Gives the view that would receive a touch at this window point, which shows whether the
    // search or the content is on top.
    std::shared_ptr<ui::View> hitAt(gfx::Point p) const { return window->hitTest(p, nullptr); }

    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    // Must stay above nav, whose initializer uses it; members are built in the order they are
    // declared.
    std::shared_ptr<Recorder> content = base::make<Recorder>("content", log);
    std::shared_ptr<ui::NavigationController> nav = base::make<ui::NavigationController>(content);
    std::shared_ptr<Recorder> results;
    // Null until show() or the test itself makes one, so fieldCentre() cannot be used before that.
    std::shared_ptr<ui::SearchController> sc;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>(log);
};

TEST_F(SearchControllerTest, TappingTheFieldPresentsTheSearchOverTheContent) {
    show();
    EXPECT_FALSE(sc->isActive());
    EXPECT_EQ(sc->searchBar()->searchTextField()->placeholder(), "Search");
    testing_support::tap(*window, clock.clock(), fieldCentre());
    EXPECT_TRUE(sc->isActive());
    EXPECT_TRUE(sc->searchBar()->isEditing());
    EXPECT_TRUE(sc->searchBar()->showsCancelButton());
    // The updater is called once as the search begins, with the text still empty.
    EXPECT_EQ(listener->updates, std::vector<std::string>{""});
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The results controller appears over the length of the presentation.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"willPresent", "results.willAppear"}));
    settle();
    // The results screen has fully appeared before the delegate is told that the presentation is
    // over.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"results.didAppear", "didPresent"}));
    // The search covers the content below the bar; the results wait for text.
    gfx::Rect bar = sc->searchBar()->convertRectToView(sc->searchBar()->bounds(), nullptr);
    // The presentation reaches from the bottom of the bar to the bottom of the 844 point screen.
    // The bar is measured after settling, when it has reached its place.
    EXPECT_EQ(sc->presentationFrame(), (gfx::Rect{0, bar.maxY(), 390, 844 - bar.maxY()}));
    EXPECT_FALSE(sc->isShowingResults());
    // The field sits beside the Cancel button.
    auto cancel = sc->searchBar()->cancelButton();
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_LT(sc->searchBar()->searchTextField()->frame().maxX(), cancel->frame().minX());
}

TEST_F(SearchControllerTest, EachTextChangeGoesToTheUpdaterAndTextShowsTheResults) {
    show();
    testing_support::tap(*window, clock.clock(), fieldCentre());
    settle();
    log->take();
    type("ab");
    // The first, empty entry comes from the presentation; then one follows for each key, with the
    // whole text so far.
    EXPECT_EQ(listener->updates, (std::vector<std::string>{"", "a", "ab"}));
    // No textDidChange belongs to that first update, since nothing had been typed.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"textDidChange(a)", "textDidChange(ab)"}));
    EXPECT_TRUE(sc->isShowingResults());
    EXPECT_EQ(results->view()->convertRectToView(results->view()->bounds(), nullptr),
              sc->presentationFrame());
    // The results take the touches over the content.
    gfx::Point inside{200, sc->presentationFrame().midY()};
    // The touch may land on something inside the results view, so the test asks for a descendant
    // and not for the view itself.
    EXPECT_TRUE(hitAt(inside)->isDescendantOfView(results->view().get()));
    // Two presses take "ab" to "a" and then to nothing. Results hide again once the text is empty,
    // although the search itself goes on.
    pressKey(ui::KeyboardHIDUsage::DeleteOrBackspace, "\b");
    pressKey(ui::KeyboardHIDUsage::DeleteOrBackspace, "\b");
    EXPECT_EQ(listener->updates.back(), "");
    EXPECT_FALSE(sc->isShowingResults());
    // Text set from code reaches the updater too (but not the bar's delegate).
    sc->searchBar()->setText("xyz");
    EXPECT_EQ(listener->updates.back(), "xyz");
    EXPECT_TRUE(sc->isShowingResults());
    // The search key goes to the bar's delegate; the search stays.
    log->take();
    pressKey(ui::KeyboardHIDUsage::ReturnOrEnter, "\r");
    EXPECT_EQ(log->take(), std::vector<std::string>{"searchButton"});
    EXPECT_TRUE(sc->isActive());
}

TEST_F(SearchControllerTest, CancelClearsTheTextAndDismisses) {
    show();
    testing_support::tap(*window, clock.clock(), fieldCentre());
    type("ab");
    settle();
    log->take();
    // The button has its final place only after settling, so its centre is taken now and not
    // before the tap on the field.
    auto cancel = sc->searchBar()->cancelButton();
    testing_support::tap(
        *window, clock.clock(),
        cancel->convertPointToView({cancel->bounds().midX(), cancel->bounds().midY()}, nullptr));
    EXPECT_FALSE(sc->isActive());
    EXPECT_EQ(sc->searchBar()->text(), "");
    EXPECT_FALSE(sc->searchBar()->isEditing());
    // The bar's delegate hears of the button before the dismissal starts. Clearing the text leaves
    // no textDidChange here; only the updater learns of it.
    EXPECT_EQ(log->take(),
              (std::vector<std::string>{"cancelButton", "willDismiss", "results.willDisappear"}));
    EXPECT_EQ(listener->updates.back(), "");  // the cleared text was searched for too
    settle();
    EXPECT_EQ(log->take(), (std::vector<std::string>{"results.didDisappear", "didDismiss"}));
    // The search's view is kept after the dismissal but is no longer in a window.
    EXPECT_EQ(sc->viewIfLoaded()->window(), nullptr);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The Cancel button and the hidden navigation bar are both put back once the search is over.
    EXPECT_FALSE(sc->searchBar()->showsCancelButton());
    EXPECT_TRUE(sc->searchBar()->cancelButton()->isHidden());
}

TEST_F(SearchControllerTest, ATapOnTheObscuredContentEndsTheSearch) {
    show();
    sc->setActive(true);
    EXPECT_TRUE(sc->searchBar()->isEditing());  // from code, the bar takes the keyboard
    settle();
    // This point lies well below the search bar, in the area the search covers. No text has been
    // typed, so no results are in the way.
    testing_support::tap(*window, clock.clock(), {200, 600});
    // The search is inactive at once; its view leaves the window only when the animation is done.
    EXPECT_FALSE(sc->isActive());
    settle();
    EXPECT_EQ(sc->viewIfLoaded()->window(), nullptr);
}

TEST_F(SearchControllerTest, WithoutObscuringOrResultsTouchesReachTheContent) {
    show(false);
    // Both options are set before the search becomes active, so they apply to this presentation
    // from its start.
    sc->setObscuresBackgroundDuringPresentation(false);
    sc->setHidesNavigationBarDuringPresentation(false);
    // The dimming setting follows the obscuring one, which was just turned off.
    EXPECT_FALSE(sc->dimsBackgroundDuringPresentation());
    sc->setActive(true);
    settle();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The hit is the content view itself, so nothing of the search lies over it at this point.
    EXPECT_EQ(hitAt({200, 600}), content->view());
    type("a");
    EXPECT_EQ(listener->updates.back(), "a");
    // Typing changes nothing here, because there is no results screen to bring up.
    EXPECT_EQ(hitAt({200, 600}), content->view());
    sc->setActive(false);
    settle();
    EXPECT_EQ(log->take().back(), "didDismiss");
}

TEST_F(SearchControllerTest, ARefusedBeginKeepsTheSearchInactive) {
    show();
    // The refusal has to be in place before the tap, which is what asks the bar to begin editing.
    listener->allowEditing = false;
    testing_support::tap(*window, clock.clock(), fieldCentre());
    EXPECT_FALSE(sc->isActive());
    // Stays empty because the updater is first called when a search begins, and this one never
    // does.
    EXPECT_TRUE(listener->updates.empty());
}

// Pushing another screen takes the search's view out of the window without ending the search. When
// the screen is popped, the search is still active and its view is back in the same window.
TEST_F(SearchControllerTest, TheSearchLeavesWithItsBar) {
    show();
    sc->setActive(true);
    settle();
    auto next = base::make<Recorder>("next", log);
    nav->pushViewController(next, false);
    settle();
    EXPECT_EQ(sc->viewIfLoaded()->window(), nullptr);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(sc->isActive());
    EXPECT_EQ(sc->viewIfLoaded()->window(), window);
}

// Needs neither window nor fixture: the bar is sized and laid out on its own.
TEST(SearchBarTest, LaysOutPromptFieldAndScopeBar) {
    auto bar = base::make<ui::SearchBar>(gfx::Rect{0, 0, 390, ui::SearchBar::DefaultHeight});
    bar->setPrompt("Type a city");
    bar->setScopeButtonTitles({"All", "Europe"});
    bar->setShowsScopeBar(true);
    gfx::Size size = bar->sizeThatFits({390, 0});
    // The height is the sum of the three parts: prompt, field row and scope bar. The bar then gets
    // this size, since its default height has no room for the other two.
    EXPECT_DOUBLE_EQ(size.height, ui::SearchBar::PromptHeight + ui::SearchBar::DefaultHeight +
                                      ui::SearchBar::ScopeBarHeight);
    bar->setFrame({{0, 0}, size});
    bar->layoutIfNeeded();
    auto field = bar->searchTextField();
    // The field keeps 8 points free at each side, 390 - 2 * 8 = 374, and starts 10 points below
    // the prompt.
    EXPECT_EQ(field->frame(), (gfx::Rect{8, ui::SearchBar::PromptHeight + 10, 374, 36}));
    EXPECT_GT(bar->scopeBar()->frame().minY(), field->frame().maxY());
    bar->setPlaceholder("Find");
    EXPECT_EQ(field->placeholder(), "Find");
    // With two titles the valid indexes are 0 and 1.
    bar->setSelectedScopeButtonIndex(1);
    EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);
    bar->setSelectedScopeButtonIndex(7);  // out of range: ignored
    EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);
}

}  // namespace

// A navigation item's search controller: its bar sits under the navigation
// bar (large title included) while the item is on top, stays there during a
// search that keeps the bar, and leaves with the item.
TEST_F(SearchControllerTest, ANavigationItemsSearchBarSitsUnderTheTitle) {
    // Does not go through show(): there is no results screen, no delegate is set, and the bar is
    // not added to any view here, since the navigation item is to place it.
    sc = base::make<ui::SearchController>();
    sc->setSearchResultsUpdater(listener);
    sc->setHidesNavigationBarDuringPresentation(false);
    sc->setObscuresBackgroundDuringPresentation(false);
    nav->navigationBar()->setPrefersLargeTitles(true);
    content->setTitle("Browse");
    content->navigationItem()->setSearchController(sc);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    settle();

    // Gives a view's frame in window coordinates, so views with different parents can be compared.
    auto screenFrame = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
    // Measured once, before the search starts. The check during the search compares with this same
    // value, so it fails if the bar moves at all.
    gfx::Rect bar = screenFrame(*nav->navigationBar());
    gfx::Rect search = screenFrame(*sc->searchBar());
    EXPECT_NEAR(search.minY(), bar.maxY(), 0.5) << "right under the large title";
    EXPECT_EQ(search.height(), ui::SearchBar::DefaultHeight);
    EXPECT_EQ(search.width(), 390);
    // The inset is measured from the top of the content view and the bar's edge from the top of
    // the window. They agree because the content view starts at the top of the screen.
    EXPECT_NEAR(content->view()->safeAreaInsets().top, search.maxY(), 0.5)
        << "the content starts below the search bar";

    testing_support::tap(*window, clock.clock(), fieldCentre());
    settle();
    EXPECT_TRUE(sc->isActive());
    // Hiding was turned off for this search, so the navigation bar stays and the search bar keeps
    // its place below it.
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_NEAR(screenFrame(*sc->searchBar()).minY(), bar.maxY(), 0.5) << "stays while active";
    sc->setActive(false);
    settle();

    auto next = base::make<Recorder>("next", log);
    nav->pushViewController(next, false);
    settle();
    EXPECT_EQ(sc->searchBar()->window(), nullptr) << "the pushed item has no search";
    nav->popViewControllerAnimated(false);
    settle();
    // The bar comes back with its item, into the same window, without being set again.
    EXPECT_EQ(sc->searchBar()->window(), window);
}
