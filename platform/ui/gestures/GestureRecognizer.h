#pragma once
// The base of gesture recognisers: a state machine fed with the touches of the
// view it is attached to (and of that view's descendants), target-action
// callbacks, a delegate, and the rules that decide which of several recognisers
// wins (exclusive recognition, simultaneous recognition, require-to-fail,
// cancelling the view's touches). Concrete recognisers (tap, long press, pan,
// swipe, pinch) subclass it: they override the touches… hooks and reset(), and
// move the state with setState(). Create with base::make<T>().
//
// States and their transitions:
//   Possible -> Ended (a discrete gesture is recognised; Recognized is Ended)
//   Possible -> Began -> Changed* -> Ended | Cancelled (a continuous gesture)
//   Possible -> Failed
// Any other transition is a programming error (BASE_ASSERT). After Ended,
// Cancelled or Failed the window resets the recogniser to Possible once the
// current event is handled, and it no longer sees the touches it had.
//
// A recogniser must reach a final state once it cannot recognise any more
// (at the latest when its touches end, or from a timer for gestures that wait),
// or it keeps blocking the recognisers that require it to fail.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/views/Event.h"
#include "ui/views/Responder.h"

namespace ui {

class GestureEnvironment;
class GestureRecognizer;
class Touch;
class View;

// Decides, for the recogniser it is the delegate of, whether it may begin, see a
// touch, recognise beside another, and which failures it waits for. Optional
// operations answer the platform's defaults.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer,
                                                     const Touch& touch) {
        (void)recognizer;
        (void)touch;
        return true;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer,
                                                                    GestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
    // Whether `recognizer` waits for `other` to fail.
    virtual bool gestureRecognizerShouldRequireFailureOf(GestureRecognizer& recognizer,
                                                         GestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
    // Whether `other` waits for `recognizer` to fail.
    virtual bool gestureRecognizerShouldBeRequiredToFailBy(GestureRecognizer& recognizer,
                                                           GestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    GestureRecognizer();
    explicit GestureRecognizer(Action action);
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual ~GestureRecognizer();

    // The class name (for logs and dumps); subclasses answer their own.
    virtual std::string className() const { return "GestureRecognizer"; }

    // --- Target-action ---------------------------------------------------------------
    // Actions run on Began, Changed, Ended and Cancelled (once for a discrete
    // gesture), in the order added. Answers an id for removeTarget.
    int addTarget(Action action);
    void removeTarget(int id);
    void removeAllTargets();

    // --- State ----------------------------------------------------------------------
    // While a recognition waits for a required failure the state stays Possible.
    State state() const { return state_; }
    // Subclasses move the state; see the transition table above. Recognition
    // (Began, or Ended from Possible) may be refused (Failed) by the delegate,
    // the view, an exclusive winner, or deferred by require-to-fail.
    void setState(State state);
    static const char* stateName(State state);

    bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture in progress (or fails a possible one).
    void setEnabled(bool enabled);

    // --- Touch delivery options -----------------------------------------------------
    // When the gesture is recognised the view's touches are cancelled (default true).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // The view sees touchesBegan only once this recogniser failed (default false).
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    // The view sees touchesEnded only once this recogniser is done (default true).
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }
    bool requiresExclusiveTouchType() const { return true; }

    // --- Relations ------------------------------------------------------------------
    // This recogniser recognises only after `other` failed (and fails when it
    // recognises). Held weakly.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Subclass policy (delegates come on top of these).
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }
    virtual bool shouldRequireFailureOfGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return false;
    }
    virtual bool shouldBeRequiredToFailByGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return false;
    }

    // --- Where ------------------------------------------------------------------------
    std::shared_ptr<View> view() const { return view_.lock(); }
    // The centroid of the recogniser's touches (where they last were once lifted)
    // in `view`'s coordinates (window coordinates for nullptr).
    gfx::Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    gfx::Point locationOfTouch(size_t index, const View* view) const;
    const TouchSet& touches() const { return touches_; }

    std::string name;

    // --- Subclass hooks ---------------------------------------------------------------
    // The touches (of this recogniser) that changed in `event`.
    virtual void touchesBegan(const TouchSet& touches, const Event& event) {
        (void)touches;
        (void)event;
    }
    virtual void touchesMoved(const TouchSet& touches, const Event& event) {
        (void)touches;
        (void)event;
    }
    virtual void touchesEnded(const TouchSet& touches, const Event& event) {
        (void)touches;
        (void)event;
    }
    virtual void touchesCancelled(const TouchSet& touches, const Event& event) {
        (void)touches;
        (void)event;
        if (state_ == State::Began || state_ == State::Changed) {
            setState(State::Cancelled);
        } else if (state_ == State::Possible) {
            setState(State::Failed);
        }
    }
    // Whether the recogniser takes a touch that begins in its view (after the
    // delegate agreed); the default takes all.
    virtual bool shouldReceiveTouch(const Touch& touch) {
        (void)touch;
        return true;
    }
    // Back to the initial values; called after Ended, Cancelled or Failed. The
    // state is already Possible when this runs. Overrides call the base.
    virtual void reset() {}
    // Stops delivering a touch to this recogniser.
    void ignoreTouch(const std::shared_ptr<Touch>& touch, const Event& event);

  private:
    friend class GestureEnvironment;
    friend class View;

    // For the environment.
    void attachToView(const std::shared_ptr<View>& view);
    void detachFromView();
    void setStateFromEnvironment(State state) { state_ = state; }
    void runActions();
    void addTouch(const std::shared_ptr<Touch>& touch);
    void removeTouch(const Touch* touch);
    void updateLastLocation();
    bool requiresFailureOf(GestureRecognizer& other);
    bool simultaneousWith(GestureRecognizer& other);
    bool preventedBy(GestureRecognizer& other);
    GestureEnvironment* environment() const;

    State state_ = State::Possible;
    // A recognition waiting for a required failure (Began or Ended), or Possible.
    State pendingState_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> failureRequirements_;
    std::vector<std::pair<int, Action>> targets_;
    int nextTargetId_ = 1;
    TouchSet touches_;
    gfx::Point lastLocationInWindow_;
    std::vector<gfx::Point> lastTouchLocations_;
};

}  // namespace ui
