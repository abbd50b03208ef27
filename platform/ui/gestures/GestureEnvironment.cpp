/*
 * Takes a window's touch events, binds new touches to the hit view and its recognisers, runs the
 * recognisers, then queues the phases for the views. Recognisers call back with the state they
 * want; the request is granted, deferred or refused by looking at the others in play. Settling
 * then resets finished recognisers, sends the queued phases that nothing holds back and forgets
 * lifted touches. During an event settling waits until the end, and between events a state change
 * settles at once.
 */
#include "ui/gestures/GestureEnvironment.h"

#include <algorithm>

#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

using State = GestureRecognizer::State;

bool isFinal(State s) {
    return s == State::Ended || s == State::Cancelled || s == State::Failed;
}
// Ended counts as recognised because a recogniser can go straight from Possible to Ended without
// Began.
bool isRecognized(State s) {
    return s == State::Began || s == State::Changed || s == State::Ended;
}

// Taps closer than this in time and space count up the tap count.
constexpr double kMultiTapInterval = 0.35;
// Measured from where the last touch lifted, in window coordinates.
constexpr double kMultiTapDistance = 45;

template <class Vector, class T>
bool contains(const Vector& v, const T& item) {
    return std::find(v.begin(), v.end(), item) != v.end();
}

}  // namespace

GestureEnvironment::GestureEnvironment(Window& window) : window_(window) {}

GestureEnvironment::~GestureEnvironment() = default;

// The pointer is into touches_, so it is valid until that vector next grows or shrinks.
GestureEnvironment::TrackedTouch* GestureEnvironment::find(const Touch* touch) {
    for (auto& tt : touches_) {
        if (tt.touch.get() == touch)
            return &tt;
    }
    return nullptr;
}

bool GestureEnvironment::isInPlay(const GestureRecognizer& recognizer) const {
    return std::any_of(inPlay_.begin(), inPlay_.end(),
                       [&](const auto& r) { return r.get() == &recognizer; });
}

void GestureEnvironment::handleTouchEvent(const Event& event) {
    lastEvent_ = event;
    // While depth_ is above zero, stateDidChange() does not settle, so views get nothing until the
    // recognisers have seen the whole event.
    ++depth_;
    ++eventSerial_;

    for (const auto& t : event.allTouches()) {
        // A touch already given to another window is that window's.
        auto owner = t->window();
        // A touch with no window yet is still free to be bound here.
        if (owner && owner.get() != &window_)
            continue;
        if (t->phase() == Touch::Phase::Began && !find(t.get()))
            bind(t, event);
    }
    // A touch still marked Began in a later event has not changed.
    auto phaseOf = [this](const std::shared_ptr<Touch>& t) {
        TrackedTouch* tt = find(t.get());
        // Comparing serials tells a fresh Began from one merely repeated because another finger
        // moved; without it, recognisers and views would get the same beginning twice.
        if (tt && t->phase() == Touch::Phase::Began && tt->boundInEvent != eventSerial_) {
            return Touch::Phase::Stationary;
        }
        return t->phase();
    };

    // Recognisers first, innermost view's first.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    // A recogniser following several touches is listed once. Bound touches list their recognisers
    // from the hit view outwards, which gives the order.
    for (const auto& t : event.allTouches()) {
        TrackedTouch* tt = find(t.get());
        if (!tt || phaseOf(t) == Touch::Phase::Stationary)
            continue;
        for (const auto& r : tt->recognizers) {
            if (!contains(recognizers, r))
                recognizers.push_back(r);
        }
    }
    for (const auto& r : recognizers) {
        // An earlier recogniser in this loop may have won and made this one fail, so its state is
        // checked when its turn comes.
        if (!r->enabled_ || isFinal(r->state_))
            continue;
        // One event can carry touches in different phases; this fixed order reports new fingers
        // before moves, and moves before lifts.
        for (Touch::Phase phase : {Touch::Phase::Began, Touch::Phase::Moved, Touch::Phase::Ended,
                                   Touch::Phase::Cancelled}) {
            // A handler may finish or withdraw the recogniser, after which it must not get the
            // remaining phases of this event.
            if (isFinal(r->state_) || !isInPlay(*r))
                break;
            TouchSet touches;
            for (const auto& t : event.allTouches()) {
                // The recogniser's own list is checked as well, so a touch it has ignored no
                // longer reaches it.
                if (phaseOf(t) == phase && contains(r->touches_, t))
                    touches.push_back(t);
            }
            if (touches.empty())
                continue;
            r->updateLastLocation();
            switch (phase) {
                case Touch::Phase::Began:
                    r->touchesBegan(touches, event);
                    break;
                case Touch::Phase::Moved:
                    r->touchesMoved(touches, event);
                    break;
                case Touch::Phase::Ended:
                    r->touchesEnded(touches, event);
                    break;
                case Touch::Phase::Cancelled:
                    r->touchesCancelled(touches, event);
                    break;
                default:
                    break;
            }
        }
        // Done after the phases, so that the handlers could still read the lifted touches'
        // locations.
        for (const auto& t : event.allTouches()) {
            if (t->phase() == Touch::Phase::Ended || t->phase() == Touch::Phase::Cancelled) {
                r->removeTouch(t.get());
            }
        }
    }

    // Then the views, unless a recogniser holds the phase back.
    for (const auto& t : event.allTouches()) {
        TrackedTouch* tt = find(t.get());
        if (!tt)
            continue;
        Touch::Phase phase = phaseOf(t);
        if (phase == Touch::Phase::Ended) {
            // Recorded here, after binding, so a touch that begins in this same event is compared
            // with an earlier lift.
            lastTapTime_ = t->timestamp();
            lastTapLocation_ = t->locationInWindow();
            lastTapCount_ = t->tapCount();
        }
        if (phase == Touch::Phase::Stationary || !tt->deliverToView)
            continue;
        // Phases are queued even when nothing holds them; settle() decides what may go out.
        tt->pending.push_back(phase);
    }

    // Must drop before settling: a state change made by a view's handler then goes through the
    // ordinary path, where settling_ stops it from nesting.
    --depth_;
    settle();
}

// Leaves the touch untracked when no view is hit or exclusivity forbids it, so this event passes
// it to neither recognisers nor views.
void GestureEnvironment::bind(const std::shared_ptr<Touch>& touch, const Event& event) {
    auto hit = window_.hitTest(touch->locationInWindow(), &event);
    if (!hit)
        return;  // outside the window's interactive area: ignored

    for (const auto& tt : touches_) {
        auto v = tt.view.lock();
        if (!v || tt.touch->phase() == Touch::Phase::Ended ||
            tt.touch->phase() == Touch::Phase::Cancelled) {
            continue;
        }
        // Exclusivity works both ways: an exclusive view shuts out touches on others, and cannot
        // receive one while another view has an active touch. Further touches on the same view are
        // allowed.
        if (v != hit && (v->isExclusiveTouch() || hit->isExclusiveTouch()))
            return;
    }

    TrackedTouch tracked;
    tracked.touch = touch;
    tracked.boundInEvent = eventSerial_;
    tracked.view = hit;
    touch->setView(hit);
    touch->setWindow(std::static_pointer_cast<Window>(window_.shared_from_this()));

    // With a lift at 10.0 s and tap count 1, a touch at 10.3 s and 40 points away counts 2; at
    // 10.4 s, or 50 points away, it starts again at 1.
    bool nearLast = touch->timestamp() - lastTapTime_ <= kMultiTapInterval &&
                    touch->locationInWindow().distanceTo(lastTapLocation_) <= kMultiTapDistance;
    touch->setTapCount(nearLast ? lastTapCount_ + 1 : 1);

    // A second finger on a single-touch view is hidden from the view but still tracked, so its
    // recognisers can use it.
    if (!hit->isMultipleTouchEnabled()) {
        for (const auto& tt : touches_) {
            bool active = tt.touch->phase() != Touch::Phase::Ended &&
                          tt.touch->phase() != Touch::Phase::Cancelled;
            if (active && tt.deliverToView && tt.view.lock() == hit)
                tracked.deliverToView = false;
        }
    }

    std::vector<std::weak_ptr<GestureRecognizer>> weak;
    // Ancestors' recognisers take part too. The list is copied because the delegate calls below
    // could change it.
    for (std::shared_ptr<View> v = hit; v; v = v->superview()) {
        auto list = v->gestureRecognizers();
        for (const auto& r : list) {
            // A finished recogniser waiting for its reset must not pick up a new touch.
            if (!r->isEnabled() || isFinal(r->state_))
                continue;
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) {
                continue;
            }
            if (!r->shouldReceiveTouch(*touch))
                continue;
            tracked.recognizers.push_back(r);
            weak.push_back(r);
            r->addTouch(touch);
            if (!isInPlay(*r))
                inPlay_.push_back(r);
        }
    }
    touch->setGestureRecognizers(std::move(weak));
    touches_.push_back(std::move(tracked));
}

// The delegate, the recogniser's own view and the views its touches landed on can each refuse.
// Each view is asked once, even if several touches share it.
bool GestureEnvironment::shouldBegin(GestureRecognizer& r) {
    if (auto d = r.delegate(); d && !d->gestureRecognizerShouldBegin(r))
        return false;
    std::vector<std::shared_ptr<View>> views;
    if (auto v = r.view())
        views.push_back(v);
    for (const auto& t : r.touches_) {
        if (auto v = t->view(); v && !contains(views, v))
            views.push_back(v);
    }
    for (const auto& v : views) {
        if (!v->gestureRecognizerShouldBegin(r))
            return false;
    }
    return true;
}

// Decides in a fixed order: permission, required failures, then prevention by recognisers that
// have already won. A refusal ends in fail(); an undecided requirement leaves the state at
// Possible with the target stored in pendingState_.
void GestureEnvironment::requestRecognition(GestureRecognizer& r, State target) {
    // Keeps r alive, since delegates and actions run below and may release it.
    std::shared_ptr<GestureRecognizer> keep = r.shared_from_this();
    if (!shouldBegin(r)) {
        fail(r);
        return;
    }
    // A copy, because the failures and actions below may change inPlay_.
    auto others = inPlay_;
    for (const auto& o : others) {
        if (o.get() == &r || !o->enabled_)
            continue;
        if (r.requiresFailureOf(*o)) {
            if (o->state_ == State::Possible) {
                r.pendingState_ = target;  // wait for o to fail
                return;
            }
            // The recogniser that had to fail has succeeded instead, so this one can no longer
            // win.
            if (isRecognized(o->state_)) {
                fail(r);
                return;
            }
        }
    }
    for (const auto& o : others) {
        if (o.get() == &r)
            continue;
        if (isRecognized(o->state_) && r.preventedBy(*o)) {
            fail(r);
            return;
        }
    }

    r.pendingState_ = State::Possible;
    // Set before the others are failed: each failure looks at the deferred recognisers again, and
    // they must already see r as recognised.
    r.state_ = target;
    for (const auto& o : others) {
        if (o.get() == &r || o->state_ != State::Possible)
            continue;
        // Those that wait for r to fail lose now, as do those r prevents. Recognisers already past
        // Possible are left to run.
        if (o->requiresFailureOf(r) || o->preventedBy(r))
            fail(*o);
    }
    if (r.cancelsTouchesInView_) {
        // Just a mark; the cancellation goes to the view when deliveries are flushed.
        for (auto& tt : touches_) {
            if (contains(tt.recognizers, keep))
                tt.cancelledForView = true;
        }
    }
    r.runActions();
}

void GestureEnvironment::recognizerFailed(GestureRecognizer& r) {
    fail(r);
}

// A gesture that had begun becomes Cancelled and tells its targets; one still Possible becomes
// Failed silently and loses any deferred target. Either way, recognisers waiting on it are looked
// at again.
void GestureEnvironment::fail(GestureRecognizer& r) {
    if (isFinal(r.state_))
        return;
    if (r.state_ == State::Began || r.state_ == State::Changed) {
        r.state_ = State::Cancelled;
        r.runActions();
    } else {
        r.pendingState_ = State::Possible;
        r.state_ = State::Failed;
    }
    reevaluateDeferred();
}

// If A waits for B and B fails, A is requested again with its stored target; if B is recognised, A
// fails. While B is still Possible, A keeps waiting.
void GestureEnvironment::reevaluateDeferred() {
    for (bool progress = true; progress;) {
        progress = false;
        auto list = inPlay_;
        for (const auto& d : list) {
            if (d->state_ != State::Possible || d->pendingState_ == State::Possible)
                continue;
            bool blocked = false, doomed = false;
            for (const auto& o : inPlay_) {
                if (o == d || !o->enabled_ || !d->requiresFailureOf(*o))
                    continue;
                if (o->state_ == State::Possible)
                    blocked = true;
                // Outweighs blocked: one recognised requirement is enough to fail, even while
                // others are undecided.
                if (isRecognized(o->state_))
                    doomed = true;
            }
            if (doomed) {
                fail(*d);
            } else if (!blocked) {
                State target = d->pendingState_;
                // Cleared first, so the new request starts afresh and can defer itself again if
                // need be.
                d->pendingState_ = State::Possible;
                requestRecognition(*d, target);
            } else {
                continue;
            }
            // Either outcome may have changed other states or inPlay_, so the scan starts over
            // with a new copy. It ends when a full pass decides nothing.
            progress = true;
            break;
        }
    }
}

void GestureEnvironment::recognizerWithdrawn(GestureRecognizer& r) {
    std::shared_ptr<GestureRecognizer> keep = r.shared_from_this();
    if (!isInPlay(r))
        return;
    // Fails while still in play, so that a begun gesture reports its cancellation and waiting
    // recognisers are decided before it is taken out.
    fail(r);
    for (auto& tt : touches_) {
        std::erase(tt.recognizers, keep);
        tt.touch->removeGestureRecognizer(&r);
    }
    std::erase(inPlay_, keep);
    r.state_ = State::Possible;
    r.pendingState_ = State::Possible;
    r.touches_.clear();
    r.reset();
    // Touches this recogniser held back may now be free to go to their views.
    stateDidChange();
}

void GestureEnvironment::stateDidChange() {
    if (depth_ == 0)
        settle();
}

bool GestureEnvironment::isHeld(const TrackedTouch& tt, Touch::Phase phase) const {
    for (const auto& r : tt.recognizers) {
        if (r->state_ != State::Possible)
            continue;
        // Until the view has had Began, later phases are held too, since they cannot overtake it.
        if ((phase == Touch::Phase::Began || !tt.beganDelivered) && r->delaysTouchesBegan_) {
            return true;
        }
        // Holds the lift while the gesture is undecided, so that the view can still be sent a
        // cancellation instead.
        if (phase == Touch::Phase::Ended && r->delaysTouchesEnded_)
            return true;
    }
    return false;
}

// Collects first, then calls the views. A handler may change touches_ or the queues, so no loop
// over them may be running by then.
void GestureEnvironment::flushDeliveries() {
    if (!lastEvent_)
        return;
    struct Delivery {
        std::shared_ptr<View> view;
        Touch::Phase phase;
        std::shared_ptr<Touch> touch;
    };
    std::vector<Delivery> out;
    for (auto& tt : touches_) {
        auto view = tt.view.lock();
        if (!view) {
            tt.pending.clear();
            continue;
        }
        if (tt.cancelledForView) {
            tt.pending.clear();
            // A view that has not seen Began is told nothing; one that has gets a single Cancelled
            // in place of the queued phases.
            if (tt.beganDelivered && !tt.cancelSent) {
                tt.cancelSent = true;
                out.push_back({view, Touch::Phase::Cancelled, tt.touch});
            }
            continue;
        }
        while (!tt.pending.empty()) {
            Touch::Phase phase = tt.pending.front();
            // Stops at the first held phase, which keeps the rest of the queue in order behind it.
            if (isHeld(tt, phase))
                break;
            tt.pending.pop_front();
            if (phase != Touch::Phase::Began && !tt.beganDelivered)
                continue;
            if (phase == Touch::Phase::Began)
                tt.beganDelivered = true;
            if (phase == Touch::Phase::Ended || phase == Touch::Phase::Cancelled) {
                // Keeps a recogniser that wins later from cancelling a touch the view has already
                // seen finish.
                tt.cancelSent = true;  // the view is done with this touch
            }
            out.push_back({view, phase, tt.touch});
        }
    }

    // A copy, as a handler that feeds in another event would replace lastEvent_.
    const Event event = *lastEvent_;
    for (size_t i = 0; i < out.size();) {
        size_t j = i;
        TouchSet touches;
        // One call per run of the same view and phase, each touch at most once.
        while (j < out.size() && out[j].view == out[i].view && out[j].phase == out[i].phase &&
               !contains(touches, out[j].touch)) {
            touches.push_back(out[j].touch);
            ++j;
        }
        View& view = *out[i].view;
        switch (out[i].phase) {
            case Touch::Phase::Began:
                view.touchesBegan(touches, event);
                break;
            case Touch::Phase::Moved:
                view.touchesMoved(touches, event);
                break;
            case Touch::Phase::Ended:
                view.touchesEnded(touches, event);
                break;
            case Touch::Phase::Cancelled:
                view.touchesCancelled(touches, event);
                break;
            default:
                break;
        }
        i = j;
    }
}

void GestureEnvironment::resetFinishedRecognizers() {
    auto list = inPlay_;
    for (const auto& r : list) {
        if (!isFinal(r->state_))
            continue;
        std::erase(inPlay_, r);
        for (auto& tt : touches_) {
            // Must go along with the state change below: back at Possible but still listed on the
            // touch, the recogniser would count as undecided again and could hold its phases back.
            std::erase(tt.recognizers, r);
            tt.touch->removeGestureRecognizer(r.get());
        }
        r->state_ = State::Possible;
        r->pendingState_ = State::Possible;
        r->touches_.clear();
        // Called last, once the recogniser is out of play and its base state is clear.
        r->reset();
    }
}

void GestureEnvironment::dropFinishedTouches() {
    std::erase_if(touches_, [](const TrackedTouch& tt) {
        bool lifted = tt.touch->phase() == Touch::Phase::Ended ||
                      tt.touch->phase() == Touch::Phase::Cancelled;
        // A lifted touch stays tracked while a recogniser still holds some of its phases back.
        return lifted && tt.pending.empty();
    });
}

void GestureEnvironment::settle() {
    // Actions and view handlers can change states and so lead back here; the pass already running
    // does the work instead.
    if (settling_)
        return;
    settling_ = true;
    // Comes before delivery, so that recognisers that are done no longer count as holding phases
    // back.
    resetFinishedRecognizers();
    flushDeliveries();
    // Views may have ended recognisers from their touch handlers.
    resetFinishedRecognizers();
    dropFinishedTouches();
    settling_ = false;
}

}  // namespace ui
