/*
 * Checks how pan recognisers turn finger movement into translation and velocity, and when they
 * refuse to begin. The fixture attaches a pan to a recording view; a Hand moves fingers in timed
 * steps on the manual clock, so the expected speeds can be worked out exactly. Values are read
 * either after a move or inside an action, which is how the tests see what the recogniser reports
 * at the moment it ends. The last test uses a screen edge pan on the window itself.
 */
#include "ui/gestures/PanGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "input/InputTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/gestures/ScreenEdgePanGestureRecognizer.h"
#include "ui/views/Window.h"

using namespace ui;
using input_test::Hand;
using input_test::logStates;
using Log = std::vector<std::string>;
using State = GestureRecognizer::State;

namespace {

// The clock is declared first so that it is installed before the window and recogniser are made,
// and the log after the pan it attaches to.
class PanTest : public ::testing::Test {
  protected:
    PanTest() {
        window->addSubview(view);
        view->addGestureRecognizer(pan);
        view->setMultipleTouchEnabled(true);
    }

    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
    std::shared_ptr<ui_test::RecordingView> view =
        base::make<ui_test::RecordingView>(gfx::Rect{0, 0, 390, 600});
    std::shared_ptr<PanGestureRecognizer> pan = base::make<PanGestureRecognizer>();
    std::shared_ptr<Log> log = logStates(*pan);
};

// Compares each coordinate with a tolerance, since translations and velocities are computed in
// floating point.
void expectNear(gfx::Point actual, gfx::Point expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST_F(PanTest, ReportsTranslationAndVelocity) {
    std::vector<gfx::Point> translations;
    pan->addTarget(
        [&](GestureRecognizer&) { translations.push_back(pan->translationInView(view.get())); });

    Hand h(*window, clock.clock(), {{100, 100}});
    h.moveTo({{106, 100}}, 0.02);
    EXPECT_TRUE(log->empty());  // within the hysteresis
    // 10 points every 20 ms to the right and 5 down: 500 and 250 points a second.
    for (int i = 1; i <= 5; ++i)
        h.moveTo({{106.0 + 10 * i, 100.0 + 5 * i}}, 0.02);
    EXPECT_EQ(*log, (Log{"began", "changed", "changed", "changed", "changed"}));
    // Translation is measured from the touch down, so the 6 points spent in the hysteresis count:
    // the pan begins at (116, 105), which is (16, 5) from (100, 100).
    expectNear(translations.front(), {16, 5});
    expectNear(pan->translationInView(view.get()), {56, 25});
    expectNear(pan->velocityInView(view.get()), {500, 250});

    h.lift(0.02);
    EXPECT_EQ(log->back(), "ended");
    expectNear(translations.back(), {56, 25});

    // In a view scaled by 2 the same movement is half as many points.
    auto scaled = base::make<View>(gfx::Rect{0, 0, 100, 100});
    scaled->setTransform(gfx::AffineTransform::scale(2, 2));
    // The scaled view lies on top and covers the point (100, 100), so it has to let touches
    // through to the view that owns the pan.
    scaled->setUserInteractionEnabled(false);
    window->addSubview(scaled);
    Hand again(*window, clock.clock(), {{100, 100}});
    for (int i = 1; i <= 4; ++i)
        again.moveTo({{100.0 + 10 * i, 100}}, 0.02);
    // The finger moved 40 points in the window, which is 20 in the scaled view. Its speed there is
    // likewise 250 instead of 500.
    expectNear(pan->translationInView(scaled.get()), {20, 0});
    expectNear(pan->velocityInView(scaled.get()), {250, 0});
    expectNear(pan->velocityInView(nullptr), {500, 0});
}

TEST_F(PanTest, AStillFingerHasNoVelocityAndSetTranslationRebases) {
    Hand h(*window, clock.clock(), {{100, 100}});
    for (int i = 1; i <= 3; ++i)
        h.moveTo({{100.0 + 20 * i, 100}}, 0.02);
    expectNear(pan->velocityInView(nullptr), {1000, 0});

    pan->setTranslation({0, 0}, nullptr);
    expectNear(pan->translationInView(nullptr), {0, 0});
    // Rebasing the translation also clears the velocity, which was 1000 just before.
    expectNear(pan->velocityInView(nullptr), {0, 0});
    // The finger was at (160, 100) when the translation was reset, so (170, 90) reads as (10,
    // -10).
    h.moveTo({{170, 90}}, 0.02);
    expectNear(pan->translationInView(nullptr), {10, -10});

    // Held still for a while, then lifted: the pan ends slow.
    gfx::Point velocity{-1, -1};
    pan->addTarget([&](GestureRecognizer& r) {
        if (r.state() == State::Ended)
            velocity = pan->velocityInView(nullptr);
    });
    // The move to the same point sends a stationary touch 0.3 s later, so the earlier fast steps
    // no longer count towards the speed at the lift.
    h.moveTo({{170, 90}}, 0.3);
    h.lift(0.01);
    EXPECT_EQ(log->back(), "ended");
    // The start value of -1 would still be here if no ended action had come.
    expectNear(velocity, {0, 0});
}

TEST_F(PanTest, FingersJoiningOrLeavingDoNotMoveTheTranslation) {
    pan->setMinimumNumberOfTouches(2);
    pan->setMaximumNumberOfTouches(2);
    Hand h(*window, clock.clock(), {{100, 100}});
    h.moveTo({{140, 100}});
    EXPECT_TRUE(log->empty());  // one finger is not enough

    h.add({200, 300});
    h.add({300, 300});  // a third finger is ignored
    // The lone finger has already carried 40 points, and the pair's centroid adds 10 a step: 40 +
    // 30 = 70. Counting the centroid's jump from (140, 100) to (170, 200) when the second finger
    // landed would add (30, 100) more.
    for (int i = 1; i <= 3; ++i)
        h.moveTo({{140.0 + 10 * i, 100}, {200.0 + 10 * i, 300}, {300, 300}});
    EXPECT_EQ(*log, (Log{"began", "changed", "changed"}));
    // The pair's centroid counts (the third finger stays out) and the second
    // finger's landing does not move the translation.
    expectNear(pan->translationInView(nullptr), {70, 0});
    gfx::Point atEnd;
    pan->addTarget([&](GestureRecognizer&) { atEnd = pan->translationInView(nullptr); });
    // One finger of the pair is left, below the minimum of two, and the ignored third finger does
    // not take the empty place. The translation must not jump to the remaining finger's position.
    h.liftOne(0);
    EXPECT_EQ(log->back(), "ended");
    expectNear(atEnd, {70, 0});
}

TEST_F(PanTest, LiftingBeforeMovingFails) {
    Hand h(*window, clock.clock(), {{100, 100}});
    // This is about 5.8 points, still within the hysteresis, so the view gets the whole touch with
    // no cancellation.
    h.moveTo({{105, 103}});
    h.lift();
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(view->log, (Log{"began:1", "moved:1", "ended:1"}));
}

TEST(ScreenEdgePanTest, BeginsOnlyFromItsEdgeAndAwayFromIt) {
    base::ScopedManualClock clock;
    auto window = ui_test::makeWindow("390x844");
    auto edge = base::make<ScreenEdgePanGestureRecognizer>();
    edge->setEdges(RectEdgeLeft);
    auto log = logStates(*edge);
    gfx::Point atEnd;
    edge->addTarget([&](GestureRecognizer&) { atEnd = edge->translationInView(nullptr); });
    window->addGestureRecognizer(edge);

    struct Case {
        const char* name;
        gfx::Point start;
        gfx::Point end;
        bool begins;
    };
    // The third row starts at the edge but moves 6 points across and 100 down, so the starting
    // place alone is not enough.
    const Case cases[] = {
        {"from the left edge to the right", {4, 400}, {120, 410}, true},
        {"from inside", {60, 400}, {200, 400}, false},
        {"along the edge", {4, 400}, {10, 500}, false},
        {"from the right edge", {386, 400}, {200, 400}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One recogniser serves all the rows, so the log has to start empty for each.
        log->clear();
        Hand h(*window, clock.clock(), {c.start});
        for (int i = 1; i <= 4; ++i) {
            // Moves a quarter of the way each time; the last step is exactly the end point, so the
            // final translation can be compared with end minus start, (116, 10) in the first row.
            gfx::Point p = c.start + (c.end - c.start) * (i / 4.0);
            h.moveTo({p});
        }
        h.lift();
        EXPECT_EQ(!log->empty(), c.begins);
        if (c.begins) {
            EXPECT_EQ(log->back(), "ended");
            expectNear(atEnd, c.end - c.start);
        }
    }

    // The same starting point failed above with the left edge set; now a move to the left from it
    // begins.
    edge->setEdges(RectEdgeRight);
    log->clear();
    Hand h(*window, clock.clock(), {{386, 400}});
    h.moveTo({{350, 400}});
    EXPECT_EQ(*log, (Log{"began"}));
}
