/*
 * Drives a scroll view with simulated fingers on a manual clock and checks where the content
 * rests, which callbacks fire and which state flags hold. Each test starts from a fixture whose
 * constructor sets the content size, performs a drag, and then advances the clock until motion
 * ends. Movement comes only from clock steps, so a test must call run() or settle() before it
 * reads a resting offset. A final still step before lifting removes the release velocity, which
 * separates a slow release from a flick. The recording delegate keeps its log and offsets for the
 * whole test, so tests with several drags clear them where earlier entries would interfere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "scroll/ScrollTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/lists/ScrollPhysics.h"
#include "ui/lists/ScrollView.h"

using namespace ui;
using scroll_test::expectPoint;
using Log = std::vector<std::string>;

namespace {

// Five pages, each as wide as the view, so resting offsets are multiples of 390 from 0 to 1560.
// The height equals the view's, which leaves nothing to scroll vertically.
class PagingTest : public scroll_test::ScrollFixture {
  protected:
    PagingTest() {
        scroll->setPagingEnabled(true);
        scroll->setContentSize({390 * 5, 600});
    }
};

class VerticalTest : public scroll_test::ScrollFixture {
  protected:
    VerticalTest() { scroll->setContentSize({390, 3000}); }
    // The largest resting offset is content height minus view height, 2400 here. It holds only
    // while the content size set in the constructor is unchanged.
    double maxY() const { return 3000 - 600; }
};

}  // namespace

TEST_F(PagingTest, FlickSettlesOnTheNextPageAsTheClockRuns) {
    auto f = finger({300, 400});
    f.moveBy(-150, 0, 10);  // 1500 points a second to the left
    EXPECT_TRUE(scroll->isDragging());
    double released = scroll->contentOffset().x;
    EXPECT_GT(released, 100);
    // Half a page is 390 / 2 = 195. Staying below it matters, because a position past the middle
    // would settle on page 1 even without velocity and the test would prove nothing about the
    // flick.
    EXPECT_LT(released, 195);  // less than half a page: only the velocity turns it
    f.lift();

    EXPECT_TRUE(scroll->isDecelerating());
    expectPoint(scroll->decelerationTargetOffset(), {390, 0});
    run(0.1);
    EXPECT_GT(scroll->contentOffset().x, released);
    EXPECT_LT(scroll->contentOffset().x, 390);
    run(2);
    EXPECT_FALSE(scroll->isDecelerating());
    // Zero tolerance: the motion has to finish exactly on the page boundary, not merely close to
    // it.
    expectPoint(scroll->contentOffset(), {390, 0}, 0);
    EXPECT_EQ(delegate->count("didEndDecelerating"), 1);
}

// Both drags start at page 1 (offset 390), and the midpoint to page 2 is 585. Dragging 120 reaches
// at most 510 and falls back to 390, while dragging 260 gets past the midpoint and goes on to 780.
TEST_F(PagingTest, SlowReleaseSettlesOnTheNearestPage) {
    struct Case {
        double drag;  // finger movement to the left
        double page;  // expected resting page
    };
    for (Case c : {Case{120, 0}, Case{260, 1}}) {
        SCOPED_TRACE(c.drag);
        // Puts the second case back on page 1, since its expected offset is counted from there.
        scroll->setContentOffset({390, 0});
        auto f = finger({350, 400});
        f.moveBy(-c.drag, 0, 8);
        f.moveBy(0, 0, 1, 0.3);  // hold still: no velocity left
        f.lift(0.2);
        settle();
        expectPoint(scroll->contentOffset(), {390 * (1 + c.page), 0}, 0);
    }
}

// Guards against paging from a remembered page: after the jump to offset 1560, a touch without
// movement must not pull the content back to 390, where the last drag ended.
TEST_F(PagingTest, ATapAfterAnOffsetSetInCodeStaysOnThatPage) {
    // A drag from page 0 to page 1, then the code moves three pages on.
    auto drag = finger({350, 400});
    drag.moveBy(-260, 0, 8);
    drag.moveBy(0, 0, 1, 0.3);
    drag.lift(0.2);
    settle();
    expectPoint(scroll->contentOffset(), {390, 0}, 0);
    scroll->setContentOffset({390 * 4, 0});
    finger({200, 400}).lift();
    settle();
    expectPoint(scroll->contentOffset(), {390 * 4, 0}, 0);
}

TEST_F(PagingTest, FastFlicksMoveOnePageAtATime) {
    scroll->setContentOffset({390, 0});
    auto f = finger({350, 400});
    f.moveBy(-300, 0, 5, 0.005);  // 12000 points a second
    f.lift(0.001);
    // Shows that the page limit is what stops the flick. At 12000 points a second and a rate of
    // 0.998 the projection adds 12 * 0.998 / 0.002 = 5988 points, far beyond three pages, yet the
    // content rests one page on at 780.
    EXPECT_GT(ScrollPhysics::projectedOffset(scroll->contentOffset().x, 12000, 0.998), 3 * 390);
    settle();
    expectPoint(scroll->contentOffset(), {780, 0}, 0);

    // Backwards from the first page goes nowhere but back to it.
    scroll->setContentOffset({0, 0}, false);
    // Starts near the left side so that the 200 point move to the right stays within the 390 point
    // window.
    auto g = finger({50, 400});
    g.moveBy(200, 0, 5, 0.005);
    EXPECT_LT(scroll->contentOffset().x, 0);  // rubber band
    g.lift(0.001);
    settle();
    expectPoint(scroll->contentOffset(), {0, 0}, 0);
}

TEST_F(PagingTest, DelegateSeesThePageAsTheTarget) {
    auto f = finger({300, 400});
    f.moveBy(-150, 0, 10);
    f.lift();
    // The delegate records the target as it was handed in, so this shows that paging is applied
    // before the delegate is asked.
    expectPoint(delegate->proposedTarget, {390, 0});
    // Velocity in points per millisecond, for the content (against the finger).
    EXPECT_GT(delegate->releaseVelocity.x, 0.5);
    // The finger moves at 1500 points a second, which is 1.5 per millisecond. It is positive
    // because moving left increases the offset; the wide bounds avoid depending on how the
    // velocity is estimated.
    EXPECT_LT(delegate->releaseVelocity.x, 2);
}

TEST_F(VerticalTest, ChangedTargetOffsetIsWhereScrollingEnds) {
    delegate->replacementTarget = gfx::Point{0, 123};
    auto f = finger({200, 600});
    f.moveBy(0, -200, 10);
    f.lift();
    // 200 points in 0.1 s is 2000 a second. At a rate of 0.998 that alone projects 2 * 0.998 /
    // 0.002 = 998 points further, so resting at 123 can only come from the delegate's replacement.
    EXPECT_GT(delegate->proposedTarget.y, 400);  // a flick would go much further
    expectPoint(scroll->decelerationTargetOffset(), {0, 123});
    settle();
    expectPoint(scroll->contentOffset(), {0, 123}, 0);

    // A target beyond the content is kept within the range.
    delegate->replacementTarget = gfx::Point{0, 99999};
    auto g = finger({200, 600});
    g.moveBy(0, -200, 10);
    g.lift();
    settle();
    expectPoint(scroll->contentOffset(), {0, maxY()}, 0);
}

// Ties three values together for each rate: the target offered to the delegate, the one reported
// during deceleration, and the final offset. The content is long enough that the edge does not cut
// the projection short; at 0.998 the flick ends near 1100 of 2400.
TEST_F(VerticalTest, DecelerationTargetMatchesWhereItStops) {
    for (double rate : {ScrollViewDecelerationRateNormal, ScrollViewDecelerationRateFast}) {
        SCOPED_TRACE(rate);
        scroll->setDecelerationRate(rate);
        scroll->setContentOffset({0, 0});
        auto f = finger({200, 600});
        f.moveBy(0, -120, 6);
        f.lift();
        ASSERT_TRUE(scroll->isDecelerating());
        gfx::Point predicted = scroll->decelerationTargetOffset();
        EXPECT_DOUBLE_EQ(predicted.y, delegate->proposedTarget.y);
        // The projection of the release: offset + v * r / (1 - r) / 1000.
        double v = delegate->releaseVelocity.y * 1000;
        // Has to be read before the clock runs again, because every later didScroll appends an
        // offset and back() would no longer be the release position.
        double releasedAt = delegate->offsets.back().y;
        EXPECT_NEAR(predicted.y, ScrollPhysics::projectedOffset(releasedAt, v, rate), 1e-6);
        run(0.2);
        EXPECT_DOUBLE_EQ(scroll->decelerationTargetOffset().y, predicted.y);  // unchanged mid-way
        settle();
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, predicted.y);
        EXPECT_EQ(scroll->decelerationTargetOffset(), scroll->contentOffset());
    }
}

TEST_F(VerticalTest, DragBeyondTheEdgeRubberBandsAndSpringsBack) {
    auto f = finger({200, 300});
    f.moveBy(0, 200, 10);
    double y = scroll->contentOffset().y;
    EXPECT_LT(y, -20);
    EXPECT_GT(y, -190);  // resists: less than the finger moved
    // Holding still takes away the velocity, so the return that follows is caused by the position
    // beyond the edge alone. Within the range, such a release would not decelerate at all.
    f.moveBy(0, 0, 1, 0.2);
    f.lift();
    EXPECT_TRUE(scroll->isDecelerating());
    expectPoint(scroll->decelerationTargetOffset(), {0, 0});
    run(0.1);
    EXPECT_GT(scroll->contentOffset().y, y);
    EXPECT_LT(scroll->contentOffset().y, 0);
    settle();
    expectPoint(scroll->contentOffset(), {0, 0}, 0);
    EXPECT_EQ(delegate->count("didEndDecelerating"), 1);
}

TEST_F(VerticalTest, FlickPastTheEndOvershootsThenRestsAtTheEdge) {
    scroll->setContentOffset({0, maxY() - 100});
    auto f = finger({200, 600});
    f.moveBy(0, -300, 10);
    f.lift();
    expectPoint(scroll->decelerationTargetOffset(), {0, maxY()});
    // Cleared after the lift, so the maximum below covers only the motion after release and not
    // the part dragged by the finger.
    delegate->offsets.clear();
    settle();
    double furthest = 0;
    for (gfx::Point p : delegate->offsets)
        furthest = std::max(furthest, p.y);
    EXPECT_GT(furthest, maxY() + 5);
    expectPoint(scroll->contentOffset(), {0, maxY()}, 0);

    // Without bouncing it never passes the edge.
    scroll->setBounces(false);
    scroll->setContentOffset({0, maxY() - 100});
    // Cleared before the drag this time, because without bouncing the limit has to hold while the
    // finger moves as well as after it lifts.
    delegate->offsets.clear();
    auto g = finger({200, 600});
    g.moveBy(0, -300, 10);
    g.lift();
    settle();
    for (gfx::Point p : delegate->offsets)
        EXPECT_LE(p.y, maxY());
    expectPoint(scroll->contentOffset(), {0, maxY()}, 0);
}

TEST_F(VerticalTest, DelegateCallbackOrderForADrag) {
    delegate->logScrolls = true;
    auto f = finger({200, 600});
    f.moveBy(0, -100, 5);
    f.lift();
    settle();
    // Collapse runs of didScroll into one entry.
    Log collapsed;
    // The number of didScroll calls depends on the steps and frames, so only their place in the
    // sequence is compared. For example, willBeginDragging, didScroll, didScroll becomes
    // willBeginDragging, didScroll.
    for (const auto& e : delegate->log) {
        if (e == "didScroll" && !collapsed.empty() && collapsed.back() == e)
            continue;
        collapsed.push_back(e);
    }
    EXPECT_EQ(collapsed, (Log{"willBeginDragging", "didScroll", "willEndDragging",
                              "didEndDragging(decelerate)", "willBeginDecelerating", "didScroll",
                              "didEndDecelerating"}));

    // A drag that stops before lifting does not decelerate.
    delegate->log.clear();
    delegate->logScrolls = false;
    auto g = finger({200, 600});
    g.moveBy(0, -100, 5);
    g.moveBy(0, 0, 1, 0.3);
    g.lift();
    EXPECT_FALSE(scroll->isDecelerating());
    // With no velocity left, didEndDragging reports false and is the last callback; neither
    // decelerating callback follows. The exact comparison would catch a stray one.
    EXPECT_EQ(delegate->log, (Log{"willBeginDragging", "willEndDragging", "didEndDragging"}));
}

// Tracking begins at touch down, while dragging needs movement. Both end at the lift, where
// deceleration takes over.
TEST_F(VerticalTest, FlagsFollowTheFinger) {
    auto f = finger({200, 600});
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    f.moveBy(0, -100, 5);
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_TRUE(scroll->isDragging());
    f.lift();
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());

    // A finger on moving content stops it where it is.
    run(0.1);
    auto g = finger({200, 600});
    gfx::Point caught = scroll->contentOffset();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_TRUE(scroll->isTracking());
    // Frames keep running under the resting finger, to show that the deceleration has been ended
    // and not just paused for one frame.
    run(0.5);
    EXPECT_EQ(scroll->contentOffset(), caught);
    // Lifting without a drag does not resume the earlier motion, so the content stays at the
    // caught offset.
    g.lift();
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset(), caught);
}

// Both timers are scheduled once the drag has switched the run loop to tracking, so their 0.05 s
// elapse entirely in that mode. Scheduling them earlier could let the default mode timer fire
// before the drag.
TEST_F(VerticalTest, DefaultModeTimersWaitWhileDragging) {
    int defaultFired = 0;
    int commonFired = 0;
    auto f = finger({200, 600});
    f.moveBy(0, -50, 3);
    ASSERT_TRUE(scroll->isDragging());
    EXPECT_EQ(base::RunLoop::main().currentMode(), base::RunLoopMode::Tracking);
    auto plain = base::Timer::scheduledTimerWithTimeInterval(0.05, false,
                                                             [&](base::Timer&) { ++defaultFired; });
    auto common = base::Timer::scheduledTimerWithTimeInterval(
        0.05, false, [&](base::Timer&) { ++commonFired; }, base::RunLoopMode::Common);
    f.moveBy(0, -100, 10);  // 0.1 s of dragging
    EXPECT_EQ(defaultFired, 0);
    EXPECT_EQ(commonFired, 1);
    f.moveBy(0, 0, 1, 0.3);
    f.lift();
    EXPECT_EQ(base::RunLoop::main().currentMode(), base::RunLoopMode::Default);
    // The default mode timer has been overdue since early in the drag, so a single millisecond in
    // the default mode is enough to fire it.
    run(0.001);
    EXPECT_EQ(defaultFired, 1);
}

TEST_F(VerticalTest, ScrollDisabledOrNothingToScrollKeepsStill) {
    scroll->setScrollEnabled(false);
    {
        auto f = finger({200, 600});
        f.moveBy(0, -200, 10);
        f.lift();
    }
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    EXPECT_TRUE(delegate->log.empty());

    scroll->setScrollEnabled(true);
    // 300 points of content in a 600 point view leaves no vertical range, so the drag must leave
    // the offset at zero even though scrolling is enabled again.
    scroll->setContentSize({390, 300});  // fits: no vertical scrolling
    {
        auto f = finger({200, 600});
        f.moveBy(0, -200, 10);
        f.lift();
    }
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));

    // alwaysBounceVertical lets it drag and spring back.
    scroll->setAlwaysBounceVertical(true);
    auto f = finger({200, 600});
    f.moveBy(0, -200, 10);
    EXPECT_GT(scroll->contentOffset().y, 10);
    f.lift();
    settle();
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
}

TEST_F(VerticalTest, DirectionalLockKeepsTheDragOnItsAxis) {
    scroll->setContentSize({2000, 3000});
    scroll->setContentOffset({500, 500});
    scroll->setDirectionalLockEnabled(true);
    auto f = finger({200, 600});
    f.moveBy(0, -60, 3);
    // The sideways part is larger than the vertical part here, so x staying at 500 shows that the
    // axis chosen by the first movement lasts for the whole drag.
    f.moveBy(-80, -40, 4);  // sideways now, but locked vertical
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 500);
    EXPECT_GT(scroll->contentOffset().y, 560);
    // Stops the content before the lift, so the second drag starts from rest with x still at 500.
    f.moveBy(0, 0, 1, 0.3);
    f.lift();

    // Without the lock both axes follow.
    scroll->setDirectionalLockEnabled(false);
    auto g = finger({200, 600});
    g.moveBy(0, -60, 3);
    g.moveBy(-80, -40, 4);
    EXPECT_GT(scroll->contentOffset().x, 560);
    g.lift();
}

TEST_F(VerticalTest, DragAlongTheOtherAxisGoesToTheOuterScrollView) {
    // A horizontal pager around this vertical list.
    auto pager = base::make<ScrollView>(gfx::Rect{0, 100, 390, 600});
    pager->setPagingEnabled(true);
    pager->setContentSize({390 * 3, 600});
    window->addSubview(pager);
    scroll->removeFromSuperview();
    // The frame is now relative to the pager, so the origin becomes zero and the list fills the
    // first page.
    scroll->setFrame({0, 0, 390, 600});
    pager->addSubview(scroll);

    {
        auto g = finger({200, 500});
        g.moveBy(0, -150, 10);
        EXPECT_TRUE(scroll->isDragging());
        EXPECT_FALSE(pager->isDragging());
        // Leaves the list at rest, so the offset saved below can change later only if the
        // horizontal drag wrongly moves it.
        g.moveBy(0, 0, 1, 0.3);
        g.lift();
    }
    double listOffset = scroll->contentOffset().y;
    EXPECT_GT(listOffset, 100);

    auto f = finger({300, 400});
    f.moveBy(-150, 0, 10);
    EXPECT_TRUE(pager->isDragging());
    EXPECT_FALSE(scroll->isDragging());
    f.lift();
    // settle() watches only the fixture's own scroll view, so the pager needs its own loop,
    // limited to 300 frames of 0.01 s.
    for (int i = 0; i < 300 && pager->isDecelerating(); ++i)
        run(0.01);
    expectPoint(pager->contentOffset(), {390, 0}, 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, listOffset);
}

TEST_F(VerticalTest, PanMovedToAnotherViewStillScrolls) {
    auto surface = base::make<View>(gfx::Rect{0, 0, 390, 100});
    window->addSubview(surface);
    // Adding the recognizer to another view moves it there instead of sharing it. The surface
    // covers y 0 to 100, directly above the scroll view, so a touch hits one or the other.
    surface->addGestureRecognizer(scroll->panGestureRecognizer());
    EXPECT_EQ(scroll->panGestureRecognizer()->view(), surface);

    auto f = finger({200, 80});  // on the surface, not on the scroll view
    f.moveBy(0, -60, 4);
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_GT(scroll->contentOffset().y, 40);
    f.moveBy(0, 0, 1, 0.3);
    f.lift();

    auto g = finger({200, 500});  // the scroll view itself no longer drags
    g.moveBy(0, -100, 5);
    EXPECT_FALSE(scroll->isDragging());
    g.lift();
}

TEST_F(VerticalTest, ContentTouchesArriveAtOnceAndAreCancelledByTheDrag) {
    auto content = base::make<ui_test::RecordingView>(gfx::Rect{0, 0, 390, 3000});
    scroll->addSubview(content);
    {
        auto f = finger({200, 600});
        EXPECT_EQ(content->log, (Log{"began:1"}));  // not delayed
        // Five points are too little to start a drag, so the content receives the move and a
        // normal end.
        f.moveTo({200, 595});
        f.lift();  // a tap: the content sees it end
        EXPECT_EQ(content->log, (Log{"began:1", "moved:1", "ended:1"}));
    }
    content->log.clear();
    {
        auto f = finger({200, 600});
        f.moveBy(0, -100, 5);
        f.lift();
        // The steps are 20 points each, and the first one already starts the drag: the content
        // gets a cancel without any move before it.
        EXPECT_EQ(content->log, (Log{"began:1", "cancelled:1"}));
    }
    settle();
    content->log.clear();
    scroll->setCanCancelContentTouches(false);
    {
        auto f = finger({200, 600});
        f.moveBy(0, -100, 5);
        f.lift();
        // Only the first and last entries are checked, since the content may receive any number of
        // moves in between. Ending with ended instead of cancelled is the point.
        ASSERT_FALSE(content->log.empty());
        EXPECT_EQ(content->log.front(), "began:1");
        EXPECT_EQ(content->log.back(), "ended:1");
    }
}

namespace {

// Rests only on multiples of 100 points, as a snapping layout would.
class SnappingScrollView : public ScrollView {
  public:
    using ScrollView::ScrollView;
    // Rounds y to the nearest hundred and passes x through: a proposal of 149 gives 100, and 150
    // gives 200. The velocity is only stored for the test and does not affect the result.
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                           gfx::Point velocity) override {
        lastVelocity = velocity;
        return {proposed.x, std::round(proposed.y / 100) * 100};
    }
    gfx::Point lastVelocity;
};

}  // namespace

TEST_F(VerticalTest, SubclassAdjustsTheTargetBeforeTheDelegate) {
    auto snapping = base::make<SnappingScrollView>(gfx::Rect{0, 100, 390, 600});
    snapping->setContentSize({390, 3000});
    snapping->setDelegate(delegate);
    scroll->removeFromSuperview();
    window->addSubview(snapping);
    auto f = finger({200, 600});
    f.moveBy(0, -130, 6);
    f.lift();
    EXPECT_GT(snapping->lastVelocity.y, 0.5);  // points per millisecond
    // A multiple of 100 here means the override ran before the delegate was asked. The check below
    // rules out 0 and 100, so the flick must really have carried the target further.
    EXPECT_DOUBLE_EQ(std::fmod(delegate->proposedTarget.y, 100), 0);
    EXPECT_GT(delegate->proposedTarget.y, 100);
    // Needs its own loop because settle() looks at the fixture's scroll view, which has been taken
    // out of the window.
    for (int i = 0; i < 1000 && snapping->isDecelerating(); ++i)
        run(0.01);
    EXPECT_DOUBLE_EQ(snapping->contentOffset().y, delegate->proposedTarget.y);
}
