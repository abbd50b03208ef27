// The window's root view controller. A placeholder that only keeps the
// controller until the view-controller layer installs its view here.

#include "ui/Window.h"

namespace ui {

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    rootViewController_ = std::move(controller);
}

}  // namespace ui
