#pragma once
// Helpers for the input tests: fingers driven through a window with their
// timestamps on the manual clock, and a log of a recogniser's actions.

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "gfx/Geometry.h"
#include "ui/Event.h"
#include "ui/GestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace input_test {

// Several fingers that touch down together and move and lift as one event
// each; every step first advances the manual clock by `dt` seconds (the
// timers due on the way fire).
class Hand {
  public:
    Hand(ui::Window& window, base::ManualClock& clock, std::vector<gfx::Point> points)
        : window_(window), clock_(clock) {
        for (gfx::Point p : points)
            touches_.push_back(std::make_shared<ui::Touch>(p));
        send();
    }
    // Moves finger i to points[i]; a finger whose point is unchanged is stationary.
    void moveTo(std::vector<gfx::Point> points, double dt = 0.01) {
        clock_.advance(dt);
        for (size_t i = 0; i < touches_.size() && i < points.size(); ++i)
            touches_[i]->moveTo(points[i]);
        send();
    }
    // Adds a finger (a new touch beside the others, which stay still).
    void add(gfx::Point p, double dt = 0.01) {
        clock_.advance(dt);
        for (auto& t : touches_)
            t->moveTo(t->locationInWindow());
        touches_.push_back(std::make_shared<ui::Touch>(p));
        send();
    }
    void lift(double dt = 0.01) {
        clock_.advance(dt);
        for (auto& t : touches_)
            t->end();
        send();
        touches_.clear();
    }
    // Lifts finger i only; the others stay down.
    void liftOne(size_t i, double dt = 0.01) {
        clock_.advance(dt);
        for (size_t j = 0; j < touches_.size(); ++j) {
            if (j == i) {
                touches_[j]->end();
            } else {
                touches_[j]->moveTo(touches_[j]->locationInWindow());
            }
        }
        send();
        touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::vector<std::shared_ptr<ui::Touch>>& touches() const { return touches_; }

  private:
    void send() { window_.sendEvent(ui::Event::touches(touches_)); }

    ui::Window& window_;
    base::ManualClock& clock_;
    std::vector<std::shared_ptr<ui::Touch>> touches_;
};

// One finger that goes down at `p`, lifts after `hold` seconds, then the clock
// moves on by `after` seconds.
inline void tap(ui::Window& window,
                base::ManualClock& clock,
                gfx::Point p,
                double hold = 0.05,
                double after = 0) {
    Hand h(window, clock, {p});
    h.lift(hold);
    if (after > 0)
        clock.advance(after);
}

// Records a recogniser's actions as state names ("began", "changed", "ended", …).
inline std::shared_ptr<std::vector<std::string>> logStates(ui::GestureRecognizer& recognizer) {
    auto log = std::make_shared<std::vector<std::string>>();
    recognizer.addTarget([log](ui::GestureRecognizer& r) {
        log->push_back(ui::GestureRecognizer::stateName(r.state()));
    });
    return log;
}

}  // namespace input_test
