#pragma once
// The application delegate of the calculator: it makes the secure window
// and the root controller at launch, copies the result for the quick action,
// enters a launch URL's number, and on entering the background saves the
// model and publishes the quick action with the value shown. A responder
// (the application's last), with no state of its own beyond the two.

#include <functional>
#include <memory>

#include "CalculatorController.h"
#include "CalculatorWindow.h"
#include "ui/app/ApplicationDelegate.h"
#include "ui/views/Responder.h"

class AppDelegate : public ui::Responder, public ui::ApplicationDelegate {
  public:
    AppDelegate() = default;

    const std::shared_ptr<CalculatorWindow>& window() const { return window_; }
    const std::shared_ptr<CalculatorController>& controller() const { return controller_; }

    // ui::ApplicationDelegate:
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
    // Reports whether the item was the copy action and the result was copied.
    void performActionForShortcutItem(ui::Application& application,
                                      const ui::ShortcutItem& item,
                                      std::function<void(bool handled)> completion) override;
    bool openURL(ui::Application& application,
                 const base::URL& url,
                 const ui::OpenURLOptions& options) override;
    void didEnterBackground(ui::Application& application) override;

  private:
    std::shared_ptr<CalculatorWindow> window_;
    std::shared_ptr<CalculatorController> controller_;
};
