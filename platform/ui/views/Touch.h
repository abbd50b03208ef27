#pragma once
// One finger on the screen, from touch-down to lift-off: its phase, where it is
// in its window (now and at the previous event), when it last changed on the
// base::Clock uptime axis, its tap count, and the view and gesture recognisers
// it was bound to when it began. The same object travels through every event of
// its sequence. Made by whoever produces events (the host, tests); the window
// fills in the view, window, tap count and recognisers when the touch begins.

#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

class Touch {
  public:
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    // A touch that begins at `locationInWindow`, at `timestamp` (base::Clock
    // uptime; now when absent).
    explicit Touch(gfx::Point locationInWindow, double timestamp = -1);

    Phase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    // How firmly the finger presses: 0 (resting) to 1 (the firmest press).
    double force() const { return force_; }

    // Where the touch is in `view`'s coordinates (window coordinates for nullptr).
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;
    gfx::Point locationInWindow() const { return location_; }
    gfx::Point previousLocationInWindow() const { return previousLocation_; }

    // The hit-tested view the touch began in, and its window.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // The recognisers the touch is delivered to, innermost view's first.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // --- For event producers -------------------------------------------------------
    // Moves the touch (phase Moved, or Stationary when it did not move); the
    // previous location keeps where it was.
    void moveTo(gfx::Point locationInWindow, double timestamp = -1);
    // Lifts the touch at its location (or at a last one).
    void end(double timestamp = -1);
    void end(gfx::Point locationInWindow, double timestamp = -1);
    // The system took the touch away (an alert, a call).
    void cancel(double timestamp = -1);
    // Presses harder or softer where the touch is (phase Moved: recognisers see
    // force changes as moves). Clamped to 0 … 1.
    void changeForce(double force, double timestamp = -1);
    void setPhase(Phase phase) { phase_ = phase; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

    // --- For the window ------------------------------------------------------------
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void setWindow(const std::shared_ptr<Window>& window) { window_ = window; }
    void setTapCount(int count) { tapCount_ = count; }
    void setGestureRecognizers(std::vector<std::weak_ptr<GestureRecognizer>> recognizers) {
        recognizers_ = std::move(recognizers);
    }
    void removeGestureRecognizer(const GestureRecognizer* recognizer);

  private:
    Phase phase_ = Phase::Began;
    gfx::Point location_;
    gfx::Point previousLocation_;
    double timestamp_ = 0;
    int tapCount_ = 1;
    double force_ = 0;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace ui
