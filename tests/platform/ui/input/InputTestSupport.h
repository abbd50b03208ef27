#pragma once
// Helpers for the input tests: fingers driven through a window with their
// timestamps on the manual clock, and a log of a recogniser's actions.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "gfx/Geometry.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/views/Event.h"
#include "ui/views/Press.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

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

// A key as the host's keyboard makes it.
inline ui::Key key(ui::KeyboardHIDUsage code,
                   std::string characters,
                   ui::KeyModifierFlags modifiers = ui::KeyModifierNone) {
    ui::Key k;
    k.keyCode = code;
    k.characters = characters;
    k.charactersIgnoringModifiers = std::move(characters);
    k.modifierFlags = modifiers;
    return k;
}
inline ui::Key returnKey() {
    return key(ui::KeyboardHIDUsage::ReturnOrEnter, "\r");
}
inline ui::Key backspaceKey() {
    return key(ui::KeyboardHIDUsage::DeleteOrBackspace, "\b");
}
inline ui::Key leftKey(ui::KeyModifierFlags modifiers = ui::KeyModifierNone) {
    return key(ui::KeyboardHIDUsage::LeftArrow, ui::KeyInputLeftArrow, modifiers);
}
inline ui::Key rightKey(ui::KeyModifierFlags modifiers = ui::KeyModifierNone) {
    return key(ui::KeyboardHIDUsage::RightArrow, ui::KeyInputRightArrow, modifiers);
}
inline ui::Key commandKey(const std::string& letter) {
    return key(ui::KeyboardHIDUsage::Unknown, letter, ui::KeyModifierCommand);
}

// Presses and releases a key on the window (to its first responder).
inline void press(ui::Window& window, const ui::Key& key) {
    ui::Press p;
    p.key = key;
    p.phase = ui::Press::Phase::Began;
    window.sendEvent(ui::Event::presses({p}));
    p.phase = ui::Press::Phase::Ended;
    window.sendEvent(ui::Event::presses({p}));
}

// Types a text one key per code point, as the host's `type` does.
inline void type(ui::Window& window, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        press(window, key(ui::KeyboardHIDUsage::Unknown, std::string(text.substr(i, n))));
        i += n;
    }
}

}  // namespace input_test
