#pragma once
// A continuous recogniser of a press and hold: the required fingers stay down,
// within allowableMovement of where they went down, for minimumPressDuration
// seconds (a base::Timer on the clock). It begins then, even if nothing moved,
// changes as the fingers move (freely, once begun) and ends when they lift.
// Lifting or moving too far before the duration fails it. Not a tap: it never
// recognises on a lift.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/gestures/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    std::string className() const override { return "LongPressGestureRecognizer"; }

    // Seconds (0.5 by default).
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds);
    // Points a finger may move before the press begins (10 by default).
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points);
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
    void timerFired();
    bool movedTooFar() const;

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    size_t numberOfTouchesRequired_ = 1;

    size_t fingersDown_ = 0;
    std::vector<std::pair<const Touch*, gfx::Point>> starts_;
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
