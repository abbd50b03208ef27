// The window's root view controller: its view fills the window, below any
// presentations, and it decides the status bar.

#include "ui/controllers/ViewController.h"
#include "ui/views/Window.h"

namespace ui {

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_)
        return;
    auto old = std::move(rootViewController_);
    rootViewController_ = controller;
    ViewController::windowRootViewControllerDidChange(*this, old, controller);
}

}  // namespace ui
