/*
 * Checks a tap recogniser by sending touches through a window and reading the states it logs, with
 * time moved by a manual clock. The fixture puts a single-tap recogniser on a recording view, and
 * tests add a double tap or a long press beside it where they need competition. Waits after a tap
 * matter as much as the touches, because a double tap is decided by the time between taps. A
 * recognised tap logs one "ended" and a failed one logs nothing.
 */
#include "ui/gestures/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "input/InputTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/views/Window.h"

using namespace ui;
using input_test::Hand;
using input_test::logStates;
using input_test::tap;
using Log = std::vector<std::string>;

namespace {

// Member order matters: the clock is set up before the objects that may use it, and `singleLog`
// can be initialised from `single` because it is declared after it. The constructor body then
// joins parts that already exist.
class TapTest : public ::testing::Test {
  protected:
    TapTest() {
        window->addSubview(view);
        view->addGestureRecognizer(single);
    }
    // The new recogniser is independent of `single`. A test that wants the single tap to wait must
    // call requireGestureRecognizerToFail itself.
    std::shared_ptr<TapGestureRecognizer> addDoubleTap() {
        auto d = base::make<TapGestureRecognizer>();
        d->setNumberOfTapsRequired(2);
        view->addGestureRecognizer(d);
        return d;
    }

    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
    std::shared_ptr<ui_test::RecordingView> view =
        base::make<ui_test::RecordingView>(gfx::Rect{0, 0, 300, 300});
    std::shared_ptr<TapGestureRecognizer> single = base::make<TapGestureRecognizer>();
    std::shared_ptr<Log> singleLog = logStates(*single);
};

}  // namespace

TEST_F(TapTest, FiresOncePerTapWhereTheTapWas) {
    std::vector<gfx::Point> where;
    // The location is read inside the callback, while the recogniser still has the touch that
    // fired it; by the end of the test it has been reset.
    single->addTarget([&](GestureRecognizer& r) { where.push_back(r.locationInView(view.get())); });
    // The last two arguments are the hold time and the pause afterwards. One second keeps the
    // three taps separate.
    tap(*window, clock.clock(), {40, 50}, 0.05, 1);
    tap(*window, clock.clock(), {200, 60}, 0.05, 1);
    tap(*window, clock.clock(), {100, 100}, 0.05, 1);
    EXPECT_EQ(*singleLog, (Log{"ended", "ended", "ended"}));
    ASSERT_EQ(where.size(), 3u);
    EXPECT_EQ(where[1], (gfx::Point{200, 60}));
    EXPECT_EQ(single->state(), GestureRecognizer::State::Possible);  // reset after each
    // The recogniser cancels the view's touch once it recognised.
    EXPECT_EQ(view->log.back(), "cancelled:1");
}

TEST_F(TapTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto doubleTap = addDoubleTap();
    auto doubleLog = logStates(*doubleTap);
    single->requireGestureRecognizerToFail(doubleTap);

    // One tap: the single tap waits out the double tap's interval, then fires.
    tap(*window, clock.clock(), {100, 100});
    EXPECT_TRUE(singleLog->empty());
    // The two advances straddle the interval: the first stops 0.05 s short of it, the second ends
    // 0.05 s past it.
    clock->advance(TapGestureRecognizer::MultiTapInterval - 0.05);
    EXPECT_TRUE(singleLog->empty());
    clock->advance(0.1);
    EXPECT_EQ(*singleLog, (Log{"ended"}));
    EXPECT_TRUE(doubleLog->empty());

    // Two quick taps: the double tap fires and the single one never does.
    clock->advance(1);
    tap(*window, clock.clock(), {100, 100}, 0.05, 0.1);
    // The second tap is 4 points across and 2 down from the first, which still counts as the same
    // place.
    tap(*window, clock.clock(), {104, 102});
    EXPECT_EQ(*doubleLog, (Log{"ended"}));
    // Gives a wrongly delayed single tap time to fire. The one "ended" in its log is from the
    // first part of the test.
    clock->advance(1);
    EXPECT_EQ(*singleLog, (Log{"ended"}));
}

TEST_F(TapTest, DoubleTapFailsWhenTheTapsAreTooSlowOrTooFarApart) {
    auto doubleTap = addDoubleTap();
    auto doubleLog = logStates(*doubleTap);
    // The pause is 0.05 s over the interval, so the next tap at the same point starts a new count.
    tap(*window, clock.clock(), {100, 100}, 0.05, TapGestureRecognizer::MultiTapInterval + 0.05);
    tap(*window, clock.clock(), {100, 100}, 0.05, 1);
    EXPECT_TRUE(doubleLog->empty());
    tap(*window, clock.clock(), {100, 100}, 0.05, 0.1);
    // Quick enough at 0.1 s, but about 141 points away from the tap before it.
    tap(*window, clock.clock(), {200, 200}, 0.05, 1);
    EXPECT_TRUE(doubleLog->empty());
    // Each of those taps was a single tap.
    EXPECT_EQ(singleLog->size(), 4u);
}

TEST_F(TapTest, NoTapAfterMovingHoldingOrWithTheWrongFingers) {
    struct Case {
        const char* name;
        std::function<void(Window&, base::ManualClock&)> drive;
    };
    const std::vector<Case> cases = {
        {"moved beyond the allowance",
         [](Window& w, base::ManualClock& c) {
             Hand h(w, c, {{100, 100}});
             h.moveTo({{100 + TapGestureRecognizer::AllowableMovement + 2, 100}});
             h.lift();
         }},
        {"lifted beyond the allowance",
         [](Window& w, base::ManualClock& c) {
             Hand h(w, c, {{100, 100}});
             // The touch jumps 30 points in its ending event, with no move event before it, so the
             // distance has to be checked on the lift as well.
             h.touches()[0]->end({130, 100});
             w.sendEvent(Event::touches(h.touches()));
         }},
        {"held too long",
         [](Window& w, base::ManualClock& c) {
             Hand h(w, c, {{100, 100}});
             // The finger stays still and down until 0.1 s past the longest tap, then lifts.
             h.lift(TapGestureRecognizer::MaximumTapDuration + 0.1);
         }},
        {"two fingers for a one-finger tap",
         [](Window& w, base::ManualClock& c) {
             Hand h(w, c, {{100, 100}, {150, 100}});
             h.lift();
         }},
        {"cancelled by the system",
         [](Window& w, base::ManualClock& c) {
             Hand h(w, c, {{100, 100}});
             c.advance(0.05);
             h.touches()[0]->cancel();
             w.sendEvent(Event::touches(h.touches()));
         }},
    };
    // Needed for the two-finger case, where the second touch has to reach the view for the
    // recogniser to see too many.
    view->setMultipleTouchEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture and its recogniser are shared by the cases, so the log starts empty each
        // time and the closing "ended" belongs to the current case.
        singleLog->clear();
        c.drive(*window, clock.clock());
        clock->advance(1);
        EXPECT_TRUE(singleLog->empty());
        EXPECT_EQ(single->state(), GestureRecognizer::State::Possible);
        // Still works afterwards.
        tap(*window, clock.clock(), {100, 100}, 0.05, 1);
        EXPECT_EQ(*singleLog, (Log{"ended"}));
    }
}

TEST_F(TapTest, TwoFingerTapNeedsBothFingers) {
    single->setNumberOfTouchesRequired(2);
    view->setMultipleTouchEnabled(true);
    tap(*window, clock.clock(), {100, 100}, 0.05, 1);
    EXPECT_TRUE(singleLog->empty());

    // The fingers need not land or lift in the same event.
    Hand h(*window, clock.clock(), {{100, 100}});
    h.add({160, 100});
    // One finger is up and the other still down, so the tap is not complete; the last lift
    // completes it.
    h.liftOne(0);
    EXPECT_TRUE(singleLog->empty());
    h.lift();
    EXPECT_EQ(*singleLog, (Log{"ended"}));
}

TEST_F(TapTest, LongPressOnTheSameViewTakesAHoldAndLeavesQuickTaps) {
    auto press = base::make<LongPressGestureRecognizer>();
    auto pressLog = logStates(*press);
    view->addGestureRecognizer(press);

    tap(*window, clock.clock(), {100, 100}, 0.1, 1);
    EXPECT_EQ(*singleLog, (Log{"ended"}));
    EXPECT_TRUE(pressLog->empty());

    Hand h(*window, clock.clock(), {{100, 100}});
    // A hold of 0.6 s is long enough for the press and too long for the tap, whose log keeps just
    // the entry from the quick tap above.
    clock->advance(0.6);
    h.lift();
    EXPECT_EQ(*singleLog, (Log{"ended"}));
    EXPECT_EQ(*pressLog, (Log{"began", "ended"}));
}
