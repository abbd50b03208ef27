#pragma once
// A continuous recogniser of one finger pressing firmly: it begins once the
// touch's force reaches minimumForce, changes as the force or the finger
// changes (moving freely once begun) and ends when the finger lifts. It fails
// when the finger lifts, moves more than allowableMovement or a second finger
// comes before it began, and when the finger rests lightly for
// maximumLightPressDuration, so that a long press waiting for it can begin.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/gestures/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

class ForcePressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~ForcePressGestureRecognizer() override;

    std::string className() const override { return "ForcePressGestureRecognizer"; }

    // 0.25 by default.
    double minimumForce() const { return minimumForce_; }
    void setMinimumForce(double force);
    // Seconds (0.45 by default).
    double maximumLightPressDuration() const { return maximumLightPressDuration_; }
    void setMaximumLightPressDuration(double seconds);
    // Points (10 by default).
    double allowableMovement() const { return allowableMovement_; }
    // The finger's force now (0 once it lifted).
    double force() const { return force_; }

    // GestureRecognizer:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    void fail();
    void stopTimer();

    double minimumForce_ = 0.25;
    double maximumLightPressDuration_ = 0.45;
    double allowableMovement_ = 10;

    double force_ = 0;
    bool fingerDown_ = false;
    gfx::Point start_;
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
