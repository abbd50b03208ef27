#pragma once
// The recorder's alert helpers: an alert with one OK button, and showing an
// alert from the key window's root controller.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class AlertController;
}

std::shared_ptr<ui::AlertController> mq_OKAlertControllerWithTitle(const std::string& title,
                                                                   const std::string& message,
                                                                   std::function<void()> handler);
// Presents the alert, animated, from the root view controller of the key window.
void mq_showInMainWindow(const std::shared_ptr<ui::AlertController>& alert);
