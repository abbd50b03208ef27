/*
 * Drives a paging container with synthetic finger movements and with page changes from code, then
 * checks which page is current, where it lies on screen and in what order things happened. One
 * Pages object is both data source and delegate and writes to the same log as its page
 * controllers, so a single list shows how delegate calls fall between appearance callbacks. Every
 * test but the last begins with show(), which puts page 1 on screen, lets it settle and empties
 * the log. A test then acts, moves time on with settle() or advance(), and compares what
 * log->take() hands back; each take starts the list afresh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "containers/ContainersTestSupport.h"
#include "ui/controllers/PageViewController.h"
#include "ui/lists/ScrollView.h"

namespace {

using containers_test::ContainersTest;
using containers_test::nameOf;
using containers_test::namesOf;
using containers_test::Recorder;
using Direction = ui::PageViewControllerNavigationDirection;
using Orientation = ui::PageViewControllerNavigationOrientation;

// Five pages in a row; logs the delegate's calls into the shared log.
class Pages final : public ui::PageViewControllerDataSource, public ui::PageViewControllerDelegate {
  public:
    // Each page's name comes from its index, so "p1" in an expected log is pages[1].
    Pages(std::shared_ptr<containers_test::EventLog> log) : log_(std::move(log)) {
        for (int i = 0; i < 5; ++i)
            pages.push_back(base::make<Recorder>("p" + std::to_string(i), log_));
    }
    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController&,
        const std::shared_ptr<ui::ViewController>& vc) override {
        int i = indexOf(vc);
        // Both the first page (0) and an unknown controller (-1) fail the test and give null,
        // which marks the end of the row.
        return i > 0 ? pages[i - 1] : nullptr;
    }
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController&,
        const std::shared_ptr<ui::ViewController>& vc) override {
        int i = indexOf(vc);
        // The i >= 0 check matters: for an unknown controller i is -1, and -1 + 1 = 0 would pass
        // the size check and hand out pages[0].
        return i >= 0 && i + 1 < static_cast<int>(pages.size()) ? pages[i + 1] : nullptr;
    }
    void willTransitionToViewControllers(
        ui::PageViewController&,
        const std::vector<std::shared_ptr<ui::ViewController>>& pending) override {
        log_->add("willTransitionTo(" + namesOf(pending) + ")");
    }
    void didFinishAnimating(ui::PageViewController&,
                            bool finished,
                            const std::vector<std::shared_ptr<ui::ViewController>>& previous,
                            bool completed) override {
        // Gives entries such as "didFinishAnimating(finished, p1, completed)". The two flags are
        // separate: an animation can run to its end and still leave the transition cancelled.
        log_->add(std::string("didFinishAnimating(") + (finished ? "finished" : "-") + ", " +
                  namesOf(previous) + ", " + (completed ? "completed" : "cancelled") + ")");
    }
    // Finds the page by pointer identity and gives -1 when it is not in the row; both neighbour
    // methods rely on that value.
    int indexOf(const std::shared_ptr<ui::ViewController>& vc) const {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i] == vc)
                return static_cast<int>(i);
        }
        return -1;
    }
    std::vector<std::shared_ptr<Recorder>> pages;

  private:
    std::shared_ptr<containers_test::EventLog> log_;
};

// The log belongs to the base class, so it exists before the member initializer below that passes
// it to Pages.
class PageViewControllerTest : public ContainersTest {
  protected:
    // Starts on page 1 because it has a neighbour on either side, so a test can go both ways. The
    // data source and delegate are in place before the first page is set and before the window
    // lays anything out.
    void show(Orientation orientation = Orientation::Horizontal, double spacing = 0) {
        pvc = base::make<ui::PageViewController>(ui::PageViewControllerTransitionStyle::Scroll,
                                                 orientation, spacing);
        pvc->setDataSource(pages);
        pvc->setDelegate(pages);
        pvc->setViewControllers({pages->pages[1]}, Direction::Forward, false);
        window->setRootViewController(pvc);
        window->layoutIfNeeded();
        settle();
        // Keeps the start-up events for the one test that checks them and leaves the log empty for
        // the rest.
        shownLog = log->take();
    }
    std::string current() const { return namesOf(pvc->viewControllers()); }
    // A quick horizontal flick from x1 to x2 at the middle of the screen.
    void flick(double x1, double x2) {
        // There is no pause between the last move and the lift, so the finger is still moving fast
        // when it leaves the screen. The slow drag tests hold still first to get the opposite
        // result.
        auto f = finger(*window, {x1, 400});
        f.moveBy(x2 - x1, 0, 5, 0.01);
        f.lift(0.005);
    }

    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<Pages> pages = std::make_shared<Pages>(log);
    std::shared_ptr<ui::PageViewController> pvc;
    std::vector<std::string> shownLog;
};

TEST_F(PageViewControllerTest, ShowsTheCurrentPageAsAChildFillingTheView) {
    show();
    EXPECT_EQ(current(), "p1");
    // The container passes its own appearance on to the page.
    EXPECT_EQ(shownLog, (std::vector<std::string>{"p1.willAppear", "p1.didAppear"}));
    // Checks containment from both ends: the page knows its parent here, and the container's child
    // count is checked further down.
    auto page = pages->pages[1];
    EXPECT_EQ(page->parentViewController(), pvc);
    EXPECT_TRUE(page->isViewVisible());
    // Converting to a null view gives window coordinates, so this compares the page with the whole
    // 390 by 844 screen.
    EXPECT_EQ(page->view()->convertRectToView(page->view()->bounds(), nullptr),
              (gfx::Rect{0, 0, 390, 844}));
    // Neighbours are asked for but not shown, nor children, until revealed.
    EXPECT_FALSE(pages->pages[0]->isViewLoaded());
    EXPECT_EQ(pages->pages[2]->parentViewController(), nullptr);
    EXPECT_EQ(pvc->childViewControllers().size(), 1u);
    // Taking the container out of the window must reach the page as a full disappearance, though
    // the page itself was never touched.
    window->setRootViewController(nullptr);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"p1.willDisappear", "p1.didDisappear"}));
}

// The finger travels 150 points, less than half of the 390 point page (195), so it is the speed at
// release that carries the pages over.
TEST_F(PageViewControllerTest, AForwardFlickSettlesOnTheNextPageAndTellsTheDelegate) {
    show();
    flick(300, 150);
    // The next page is revealed (and told) as soon as it comes into view.
    auto during = log->take();
    // Asserted rather than expected because the next lines index three entries. Only the opening
    // ones are fixed here.
    ASSERT_GE(during.size(), 3u);
    EXPECT_EQ(during[0], "willTransitionTo(p2)");
    EXPECT_EQ(during[1], "p1.willDisappear");
    EXPECT_EQ(during[2], "p2.willAppear");
    // No time has passed since the lift, so the pages are still moving and the current page has
    // not changed yet.
    EXPECT_TRUE(pvc->scrollView()->isDecelerating());
    EXPECT_EQ(current(), "p1");  // until the pages rest
    settle();
    EXPECT_EQ(current(), "p2");
    // The delegate hears of the end only after both pages have finished their appearance changes.
    EXPECT_EQ(log->take(),
              (std::vector<std::string>{"p1.didDisappear", "p2.didAppear",
                                        "didFinishAnimating(finished, p1, completed)"}));
    EXPECT_EQ(pages->pages[1]->parentViewController(), nullptr);
    EXPECT_FALSE(pvc->isTransitioning());
    // The new page fills the screen exactly.
    auto page = pages->pages[2]->view();
    EXPECT_EQ(page->convertRectToView(page->bounds(), nullptr), (gfx::Rect{0, 0, 390, 844}));
}

// A drag of 100 points is about a quarter of the page (100 / 390). Holding at x = 200, where the
// drag already ended, takes the speed away, so neither distance nor speed turns the page.
TEST_F(PageViewControllerTest, ASlowShortDragTurnsBackAndTheTransitionIsNotCompleted) {
    show();
    auto f = finger(*window, {300, 400});
    f.moveBy(-100, 0, 20, 0.05);
    f.moveTo({200, 400}, 0.3);
    f.lift();
    settle();
    EXPECT_EQ(current(), "p1");
    // p2 goes from willAppear straight to willDisappear without a didAppear between them, and p1
    // does the reverse. The animation still counts as finished, since it ran to its end; only the
    // transition is cancelled.
    EXPECT_EQ(log->take(), (std::vector<std::string>{
                               "willTransitionTo(p2)", "p1.willDisappear", "p2.willAppear",
                               "p2.willDisappear", "p1.willAppear", "p2.didDisappear",
                               "p1.didAppear", "didFinishAnimating(finished, p1, cancelled)"}));
    EXPECT_EQ(pvc->childViewControllers().size(), 1u);
}

// The finger goes from 200 to 140 and then to 280, which is 80 points right of its start. That
// takes it from p2's side to p0's within one touch, and the hold at 280 removes the speed.
TEST_F(PageViewControllerTest, DraggingBothWaysSwitchesThePendingPage) {
    show();
    auto f = finger(*window, {200, 400});
    f.moveBy(-60, 0, 6, 0.05);   // towards p2
    f.moveBy(140, 0, 12, 0.05);  // past the start, towards p0
    // Drops what was logged while dragging; just the final outcome is checked.
    log->take();
    f.moveTo({280, 400}, 0.3);
    f.lift();
    settle();
    EXPECT_EQ(current(), "p1");
    // Back at the start page: p0 was pending and is let go again.
    auto entries = log->take();
    EXPECT_EQ(entries.back(), "didFinishAnimating(finished, p1, cancelled)");
    EXPECT_EQ(pages->pages[0]->parentViewController(), nullptr);
    EXPECT_EQ(pages->pages[2]->parentViewController(), nullptr);
}

// The data source has nothing before p0, so there is no page to reveal. The log must stay empty:
// neither the delegate nor p0 hears anything of the bounce.
TEST_F(PageViewControllerTest, ReverseFlickFromTheFirstPageOnlyBounces) {
    show();
    pvc->setViewControllers({pages->pages[0]}, Direction::Reverse, false);
    log->take();
    flick(100, 300);
    settle();
    EXPECT_EQ(current(), "p0");
    EXPECT_TRUE(log->take().empty());
}

TEST_F(PageViewControllerTest, SetViewControllersAnimatedScrollsThePageInAndCompletes) {
    show();
    std::vector<bool> completions;
    // p4 is not a neighbour of p1. It comes in directly, and p2 and p3 do not turn up in the log.
    pvc->setViewControllers({pages->pages[4]}, Direction::Forward, true,
                            [&](bool finished) { completions.push_back(finished); });
    // The first half of the appearance change is reported before the call returns, with no time
    // having passed.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"p1.willDisappear", "p4.willAppear"}));
    advance(0.15);
    // Mid-way both pages show, the new one coming in from the trailing side.
    auto incoming = pages->pages[4]->view();
    // The window x of the page's left edge. It runs from 390 (just off screen) to 0 (in place), so
    // a value strictly between means the page is still on its way.
    double x = incoming->convertPointToView({0, 0}, nullptr).x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 390);
    EXPECT_TRUE(completions.empty());
    settle();
    // Comparing the whole list also catches a second call, which a plain flag would miss.
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(current(), "p4");
    // The delegate hears only the user's transitions.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"p1.didDisappear", "p4.didAppear"}));
    EXPECT_EQ(incoming->convertPointToView({0, 0}, nullptr).x, 0);
    // Reverse comes in from the leading side.
    pvc->setViewControllers({pages->pages[2]}, Direction::Reverse, true);
    advance(0.15);
    EXPECT_LT(pages->pages[2]->view()->convertPointToView({0, 0}, nullptr).x, 0);
    settle();
    EXPECT_EQ(current(), "p2");
}

// The completion has already run when the call returns, so done can be read on the next line
// without settling.
TEST_F(PageViewControllerTest, SetViewControllersWithoutAnimationSwapsAtOnce) {
    show();
    bool done = false;
    pvc->setViewControllers({pages->pages[3]}, Direction::Forward, false,
                            [&](bool finished) { done = finished; });
    EXPECT_TRUE(done);
    EXPECT_EQ(current(), "p3");
    // Without animation both "will" events still come before both "did" events, in the same order
    // as an animated change.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"p1.willDisappear", "p3.willAppear",
                                                     "p1.didDisappear", "p3.didAppear"}));
    // Its neighbours are the data source's neighbours of the new page.
    flick(300, 150);
    settle();
    EXPECT_EQ(current(), "p4");
}

TEST_F(PageViewControllerTest, VerticalPagesKeepTheirSpacing) {
    show(Orientation::Vertical, 20);
    auto scroll = pvc->scrollView();
    // The scroll view is larger than the screen by one spacing, half at each end: it starts at -20
    // / 2 = -10 and is 844 + 20 = 864 high. A page at rest can then fill the screen exactly.
    EXPECT_EQ(scroll->frame(), (gfx::Rect{0, -10, 390, 864}));
    auto f = finger(*window, {200, 600});
    f.moveBy(0, -200, 5, 0.01);
    f.lift(0.005);
    settle();
    EXPECT_EQ(current(), "p2");
    // Resting on the page, the gap lies off screen.
    auto page = pages->pages[2]->view();
    EXPECT_EQ(page->convertRectToView(page->bounds(), nullptr), (gfx::Rect{0, 0, 390, 844}));
    // One step is a page plus its gap, 844 + 20 = 864. p2 has two pages before it yet rests one
    // step in, so the offset does not follow the page's place in the whole row.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 864);
}

TEST_F(PageViewControllerTest, RightToLeftPagesForwardWithADragToTheRight) {
    show();
    pvc->view()->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
    // Sets the page again and lays it out under the new direction before the finger comes down;
    // the events this causes are dropped from the log.
    pvc->setViewControllers({pages->pages[1]}, Direction::Forward, false);
    window->layoutIfNeeded();
    log->take();
    // Movement from 100 to 250 would uncover the previous page in a left-to-right layout; here it
    // must bring the next one, p2.
    flick(100, 250);
    settle();
    EXPECT_EQ(current(), "p2");
}

// The constructor itself refuses the style, so this needs neither show() nor a window.
TEST_F(PageViewControllerTest, PageCurlIsNotOffered) {
    EXPECT_THROW(
        base::make<ui::PageViewController>(ui::PageViewControllerTransitionStyle::PageCurl),
        base::AssertionFailure);
}

}  // namespace
