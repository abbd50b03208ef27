#pragma once
// The link between the platform's keyboard input and a key grid while the
// screen reader runs: the grid that last entered a window becomes the
// receiver of typed text and delete requests. No instances.

#include <memory>

namespace ui {
class Responder;
}

class KeyboardImplementation {
  public:
    KeyboardImplementation() = delete;

    // With the screen reader running, `delegate` becomes the receiver of the
    // hardware keyboard's input; otherwise nothing changes (an earlier
    // receiver stays).
    static void setDelegate(const std::shared_ptr<ui::Responder>& delegate);
};
