#pragma once
// The touch bookkeeping of one window: which view and recognisers each touch
// is bound to, which recognisers are in play, who may recognise (exclusive and
// simultaneous recognition, require-to-fail), and what the views receive and
// when (delayed began/ended phases, cancellation once a recogniser wins).
// Window::sendEvent feeds it; recognisers report their state changes to it,
// also from timers between events. Not public API for apps.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/gestures/GestureRecognizer.h"
#include "ui/views/Event.h"

namespace ui {

class View;
class Window;

class GestureEnvironment {
  public:
    explicit GestureEnvironment(Window& window);
    ~GestureEnvironment();

    void handleTouchEvent(const Event& event);

    // From GestureRecognizer::setState.
    void requestRecognition(GestureRecognizer& recognizer, GestureRecognizer::State state);
    void recognizerFailed(GestureRecognizer& recognizer);
    // After any state change: outside event handling, settles deliveries now.
    void stateDidChange();
    // A recogniser was disabled or removed from its view.
    void recognizerWithdrawn(GestureRecognizer& recognizer);

    // Touches currently tracked (tests and debugging).
    size_t trackedTouchCount() const { return touches_.size(); }
    bool isInPlay(const GestureRecognizer& recognizer) const;

  private:
    struct TrackedTouch {
        std::shared_ptr<Touch> touch;
        std::weak_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        uint64_t boundInEvent = 0;
        bool deliverToView = true;
        bool beganDelivered = false;
        bool cancelledForView = false;
        bool cancelSent = false;
        std::deque<Touch::Phase> pending;
    };

    TrackedTouch* find(const Touch* touch);
    void bind(const std::shared_ptr<Touch>& touch, const Event& event);
    bool shouldBegin(GestureRecognizer& recognizer);
    void fail(GestureRecognizer& recognizer);
    void reevaluateDeferred();
    bool isHeld(const TrackedTouch& tracked, Touch::Phase phase) const;
    void flushDeliveries();
    void resetFinishedRecognizers();
    void dropFinishedTouches();
    void settle();

    Window& window_;
    std::vector<TrackedTouch> touches_;
    std::vector<std::shared_ptr<GestureRecognizer>> inPlay_;
    std::optional<Event> lastEvent_;
    int depth_ = 0;
    uint64_t eventSerial_ = 0;
    bool settling_ = false;
    // For tap counts.
    double lastTapTime_ = -1e9;
    gfx::Point lastTapLocation_;
    int lastTapCount_ = 0;
};

}  // namespace ui
