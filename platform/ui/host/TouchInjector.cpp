/*
 * Turns finger positions into Touch objects and sends them, and key presses, to the application as
 * events. A sequence runs from begin through any number of move and press calls to end or cancel;
 * touches_ and window_ hold its state, and an empty touches_ means no finger is down. Each step
 * updates the touches with one clock reading and then calls send. Key presses go their own way
 * through sendPress and don't touch that state.
 */
#include "ui/host/TouchInjector.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Logger.h"
#include "ui/app/Application.h"
#include "ui/views/Event.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace ui::host {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "Host");
    return log;
}

}  // namespace

TouchInjector::TouchInjector(std::shared_ptr<Application> application,
                             std::shared_ptr<Screen> screen)
    : application_(std::move(application)), screen_(std::move(screen)) {}

// Clamps in screen coordinates first and then subtracts the window's origin; window_ must be set
// by then. On a screen 390 wide, x = 400 becomes the largest value below 390, because maxX itself
// is already past the edge.
gfx::Point TouchInjector::toWindow(gfx::Point p) const {
    gfx::Rect bounds = screen_->bounds();
    // Fingers that slide off the edge stay on its last row of points.
    p.x = std::clamp(p.x, bounds.minX(), std::nextafter(bounds.maxX(), bounds.minX()));
    p.y = std::clamp(p.y, bounds.minY(), std::nextafter(bounds.maxY(), bounds.minY()));
    if (window_) {
        gfx::Point origin = window_->frame().origin;
        p.x -= origin.x;
        p.y -= origin.y;
    }
    return p;
}

bool TouchInjector::begin(const std::vector<gfx::Point>& points) {
    if (!touches_.empty() || points.empty())
        return false;
    gfx::Rect bounds = screen_->bounds();
    // All points are checked before any touch is made, so a refused begin leaves no state behind.
    for (gfx::Point p : points) {
        if (!bounds.contains(p)) {
            logger().notice("a touch at " + std::to_string(p.x) + ", " + std::to_string(p.y) +
                            " is outside the screen; ignored");
            return false;
        }
    }
    // The first finger picks the window for all of them, even when another finger lies over a
    // different window.
    window_ = Window::windowForTouchAt(points.front(), screen_.get());
    if (!window_) {
        logger().notice("no window takes touches there; ignored");
        return false;
    }
    double now = base::Clock::current().uptime();
    for (gfx::Point p : points) {
        auto touch = std::make_shared<Touch>(toWindow(p), now);
        touch->setWindow(window_);
        touches_.push_back(std::move(touch));
    }
    send();
    return true;
}

void TouchInjector::move(const std::vector<gfx::Point>& points) {
    if (touches_.empty())
        return;
    double now = base::Clock::current().uptime();
    // Points match fingers by index. Surplus points are ignored, and fingers without a point stay
    // where they are.
    for (size_t i = 0; i < touches_.size() && i < points.size(); ++i) {
        touches_[i]->moveTo(toWindow(points[i]), now);
    }
    send();
}

void TouchInjector::press(double force) {
    if (touches_.empty())
        return;
    double now = base::Clock::current().uptime();
    for (auto& touch : touches_)
        touch->changeForce(force, now);
    send();
}

void TouchInjector::end() {
    if (touches_.empty())
        return;
    double now = base::Clock::current().uptime();
    for (auto& touch : touches_)
        touch->end(now);
    // Must come before the clear, since send reads touches_. Emptying the list afterwards lets the
    // next begin succeed.
    send();
    touches_.clear();
    window_ = nullptr;
}

void TouchInjector::cancel() {
    if (touches_.empty())
        return;
    double now = base::Clock::current().uptime();
    for (auto& touch : touches_)
        touch->cancel(now);
    send();
    touches_.clear();
    window_ = nullptr;
}

void TouchInjector::send() {
    // Sends the whole set of touches, including those that didn't change in this step.
    application_->sendEvent(Event::touches(touches_));
}

void TouchInjector::sendPress(const Key& key, Press::Phase phase) {
    Press press;
    press.phase = phase;
    press.key = key;
    press.timestamp = base::Clock::current().uptime();
    application_->sendEvent(Event::presses({press}, press.timestamp));
}

// The two phases read the clock separately, so each has its own timestamp.
void TouchInjector::sendKey(const Key& key) {
    sendPress(key, Press::Phase::Began);
    sendPress(key, Press::Phase::Ended);
}

}  // namespace ui::host
