#pragma once
// The window layer's secure-window query: whether a window's class declares
// its windows secure (content that may show where ordinary app windows may
// not, and that other processes' captures leave out). A window class opts in
// by also deriving from SecureWindowClass; every other window is not secure.
// A query only: nothing here hides or moves a window.

namespace ui {

class Window;

class SecureWindowClass {
  public:
    virtual ~SecureWindowClass() = default;
    // The class-level answer; the same for every window of the class.
    virtual bool isSecure() const = 0;
};

// What the window's class answers; false when it does not say.
bool isSecureWindow(const Window& window);

}  // namespace ui
