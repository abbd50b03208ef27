#pragma once
// A continuous recogniser of two fingers moving apart or together: it begins
// once their distance changed by more than Hysteresis points, reports the
// scale of the distance against the distance when the second finger landed
// (settable, so a handler can reset it to 1) and the scale's velocity (scale
// factor per second over the recent moves), and ends when a finger lifts.
// Further fingers are ignored. Not a rotation recogniser.

#include <deque>
#include <string>

#include "ui/gestures/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double Hysteresis = 8;
    static constexpr double VelocityWindow = 0.1;

    using GestureRecognizer::GestureRecognizer;

    std::string className() const override { return "PinchGestureRecognizer"; }

    double scale() const { return scale_; }
    // Rebases the scale: the current distance now stands for `scale`.
    void setScale(double scale);
    double velocity() const;

    // GestureRecognizer:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    struct Sample {
        double time;
        double scale;
    };

    // The distance between the first two fingers still down; false with fewer.
    bool currentDistance(double& distance) const;
    void update(double time);

    double scale_ = 1;
    double baseScale_ = 1;        // the scale at the base distance
    double baseDistance_ = 0;     // 0 until two fingers are down
    double initialDistance_ = 0;  // when the second finger landed (for the hysteresis)
    double lastDistance_ = 0;
    std::deque<Sample> samples_;
};

}  // namespace ui
