/*
 * Builds the window and its root controller at launch, then routes system events to that
 * controller. The controller pointer is empty until launch has built it, so the other entry points
 * test it before use.
 */
#include "AppDelegate.h"

#include "CalculatorConstants.h"
#include "FormattedPasteboardValue.h"
#include "base/Make.h"
#include "ui/views/Screen.h"

bool AppDelegate::didFinishLaunching(ui::Application&, const ui::LaunchOptions&) {
    window_ = base::make<CalculatorWindow>();
    window_->setFrame(ui::Screen::main()->bounds());
    window_->setBackgroundColor(gfx::Color::black());
    controller_ = base::make<CalculatorController>();
    window_->setRootViewController(controller_);
    window_->makeKeyAndVisible();
    return true;
}

void AppDelegate::performActionForShortcutItem(ui::Application&,
                                               const ui::ShortcutItem& item,
                                               std::function<void(bool handled)> completion) {
    // This stays false for another item type or a missing controller; the completion, if one was
    // given, is called with it either way.
    bool handled = false;
    if (item.type() == kCopyResultShortcutItemType && controller_) {
        controller_->displayViewCopy(*controller_->displayController());
        handled = true;
    }
    if (completion)
        completion(handled);
}

bool AppDelegate::openURL(ui::Application&, const base::URL& url, const ui::OpenURLOptions&) {
    // A URL without a host is refused. One whose host is not a number still returns true but
    // leaves the model unchanged.
    auto host = url.host();
    if (!host)
        return false;
    if (!controller_)
        return true;
    // The same rule as a paste: only a number is entered.
    if (auto value = formattedPasteboardValue(host))
        controller_->model().setDisplayValueFromPasteboard(*value);
    return true;
}

void AppDelegate::didEnterBackground(ui::Application&) {
    if (controller_)
        controller_->savePrefs();
    if (controller_)
        controller_->updateShortcutItem();
}
