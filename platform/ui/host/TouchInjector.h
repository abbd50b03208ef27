#pragma once
// Makes touch and press events the way a finger and a keyboard would and
// hands them to the application (Application::sendEvent): one sequence of
// touches at a time, each bound to the window under its first point, with
// timestamps from base::Clock. A sequence whose first point lies outside the
// screen, or under no window, is ignored whole; moves are kept on the screen.

#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/views/Press.h"

namespace ui {
class Application;
class Screen;
class Touch;
class Window;
}  // namespace ui

namespace ui::host {

class TouchInjector {
  public:
    TouchInjector(std::shared_ptr<Application> application, std::shared_ptr<Screen> screen);

    // Puts fingers down at screen points; false (nothing sent) when one is
    // outside the screen or a sequence is already down.
    bool begin(const std::vector<gfx::Point>& points);
    // Moves the fingers (as many points as fingers).
    void move(const std::vector<gfx::Point>& points);
    // Presses every finger down with `force` (0 … 1) where it is.
    void press(double force);
    // Lifts every finger.
    void end();
    void cancel();
    bool isDown() const { return !touches_.empty(); }

    // A key pressed and released.
    void sendKey(const Key& key);
    void sendPress(const Key& key, Press::Phase phase);

  private:
    gfx::Point toWindow(gfx::Point screenPoint) const;
    void send();

    std::shared_ptr<Application> application_;
    std::shared_ptr<Screen> screen_;
    std::shared_ptr<Window> window_;
    std::vector<std::shared_ptr<Touch>> touches_;
};

}  // namespace ui::host
