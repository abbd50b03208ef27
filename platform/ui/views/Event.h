#pragma once
// One input event: the touches down at a moment (each with its own phase) or
// the key presses that changed, with the event's timestamp on the base::Clock
// uptime axis. A value that shares its Touch objects; windows deliver it with
// sendEvent and responders receive it beside the touches that concern them.

#include <memory>
#include <vector>

#include "ui/views/Press.h"
#include "ui/views/Responder.h"
#include "ui/views/Touch.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

class Event {
  public:
    enum class Type { Touches, Presses };

    // A touch event: every touch currently down (or just lifted), each carrying
    // its phase; the timestamp defaults to the latest touch's.
    static Event touches(TouchSet touches, double timestamp = -1);
    static Event presses(std::vector<Press> presses, double timestamp = -1);

    Type type() const { return type_; }
    double timestamp() const { return timestamp_; }

    const TouchSet& allTouches() const { return touches_; }
    // The touches bound to `view` (touches that began in it).
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForWindow(const Window* window) const;
    // The touches delivered to a recogniser.
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

    const std::vector<Press>& allPresses() const { return presses_; }

  private:
    Type type_ = Type::Touches;
    double timestamp_ = 0;
    TouchSet touches_;
    std::vector<Press> presses_;
};

}  // namespace ui
