/*
 * Drives a scroll view's content offset by plain and animated setters, rectangles to reveal,
 * scroll-to-top requests and finger movements, and checks where it lands. Time moves by hand: an
 * animation or a fling makes no progress until run or settle is called, so checks on either side
 * of such a call see different stages. What the delegate hears gathers in a log that is often
 * compared as a whole, so an extra callback fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "scroll/ScrollTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/View.h"

using namespace ui;
using scroll_test::expectPoint;
using Log = std::vector<std::string>;

namespace {

class OffsetTest : public scroll_test::ScrollFixture {
  protected:
    // The numbers below rest on a view 390 points wide and 600 tall. With this content and no
    // insets that leaves 3000 - 600 = 2400 points to scroll down and none sideways.
    OffsetTest() { scroll->setContentSize({390, 3000}); }
};

}  // namespace

TEST_F(OffsetTest, AnimatedOffsetRunsOnTheClockAndReportsItsEndOnce) {
    scroll->setContentOffset({0, 500}, true);
    EXPECT_TRUE(scroll->isScrollAnimating());
    expectPoint(scroll->contentOffset(), {0, 0}, 0);
    expectPoint(scroll->decelerationTargetOffset(), {0, 500});
    run(ScrollView::ScrollAnimationDuration / 2);
    // The wide window around the midpoint of 250 admits different easing curves but not a jump to
    // either end.
    EXPECT_GT(scroll->contentOffset().y, 100);
    EXPECT_LT(scroll->contentOffset().y, 400);
    EXPECT_TRUE(delegate->log.empty());
    run(ScrollView::ScrollAnimationDuration);
    EXPECT_FALSE(scroll->isScrollAnimating());
    expectPoint(scroll->contentOffset(), {0, 500}, 0);
    EXPECT_GT(delegate->scrolls, 5);  // every frame
    run(1);
    EXPECT_EQ(delegate->log, (Log{"didEndScrollingAnimation"}));
}

TEST_F(OffsetTest, InterruptedAnimationsDoNotReportTheirEnd) {
    scroll->setContentOffset({0, 500}, true);
    run(0.1);
    scroll->setContentOffset({0, 800}, true);  // replaces the first
    run(1);
    EXPECT_EQ(delegate->log, (Log{"didEndScrollingAnimation"}));
    expectPoint(scroll->contentOffset(), {0, 800}, 0);

    delegate->log.clear();
    scroll->setContentOffset({0, 100}, true);
    run(0.1);
    scroll->setContentOffset({0, 50}, false);  // stops it at once
    EXPECT_FALSE(scroll->isScrollAnimating());
    // By now the stopped animation would have finished, so a late report or a late move to 100
    // would show.
    run(1);
    expectPoint(scroll->contentOffset(), {0, 50}, 0);
    EXPECT_TRUE(delegate->log.empty());

    // Animating to where it already is does nothing.
    scroll->setContentOffset({0, 50}, true);
    EXPECT_FALSE(scroll->isScrollAnimating());
    run(1);
    EXPECT_TRUE(delegate->log.empty());

    // A finger on the content stops an animation too.
    scroll->setContentOffset({0, 900}, true);
    run(0.1);
    auto f = finger({200, 400});
    EXPECT_FALSE(scroll->isScrollAnimating());
    f.lift();
    run(1);
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(OffsetTest, PlainOffsetInsideAnAnimationBlockAnimatesTheBounds) {
    View::animate(0.8, [&] { scroll->setContentOffset({0, 30}); });
    expectPoint(scroll->contentOffset(), {0, 30}, 0);  // the model moves at once
    run(0.4);
    // Half of the 0.8 seconds are over: the presentation bounds are still on their way while
    // contentOffset already gives the final value.
    double shown = scroll->presentationBounds().origin.y;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 30);
    run(0.5);
    EXPECT_DOUBLE_EQ(scroll->presentationBounds().origin.y, 30);
}

TEST_F(OffsetTest, ScrollableRangeAndClamping) {
    // With another behaviour the safe area could add to the insets, and the sums below would not
    // hold.
    scroll->setContentInsetAdjustmentBehavior(ScrollViewContentInsetAdjustmentBehavior::Never);
    scroll->setContentInset({20, 5, 40, 10});
    // Insets are given as top, left, bottom, right, so the minimum is (-left, -top).
    expectPoint(scroll->minimumContentOffset(), {-5, -20});
    // 390 points of content and 15 of insets in 390 points: 15 to scroll sideways.
    expectPoint(scroll->maximumContentOffset(), {10, 3000 + 40 - 600});
    expectPoint(scroll->clampedContentOffset({100, 5000}), {10, 2440});
    expectPoint(scroll->clampedContentOffset({-100, -100}), {-5, -20});
    // The plain setter never clamps.
    scroll->setContentOffset({0, -300});
    expectPoint(scroll->contentOffset(), {0, -300});
    // Content smaller than the bounds: the range is the minimum alone.
    scroll->setContentSize({100, 100});
    // The plain formula would give 100 + 10 - 390 = -280 and 100 + 40 - 600 = -460, both below the
    // minimum, so the maximum is raised to it.
    expectPoint(scroll->maximumContentOffset(), {-5, -20});
    EXPECT_FALSE(scroll->isVerticallyScrollable());
    EXPECT_FALSE(scroll->isHorizontallyScrollable());
}

TEST_F(OffsetTest, AdjustedInsetFollowsTheBehaviourAndTheSafeArea) {
    struct Case {
        const char* name;
        ScrollViewContentInsetAdjustmentBehavior behavior;
        gfx::Size content;
        bool bounceHorizontal;
        gfx::EdgeInsets expected;
    };
    using B = ScrollViewContentInsetAdjustmentBehavior;
    const gfx::Size fits{300, 300}, tall{300, 3000}, wide{3000, 300};
    // The digits tell the sources apart: the units come from the content inset, the tens from the
    // safe area. Automatic adds top and bottom even when the content fits, and the sides when it
    // is wider than the view. ScrollableAxes adds an axis where the content overflows or the view
    // is set to bounce.
    const Case cases[] = {
        {"never", B::Never, tall, false, {1, 2, 3, 4}},
        {"always", B::Always, fits, false, {11, 22, 33, 44}},
        {"automatic, fits", B::Automatic, fits, false, {11, 2, 33, 4}},
        {"automatic, wide", B::Automatic, wide, false, {11, 22, 33, 44}},
        {"scrollable axes, fits", B::ScrollableAxes, fits, false, {1, 2, 3, 4}},
        {"scrollable axes, tall", B::ScrollableAxes, tall, false, {11, 2, 33, 4}},
        {"scrollable axes, wide", B::ScrollableAxes, wide, false, {1, 22, 3, 44}},
        {"scrollable axes, bouncing sideways", B::ScrollableAxes, fits, true, {1, 22, 3, 44}},
    };
    scroll->setAdditionalSafeAreaInsets({10, 20, 30, 40});
    scroll->setContentInset({1, 2, 3, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scroll view, so each sets all three inputs again and lays out before
        // the inset is read.
        scroll->setContentInsetAdjustmentBehavior(c.behavior);
        scroll->setContentSize(c.content);
        scroll->setAlwaysBounceHorizontal(c.bounceHorizontal);
        window->layoutIfNeeded();
        EXPECT_EQ(scroll->adjustedContentInset(), c.expected);
    }
}

TEST_F(OffsetTest, FullScreenScrollViewStartsBelowTheStatusBar) {
    // This view covers the whole 390 x 844 window, so the window's own safe area of 47 at the top
    // and 34 at the bottom reaches it.
    auto full = base::make<ScrollView>(gfx::Rect{0, 0, 390, 844});
    full->setContentSize({390, 3000});
    // Set before the view joins the window, so the first change of the inset is counted too.
    full->setDelegate(delegate);
    window->addSubview(full);
    window->layoutIfNeeded();
    EXPECT_EQ(full->adjustedContentInset(), gfx::EdgeInsets(47, 0, 34, 0));
    // It rested at its top, so it still does.
    expectPoint(full->contentOffset(), {0, -47});
    expectPoint(full->maximumContentOffset(), {0, 3000 + 34 - 844});
    EXPECT_EQ(delegate->count("didChangeAdjustedContentInset"), 1);

    // A view scrolled elsewhere keeps its offset when the inset changes.
    full->setContentOffset({0, 700});
    full->setAdditionalSafeAreaInsets({44, 0, 0, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(full->adjustedContentInset().top, 91);
    expectPoint(full->contentOffset(), {0, 700});
    EXPECT_EQ(delegate->count("didChangeAdjustedContentInset"), 2);
}

TEST_F(OffsetTest, ScrollRectToVisibleMovesAsLittleAsNeeded) {
    struct Case {
        const char* name;
        gfx::Point from;
        gfx::Rect rect;
        gfx::Point expected;
    };
    // The rectangles are in content coordinates and the view shows 600 points. For the one below,
    // 1000 + 100 - 600 = 500 brings its bottom edge to the view's. For the last, 2950 + 200 - 600
    // = 2550 is cut to the maximum of 2400.
    const Case cases[] = {
        {"already visible", {0, 100}, {0, 200, 50, 50}, {0, 100}},
        {"below: bottom edge meets", {0, 0}, {0, 1000, 50, 100}, {0, 500}},
        {"above: top edge meets", {0, 1000}, {0, 300, 50, 100}, {0, 300}},
        {"taller than the view: its top", {0, 0}, {0, 900, 50, 1000}, {0, 900}},
        {"past the end: clamped", {0, 0}, {0, 2950, 50, 200}, {0, 2400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset(c.from, false);
        scroll->scrollRectToVisible(c.rect, false);
        expectPoint(scroll->contentOffset(), c.expected);
    }
    // Animated, it ends with the scrolling-animation callback.
    scroll->setContentOffset({0, 0}, false);
    scroll->scrollRectToVisible({0, 1000, 50, 100}, true);
    EXPECT_TRUE(scroll->isScrollAnimating());
    run(1);
    expectPoint(scroll->contentOffset(), {0, 500});
    EXPECT_EQ(delegate->log, (Log{"didEndScrollingAnimation"}));
}

TEST_F(OffsetTest, ScrollToTopAsksTheDelegate) {
    scroll->setContentOffset({0, 900});
    delegate->allowScrollToTop = false;
    EXPECT_FALSE(scroll->scrollToTop());
    delegate->allowScrollToTop = true;
    scroll->setScrollsToTop(false);
    EXPECT_FALSE(scroll->scrollToTop());
    scroll->setScrollsToTop(true);
    EXPECT_TRUE(scroll->scrollToTop());
    run(1);
    expectPoint(scroll->contentOffset(), {0, 0});
    // The refused calls logged nothing, and the animation reports didScrollToTop in place of
    // didEndScrollingAnimation.
    EXPECT_EQ(delegate->log, (Log{"didScrollToTop"}));

    // The status-bar tap picks the only scroll view that scrolls to top.
    scroll->setContentOffset({0, 900});
    auto other = base::make<ScrollView>(gfx::Rect{0, 0, 100, 100});
    window->addSubview(other);
    // The new view accepts scrolling to top from the start, so there are two candidates and
    // neither is chosen.
    EXPECT_FALSE(ScrollView::scrollToTopInWindow(*window));
    other->setScrollsToTop(false);
    EXPECT_TRUE(ScrollView::scrollToTopInWindow(*window));
    run(1);
    expectPoint(scroll->contentOffset(), {0, 0});
}

TEST_F(OffsetTest, PlainOffsetDuringDecelerationCarriesTheMotion) {
    // The content is long and the start is in its middle, so the fling and the later shift of
    // 10000 stay clear of both ends, where clamping or a bounce would alter the target.
    scroll->setContentSize({390, 100000});
    scroll->setContentOffset({0, 50000});
    auto f = finger({200, 600});
    f.moveBy(0, -150, 6);
    f.lift();
    ASSERT_TRUE(scroll->isDecelerating());
    double target = scroll->decelerationTargetOffset().y;
    run(0.2);
    // Re-centre the content mid-flight, as endless lists do.
    scroll->setContentOffset({0, scroll->contentOffset().y - 10000});
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_DOUBLE_EQ(scroll->decelerationTargetOffset().y, target - 10000);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, target - 10000);
}

TEST_F(OffsetTest, IndicatorsShowWhileScrollingAndFadeAfter) {
    scroll->setBackgroundColor(gfx::Color::white());
    EXPECT_FALSE(scroll->isShowingVerticalScrollIndicator());
    auto f = finger({200, 600});
    f.moveBy(0, -150, 6);
    EXPECT_TRUE(scroll->isShowingVerticalScrollIndicator());
    EXPECT_FALSE(scroll->isShowingHorizontalScrollIndicator());  // nothing to scroll sideways

    // A thin dark bar near the right edge, where the offset puts it.
    const View* bar = nullptr;
    for (const auto& sub : scroll->subviews()) {
        if (scroll->isScrollIndicator(sub.get()) && !sub->isHidden())
            bar = sub.get();
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(scroll->subviews().back().get() == bar ||
                  scroll->isScrollIndicator(scroll->subviews().back().get()),
              true);
    gfx::Rect frame = bar->frame();
    EXPECT_LE(frame.width(), 4);
    EXPECT_GT(frame.maxX(), 380);
    // The visible share is 600 / 3000 = 0.2, so the bar takes 0.2 of its track: 120 less 1.2, with
    // 8 points of leeway.
    EXPECT_NEAR(frame.height(), 600.0 * 600 / 3000 - 6 * 600 / 3000.0, 8);
    auto image = window->snapshot();
    gfx::Rect inWindow = scroll->convertRectToView(frame, nullptr);
    EXPECT_FALSE(ui_test::isColor(ui_test::pixelAt(*image, inWindow.midX(), inWindow.midY()), 255,
                                  255, 255, 20));
    // Twenty points to the left the white background shows, so the dark pixel belongs to a narrow
    // bar.
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, inWindow.midX() - 20, inWindow.midY()),
                                 255, 255, 255));

    // A pause without movement before the lift leaves no speed for a fling, which would keep the
    // bars up longer.
    f.moveBy(0, 0, 1, 0.3);
    f.lift();
    EXPECT_TRUE(scroll->isShowingVerticalScrollIndicator());  // fades a moment later
    run(2);
    EXPECT_FALSE(scroll->isShowingVerticalScrollIndicator());

    scroll->flashScrollIndicators();
    EXPECT_TRUE(scroll->isShowingVerticalScrollIndicator());
    run(2);
    EXPECT_FALSE(scroll->isShowingVerticalScrollIndicator());

    // Content added later stays below the bars.
    scroll->addSubview(base::make<View>(gfx::Rect{0, 0, 10, 10}));
    EXPECT_TRUE(scroll->isScrollIndicator(scroll->subviews().back().get()));
}
