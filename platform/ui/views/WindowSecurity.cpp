/*
 * The cross-cast gives null for a window class that never opted in.
 */
#include "ui/views/WindowSecurity.h"

#include "ui/views/Window.h"

namespace ui {

bool isSecureWindow(const Window& window) {
    const auto* secure = dynamic_cast<const SecureWindowClass*>(&window);
    return secure && secure->isSecure();
}

}  // namespace ui
