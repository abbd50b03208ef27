/*
 * Reports a window as secure only if it is a SecureWindowClass whose isSecure() agrees.
 */
#include "ui/WindowSecurity.h"

#include "ui/Window.h"

namespace ui {

bool isSecureWindow(const Window& window) {
    const auto* secure = dynamic_cast<const SecureWindowClass*>(&window);
    return secure && secure->isSecure();
}

}  // namespace ui
