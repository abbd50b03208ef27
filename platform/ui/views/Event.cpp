/*
 * Builds touch and press events, giving each a timestamp, and filters an event's touches by view,
 * window or gesture recognizer. The filters return new sets and leave the event unchanged.
 */
#include "ui/views/Event.h"

#include <algorithm>

#include "base/Clock.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

Event Event::touches(TouchSet touches, double timestamp) {
    Event e;
    e.type_ = Type::Touches;
    // A negative timestamp means none was given: touches at 3.0 and 3.2 give 3.2, and an empty set
    // takes the clock's uptime.
    if (timestamp < 0) {
        timestamp = 0;
        for (const auto& t : touches)
            timestamp = std::max(timestamp, t->timestamp());
        if (touches.empty())
            timestamp = base::Clock::current().uptime();
    }
    e.timestamp_ = timestamp;
    e.touches_ = std::move(touches);
    return e;
}

Event Event::presses(std::vector<Press> presses, double timestamp) {
    Event e;
    e.type_ = Type::Presses;
    e.timestamp_ = timestamp >= 0 ? timestamp : base::Clock::current().uptime();
    e.presses_ = std::move(presses);
    return e;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet result;
    for (const auto& t : touches_) {
        // Compares identity, so a touch belonging to a subview is not included.
        if (t->view().get() == view)
            result.push_back(t);
    }
    return result;
}

TouchSet Event::touchesForWindow(const Window* window) const {
    TouchSet result;
    for (const auto& t : touches_) {
        if (t->window().get() == window)
            result.push_back(t);
    }
    return result;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet result;
    for (const auto& t : touches_) {
        // The recognizer's own list decides, whatever view the touch is in; `recognizer` must not
        // be null when there are touches.
        const auto& mine = recognizer->touches();
        if (std::find(mine.begin(), mine.end(), t) != mine.end())
            result.push_back(t);
    }
    return result;
}

}  // namespace ui
