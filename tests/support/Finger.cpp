/*
 * Keeps one touch object for the whole gesture and sends it to the window after each change, so
 * constructing a finger already delivers the first touch. Each later action advances the clock,
 * changes the touch, then sends it.
 */
#include "Finger.h"

#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace testing_support {

Finger::Finger(ui::Window& window, gfx::Point start) : window_(window) {
    touch_ = std::make_shared<ui::Touch>(start);
    send();
}

Finger::Finger(ui::Window& window, base::ManualClock& clock, gfx::Point start)
    : window_(window), clock_(&clock) {
    touch_ = std::make_shared<ui::Touch>(start);
    send();
}

void Finger::moveTo(gfx::Point p, double dt) {
    step(dt);
    touch_->moveTo(p);
    send();
}

void Finger::press(double force, double dt) {
    step(dt);
    touch_->changeForce(force);
    send();
}

void Finger::moveBy(double dx, double dy, int steps, double dt) {
    gfx::Point from = touch_->locationInWindow();
    // Targets are measured from the starting point, so 30 across in 3 steps goes to 10, 20 and 30
    // without rounding errors adding up.
    for (int i = 1; i <= steps; ++i)
        moveTo({from.x + dx * i / steps, from.y + dy * i / steps}, dt);
}

void Finger::lift(double dt) {
    step(dt);
    touch_->end();
    send();
}

void Finger::step(double dt) {
    if (clock_)
        clock_->advance(dt);
}

void Finger::send() {
    window_.sendEvent(ui::Event::touches({touch_}));
}

void tap(ui::Window& window, base::ManualClock& clock, gfx::Point p, double hold) {
    Finger finger(window, clock, p);
    finger.lift(hold);
}

}  // namespace testing_support
