#pragma once
// A discrete recogniser of a swipe: the required fingers move, together, at
// least MinimumDistance points in one of the allowed directions within
// MaximumDuration seconds of touching down, and no further off that axis than
// MaximumDeviation times the distance along it. Recognised during the move, as
// soon as the stroke qualifies; a stroke that is too slow, too short, crooked
// or the wrong way fails. Not a pan: it reports no translation.

#include <cstddef>
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/gestures/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

using SwipeGestureRecognizerDirection = unsigned;
enum : SwipeGestureRecognizerDirection {
    SwipeGestureRecognizerDirectionRight = 1u << 0,
    SwipeGestureRecognizerDirectionLeft = 1u << 1,
    SwipeGestureRecognizerDirectionUp = 1u << 2,
    SwipeGestureRecognizerDirectionDown = 1u << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double MinimumDistance = 50;
    static constexpr double MaximumDuration = 0.5;
    static constexpr double MaximumDeviation = 0.5;

    using GestureRecognizer::GestureRecognizer;
    ~SwipeGestureRecognizer() override;

    std::string className() const override { return "SwipeGestureRecognizer"; }

    // The directions that count (Right by default); several may be combined.
    SwipeGestureRecognizerDirection direction() const { return direction_; }
    void setDirection(SwipeGestureRecognizerDirection direction) { direction_ = direction; }
    size_t numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
    void setNumberOfTouchesRequired(size_t touches);

    // GestureRecognizer:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    void fail();
    void stopTimer();
    // Recognises or fails when the stroke decides it; `lifted` when the touches end.
    void evaluate(double time, bool lifted);
    gfx::Point centroid() const;

    SwipeGestureRecognizerDirection direction_ = SwipeGestureRecognizerDirectionRight;
    size_t numberOfTouchesRequired_ = 1;

    size_t fingersDown_ = 0;
    bool started_ = false;     // all required fingers are down
    bool recognized_ = false;  // asked to recognise
    double startTime_ = 0;
    gfx::Point start_;
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
