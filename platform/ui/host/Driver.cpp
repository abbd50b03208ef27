/*
 * Walks all windows and runs pending layout on those that belong to the given screen.
 */
#include "ui/host/Driver.h"

#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace ui::host {

void layoutWindows(const std::shared_ptr<Screen>& screen) {
    for (const auto& window : Window::windows()) {
        if (window->screen() == screen)
            window->layoutIfNeeded();
    }
}

}  // namespace ui::host
