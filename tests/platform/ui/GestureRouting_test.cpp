/*
 * Sends touches and key presses into a window and checks what reaches the views, the gesture
 * recognisers and the undo managers. The fixture nests an inner view in an outer one, and the
 * touch tests compare two logs: the phases the inner view received and the state changes the
 * recognisers reported. Touches come from a Finger or from hand-built Touch objects passed to
 * sendEvent; presses go in through sendEvent too. Time comes from a manual clock, so a test has to
 * advance it before a waiting recogniser can fail. The key tests add their own views under the
 * inner one and make them first responder first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/Timer.h"
#include "base/UndoManager.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/gestures/GestureEnvironment.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/text/KeyCommand.h"
#include "ui/views/Window.h"

using namespace ui;
using testing_support::Finger;
using ui_test::makeWindow;
using ui_test::RecordingView;
using State = GestureRecognizer::State;

namespace {

// A recogniser for these tests. Tap: recognises when its touch lifts within 10
// points of where it went down. Drag: begins after 10 points of movement, then
// changes and ends with the touch. Wait: after its touch lifts it waits 0.3 s
// on a timer and fails (a double tap that never got its second tap).
class TestRecognizer : public GestureRecognizer {
  public:
    enum class Kind { Tap, Drag, Wait };
    // The log is borrowed and must outlive the recogniser. An entry is written when the recogniser
    // calls its target, so the log shows actions sent, in order, rather than each setState call.
    TestRecognizer(Kind kind, std::string name, std::vector<std::string>* log)
        : kind_(kind), log_(log) {
        // The parameter hides the member of the same name, hence this-> here and in the lambda.
        this->name = std::move(name);
        addTarget([this](GestureRecognizer& r) {
            log_->push_back(this->name + "." + stateName(r.state()));
        });
    }

    void touchesBegan(const TouchSet& touches, const Event&) override {
        // Kept in window coordinates, so the distance in touchesMoved does not depend on which
        // view the touch landed in.
        start_ = touches.front()->locationInWindow();
    }
    void touchesMoved(const TouchSet& touches, const Event&) override {
        double d = touches.front()->locationInWindow().distanceTo(start_);
        if (kind_ == Kind::Tap || kind_ == Kind::Wait) {
            // Strictly more than 10: a move from (100, 100) to (105, 100) leaves a tap possible,
            // one to (130, 100) fails it.
            if (d > 10)
                setState(State::Failed);
        } else if (state() == State::Possible) {
            // The move that crosses the limit reports Began; the Changed states start with the
            // move after it.
            if (d > 10)
                setState(State::Began);
        } else {
            setState(State::Changed);
        }
    }
    void touchesEnded(const TouchSet&, const Event&) override {
        switch (kind_) {
            case Kind::Tap:
                // The request may be held back: while a recogniser this one depends on is
                // undecided, the state stays Possible, as RequireToFailWaitsForTheOtherToFail
                // checks.
                setState(State::Ended);
                break;
            case Kind::Drag:
                // A drag that never passed the 10 points has not begun, so it fails instead of
                // ending.
                setState(state() == State::Possible ? State::Failed : State::Ended);
                break;
            case Kind::Wait: {
                // The recogniser owns the timer and the timer keeps the closure, so a strong
                // pointer here would form a cycle. weak_from_this needs a shared owner, which
                // base::make provides.
                std::weak_ptr<GestureRecognizer> weak = weak_from_this();
                timer_ =
                    base::Timer::scheduledTimerWithTimeInterval(0.3, false, [weak](base::Timer&) {
                        // A test may have set another state by hand before the timer fires;
                        // failing is right only while the recogniser is still undecided.
                        if (auto r = weak.lock(); r && r->state() == State::Possible) {
                            r->setState(State::Failed);
                        }
                    });
                break;
            }
        }
    }
    void reset() override {
        // Without this, a wait left over from one gesture could fire during the next and fail it.
        if (timer_)
            timer_->invalidate();
        timer_ = nullptr;
        ++resets;
        // A ".reset" entry therefore also shows that the state was already back at Possible when
        // reset ran. It is the only trace a failed recogniser leaves, since failing adds no entry
        // of its own.
        if (state() == State::Possible)
            log_->push_back(name + ".reset");
    }
    int resets = 0;

  private:
    Kind kind_;
    std::vector<std::string>* log_;
    gfx::Point start_;
    std::shared_ptr<base::Timer> timer_;
};

// The inner view covers (50, 50) to (250, 250) in the window, so the usual touch at (100, 100)
// lands in it at its own (50, 50).
class GestureRoutingTest : public ::testing::Test {
  protected:
    GestureRoutingTest() {
        window->addSubview(outer);
        outer->addSubview(inner);
    }
    std::shared_ptr<TestRecognizer> recognizer(TestRecognizer::Kind kind, const std::string& name) {
        return base::make<TestRecognizer>(kind, name, &log);
    }
    // Entries read "phase:number of touches", so "ended:2" is one call with two touches.
    std::vector<std::string> viewLog() const { return inner->log; }

    // Declared first, so the manual clock is in place before the window and views are built and
    // goes away after them.
    base::ScopedManualClock clock;
    // Must stay above the views: members are destroyed in reverse order, and the recognisers
    // attached to the views hold a pointer to this log.
    std::vector<std::string> log;
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<RecordingView> outer = base::make<RecordingView>(gfx::Rect{0, 0, 300, 300});
    std::shared_ptr<RecordingView> inner = base::make<RecordingView>(gfx::Rect{50, 50, 200, 200});
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(GestureRoutingTest, ViewsAloneGetEveryPhase) {
    // Constructing the Finger already puts the touch down; no other call precedes the "began:1"
    // entry.
    Finger f(*window, {100, 100});
    EXPECT_EQ(f.touch()->view(), inner);
    EXPECT_EQ(f.touch()->window(), window);
    f.moveTo({110, 100});
    f.lift();
    EXPECT_EQ(viewLog(), (Log{"began:1", "moved:1", "ended:1"}));
    EXPECT_TRUE(outer->log.empty()) << "the view handled them, nothing was forwarded";
    // The environment has to forget a touch once it lifts, also when no recogniser took part.
    EXPECT_EQ(window->gestureEnvironment().trackedTouchCount(), 0u);
}

TEST_F(GestureRoutingTest, ARecognizerThatRecognizesCancelsTheViewsTouches) {
    auto drag = recognizer(TestRecognizer::Kind::Drag, "drag");
    inner->addGestureRecognizer(drag);
    Finger f(*window, {100, 100});
    EXPECT_EQ(f.touch()->gestureRecognizers().size(), 1u);
    // Only 5 points from the start, so the drag is still possible and the view gets this move.
    f.moveTo({105, 100});
    f.moveTo({130, 100});  // recognised here
    f.moveTo({140, 100});
    f.lift();
    // The cancel takes the place of the move to (130, 100); the later move and the lift do not
    // reach the view.
    EXPECT_EQ(viewLog(), (Log{"began:1", "moved:1", "cancelled:1"}));
    EXPECT_EQ(log, (Log{"drag.began", "drag.changed", "drag.ended", "drag.reset"}));
    EXPECT_EQ(drag->state(), State::Possible) << "reset after the gesture";

    // Without cancelsTouchesInView the view sees it all.
    log.clear();
    inner->log.clear();
    drag->setCancelsTouchesInView(false);
    Finger g(*window, {100, 100});
    // One jump of 30 points begins the drag and the lift ends it, so no "drag.changed" is logged
    // this time.
    g.moveTo({130, 100});
    g.lift();
    EXPECT_EQ(viewLog(), (Log{"began:1", "moved:1", "ended:1"}));
    EXPECT_EQ(log, (Log{"drag.began", "drag.ended", "drag.reset"}));
}

TEST_F(GestureRoutingTest, ATapRecognizedOnLiftReplacesTheEndWithACancel) {
    auto tap = recognizer(TestRecognizer::Kind::Tap, "tap");
    outer->addGestureRecognizer(tap);  // an ancestor's recogniser sees the inner view's touches
    Finger f(*window, {100, 100});
    f.lift();
    EXPECT_EQ(viewLog(), (Log{"began:1", "cancelled:1"}));
    EXPECT_EQ(log, (Log{"tap.ended", "tap.reset"}));
    // Read after the reset, so the location has to survive it. The window point (100, 100) less
    // the inner view's origin (50, 50) gives (50, 50).
    EXPECT_EQ(tap->locationInView(inner.get()), gfx::Point(50, 50));
}

TEST_F(GestureRoutingTest, RequireToFailWaitsForTheOtherToFail) {
    auto single = recognizer(TestRecognizer::Kind::Tap, "single");
    auto twice = recognizer(TestRecognizer::Kind::Wait, "double");
    // From here the single tap may recognise only after the other one has failed.
    single->requireGestureRecognizerToFail(twice);
    inner->addGestureRecognizer(single);
    inner->addGestureRecognizer(twice);

    Finger f(*window, {100, 100});
    f.lift();
    EXPECT_TRUE(log.empty()) << "the single tap waits";
    // The tap's touchesEnded has already asked for Ended; the request is pending and does not show
    // in the state.
    EXPECT_EQ(single->state(), State::Possible);
    EXPECT_EQ(viewLog(), (Log{"began:1"})) << "the end is held while both may still recognise";

    clock->advance(0.29);
    EXPECT_TRUE(log.empty());
    // 0.29 + 0.02 = 0.31 s passes the 0.3 s timer. The failure itself logs nothing, so the double
    // tap appears with its reset alone, after the single tap's pending end has gone through.
    clock->advance(0.02);
    // The double tap failed, so the single tap went through, and the view's touch was cancelled.
    EXPECT_EQ(log, (Log{"single.ended", "single.reset", "double.reset"}));
    EXPECT_EQ(viewLog(), (Log{"began:1", "cancelled:1"}));
}

TEST_F(GestureRoutingTest, RequireToFailFailsWhenTheOtherRecognizes) {
    auto single = recognizer(TestRecognizer::Kind::Tap, "single");
    auto twice = recognizer(TestRecognizer::Kind::Wait, "double");
    single->requireGestureRecognizerToFail(twice);
    inner->addGestureRecognizer(single);
    inner->addGestureRecognizer(twice);

    Finger f(*window, {100, 100});
    // Both are undecided now: the single tap is held back and the other one is waiting on its
    // timer.
    f.lift();
    // The second tap of a double tap arrives in time.
    twice->setState(State::Ended);
    // The single tap fails without an action, so its pending end never appears, and both are
    // reset.
    EXPECT_EQ(log, (Log{"double.ended", "single.reset", "double.reset"}));
    // Well past the 0.3 s: the reset invalidated the timer, so no late failure follows.
    clock->advance(1);
    EXPECT_EQ(log.size(), 3u) << "nothing more";
    EXPECT_EQ(viewLog(), (Log{"began:1", "cancelled:1"}));
}

TEST_F(GestureRoutingTest, RecognitionIsExclusiveUnlessTheDelegateAllowsBoth) {
    auto innerDrag = recognizer(TestRecognizer::Kind::Drag, "inner");
    auto outerDrag = recognizer(TestRecognizer::Kind::Drag, "outer");
    inner->addGestureRecognizer(innerDrag);
    outer->addGestureRecognizer(outerDrag);
    {
        Finger f(*window, {100, 100});
        f.moveTo({130, 100});
        f.lift();
    }
    // The outer one failed as soon as the inner one began.
    EXPECT_EQ(log, (Log{"inner.began", "outer.reset", "inner.ended", "inner.reset"}));

    // Agrees to any pair it is asked about.
    struct Both : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer&,
                                                                GestureRecognizer&) override {
            return true;
        }
    };
    auto both = std::make_shared<Both>();
    // One consenting delegate is enough: the inner drag still has none.
    outerDrag->setDelegate(both);
    log.clear();
    {
        Finger f(*window, {100, 100});
        f.moveTo({130, 100});
        f.lift();
    }
    // Each phase reaches the inner drag before the outer one, and the resets wait until both have
    // ended.
    EXPECT_EQ(log, (Log{"inner.began", "outer.began", "inner.ended", "outer.ended", "inner.reset",
                        "outer.reset"}));
}

TEST_F(GestureRoutingTest, DelegatesAndViewsCanKeepARecognizerOut) {
    // The two flags close two separate gates: receive is asked when a touch goes down, begin when
    // the recogniser wants to recognise.
    struct Refuse : GestureRecognizerDelegate {
        bool begin = true, receive = true;
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
        bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override {
            return receive;
        }
    };
    auto delegate = std::make_shared<Refuse>();
    auto tap = recognizer(TestRecognizer::Kind::Tap, "tap");
    tap->setDelegate(delegate);
    inner->addGestureRecognizer(tap);

    delegate->begin = false;
    {
        Finger f(*window, {100, 100});
        f.lift();
    }
    EXPECT_EQ(log, (Log{"tap.reset"})) << "it failed instead of recognising";
    // A refused tap counts as failed, so the view gets the real end and no cancel.
    EXPECT_EQ(viewLog(), (Log{"began:1", "ended:1"}));

    log.clear();
    inner->log.clear();
    delegate->receive = false;
    {
        Finger f(*window, {100, 100});
        // Refused at touch down, the tap is never attached to the touch, so not even a reset is
        // logged below.
        EXPECT_TRUE(f.touch()->gestureRecognizers().empty());
        f.lift();
    }
    EXPECT_TRUE(log.empty());

    // A disabled recogniser sees nothing; disabling one in flight cancels it.
    delegate->begin = delegate->receive = true;
    auto drag = recognizer(TestRecognizer::Kind::Drag, "drag");
    outer->addGestureRecognizer(drag);
    // Disabled before the touch goes down, so the log below has no entry for the tap.
    tap->setEnabled(false);
    Finger f(*window, {100, 100});
    f.moveTo({130, 100});
    // The drag has begun by now, so disabling it reports a cancel and resets it; the lift that
    // follows adds nothing.
    drag->setEnabled(false);
    f.lift();
    EXPECT_EQ(log, (Log{"drag.began", "drag.cancelled", "drag.reset"}));
    // After its reset the drag is back at Possible, and Changed may only follow Began.
    EXPECT_THROW(drag->setState(State::Changed), base::AssertionFailure) << "possible -> changed";
}

TEST_F(GestureRoutingTest, DelaysTouchesBeganHoldsTheViewUntilTheRecognizerFails) {
    auto tap = recognizer(TestRecognizer::Kind::Tap, "tap");
    tap->setDelaysTouchesBegan(true);
    inner->addGestureRecognizer(tap);
    Finger f(*window, {100, 100});
    // 5 points keep the tap possible, so both the began and this move are held back.
    f.moveTo({105, 100});
    EXPECT_TRUE(viewLog().empty());
    f.moveTo({130, 100});  // the tap fails: the held phases arrive in order
    EXPECT_EQ(viewLog(), (Log{"began:1", "moved:1", "moved:1"}));
    f.lift();
    EXPECT_EQ(viewLog(), (Log{"began:1", "moved:1", "moved:1", "ended:1"}));

    // When it recognises instead, the view never hears of the touch.
    inner->log.clear();
    Finger g(*window, {100, 100});
    // The lift makes the tap recognise and the held phases are dropped. The view gets no cancel
    // either, because it was never told of a beginning.
    g.lift();
    EXPECT_TRUE(viewLog().empty());
}

TEST_F(GestureRoutingTest, TouchesOutsideAreIgnoredAndTapsCount) {
    // Left of the window's edge: the touch gets no view and is not tracked.
    Finger outside(*window, {-5, 10});
    EXPECT_EQ(outside.touch()->view(), nullptr);
    outside.lift();
    EXPECT_EQ(window->gestureEnvironment().trackedTouchCount(), 0u);

    Finger first(*window, {100, 100});
    first.lift();
    clock->advance(0.2);
    // 0.2 s later and about 3.2 points away still counts as the second tap of a series.
    Finger second(*window, {103, 101});
    EXPECT_EQ(second.touch()->tapCount(), 2);
    second.lift();
    // The pause alone starts a new count: the third touch is at the same place as the first.
    clock->advance(0.5);
    Finger third(*window, {100, 100});
    EXPECT_EQ(third.touch()->tapCount(), 1);
    third.lift();
}

TEST_F(GestureRoutingTest, TouchesOfAnotherWindowAreLeftAlone) {
    auto other = makeWindow();
    auto t = std::make_shared<Touch>(gfx::Point{100, 100});
    // The point would hit the inner view, so the preset window is what keeps the event from being
    // routed.
    t->setWindow(other);
    window->sendEvent(Event::touches({t}));
    EXPECT_TRUE(viewLog().empty());
    EXPECT_EQ(window->gestureEnvironment().trackedTouchCount(), 0u);
}

TEST_F(GestureRoutingTest, ASecondFingerOnASingleTouchViewIsNotDelivered) {
    auto a = std::make_shared<Touch>(gfx::Point{100, 100});
    window->sendEvent(Event::touches({a}));
    auto b = std::make_shared<Touch>(gfx::Point{150, 150});
    // The event lists both fingers, yet nothing is added to the log: the first is not reported
    // again, and the second is withheld because the view takes one touch at a time.
    window->sendEvent(Event::touches({a, b}));
    EXPECT_EQ(viewLog(), (Log{"began:1"}));
    // Applies to touches that begin from now on; the second finger is not delivered afterwards.
    inner->setMultipleTouchEnabled(true);
    auto c = std::make_shared<Touch>(gfx::Point{160, 160});
    window->sendEvent(Event::touches({a, b, c}));
    EXPECT_EQ(viewLog(), (Log{"began:1", "began:1"}));
    a->end();
    b->end();
    c->end();
    window->sendEvent(Event::touches({a, b, c}));
    // Three touches lift but two are reported: the second finger's beginning was withheld, so its
    // end is too.
    EXPECT_EQ(viewLog(), (Log{"began:1", "began:1", "ended:2"}));
}

namespace {

// Collects the characters of the presses that reach it, and offers one key command whose runs it
// counts.
class KeyView : public View {
  public:
    bool canBecomeFirstResponder() const override { return true; }
    void pressesBegan(const std::vector<Press>& presses, const Event&) override {
        for (auto& p : presses)
            typed += p.key.characters;
    }
    std::vector<KeyCommand> keyCommands() const override {
        // keyCommands is const, so the action casts that away to count. This is valid because the
        // views are created non-const. The action holds a plain this and must not outlive the
        // view.
        return {{"f", KeyModifierCommand, "Find", [this] { ++const_cast<KeyView*>(this)->finds; }}};
    }
    std::string typed;
    int finds = 0;
};

Press keyPress(const std::string& ch, KeyModifierFlags flags = KeyModifierNone) {
    Press p;
    // The same key code for every character, so the shortcuts in these tests are told apart by
    // characters and modifiers alone.
    p.key.keyCode = KeyboardHIDUsage::KeyA;
    p.key.characters = ch;
    p.key.charactersIgnoringModifiers = ch;
    p.key.modifierFlags = flags;
    return p;
}

}  // namespace

TEST_F(GestureRoutingTest, PressesGoThroughKeyCommandsToTheFirstResponder) {
    auto field = base::make<KeyView>();
    inner->addSubview(field);
    window->sendEvent(Event::presses({keyPress("x")}));
    EXPECT_TRUE(field->typed.empty()) << "not first responder yet";
    ASSERT_TRUE(field->becomeFirstResponder());
    // Two presses in one event are typed in their order.
    window->sendEvent(Event::presses({keyPress("h"), keyPress("i")}));
    EXPECT_EQ(field->typed, "hi");
    // The command is declared with a small "f", so matching has to ignore case.
    window->sendEvent(Event::presses({keyPress("F", KeyModifierCommand)}));
    EXPECT_EQ(field->finds, 1);
    EXPECT_EQ(field->typed, "hi") << "a key command consumes its press";
    window->sendEvent(Event::presses({keyPress("f")}));
    EXPECT_EQ(field->typed, "hif");
}

namespace {

// A responder with an undo manager of its own, as an editing screen has.
class UndoOwningView : public KeyView {
  public:
    // Answering here ends the search, so the window's manager is not asked.
    std::shared_ptr<base::UndoManager> undoManager() const override { return undo; }
    std::shared_ptr<base::UndoManager> undo = std::make_shared<base::UndoManager>();
};

}  // namespace

TEST_F(GestureRoutingTest, ControlZUndoesAndShiftControlZRedoesAlongTheChain) {
    auto field = base::make<KeyView>();
    inner->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Without an own manager the chain ends at the window's.
    ASSERT_EQ(field->undoManager(), window->undoManager());
    int value = 1;
    auto undo = window->undoManager();
    // A named std::function, because the lambda calls itself through the undo action; an auto
    // variable cannot be used in its own initialiser.
    std::function<void(int)> set = [&](int v) {
        int old = value;
        value = v;
        // Each change registers its own reverse. set(2) registers set(1); undoing runs set(1),
        // which registers set(2), and that becomes the redo. The closure refers to set, a local,
        // so it may run only during this test body.
        undo->registerUndo([&set, old] { set(old); });
    };
    set(2);
    window->sendEvent(Event::presses({keyPress("z", KeyModifierControl)}));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(field->typed.empty()) << "the undo key is consumed";
    // Shift makes the character a capital "Z", which still has to match.
    window->sendEvent(Event::presses({keyPress("Z", KeyModifierControl | KeyModifierShift)}));
    EXPECT_EQ(value, 2);
    // Without Control it is ordinary text. The result "z" also shows that the redo key was not
    // typed.
    window->sendEvent(Event::presses({keyPress("z")}));
    EXPECT_EQ(field->typed, "z");

    auto owner = base::make<UndoOwningView>();
    inner->addSubview(owner);
    ASSERT_TRUE(owner->becomeFirstResponder());
    bool ownUndone = false;
    owner->undo->registerUndo([&] { ownUndone = true; });
    // The first responder is now the view with its own manager, so that one is undone.
    window->sendEvent(Event::presses({keyPress("z", KeyModifierControl)}));
    EXPECT_TRUE(ownUndone);
    // The redo registered set(1) with the window's manager again, and this undo must not have used
    // it up.
    EXPECT_TRUE(window->undoManager()->canUndo()) << "the window's stays";
}
