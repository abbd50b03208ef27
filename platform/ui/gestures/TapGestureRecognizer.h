#pragma once
// A discrete recogniser of taps: a number of fingers that touch down and lift
// without moving, a number of times in a row. Taps in a row follow each other
// within MultiTapInterval and land near the first one; a finger held longer
// than MaximumTapDuration or moved further than AllowableMovement fails it.
// Recognised (Ended) when the last finger of the last tap lifts. Not a long
// press: it never waits for a duration before recognising.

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

class TapGestureRecognizer : public GestureRecognizer {
  public:
    // Seconds between one tap's lift and the next tap's touch-down.
    static constexpr double MultiTapInterval = 0.35;
    // How far (points) a finger may move while down.
    static constexpr double AllowableMovement = 10;
    // How far (points) a later tap of a row may land from the first.
    static constexpr double MultiTapDistance = 45;
    // How long (seconds) a finger may stay down for a tap.
    static constexpr double MaximumTapDuration = 0.75;

    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    std::string className() const override { return "TapGestureRecognizer"; }

    size_t numberOfTapsRequired() const { return numberOfTapsRequired_; }
    void setNumberOfTapsRequired(size_t taps);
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
    void startTimer(double seconds);
    void stopTimer();
    bool movedTooFar(const TouchSet& touches) const;

    size_t numberOfTapsRequired_ = 1;
    size_t numberOfTouchesRequired_ = 1;

    size_t tapsDone_ = 0;
    size_t fingersDown_ = 0;
    size_t fingersInTap_ = 0;   // the most fingers down at once in this tap
    bool recognizing_ = false;  // asked to recognise, waiting for a required failure
    gfx::Point firstTapLocation_;
    std::vector<std::pair<const Touch*, gfx::Point>> starts_;  // where each finger went down
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
