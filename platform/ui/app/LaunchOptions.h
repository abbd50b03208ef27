#pragma once
// Why the app was launched (the launch options handed to the delegate's
// willFinishLaunching/didFinishLaunching) and how an incoming URL is opened
// (the options of ApplicationDelegate::openURL). Values filled by the host
// from --open-url, --shortcut, --activity and --background-launch.

#include <optional>
#include <string>

#include "base/URL.h"
#include "base/Value.h"
#include "ui/app/ShortcutItem.h"

namespace ui {

struct LaunchOptions {
    // The URL the app was asked to open; openURL follows after launch.
    std::optional<base::URL> url;
    std::optional<std::string> sourceApplication;
    // The quick action that launched the app; performActionForShortcutItem
    // follows after launch unless didFinishLaunching answers false.
    std::optional<ShortcutItem> shortcutItem;
    // The type of the user activity to continue; continueUserActivity follows.
    std::optional<std::string> userActivityType;
    // Launched without coming on screen: the state is Background throughout
    // the launch.
    bool launchedIntoBackground = false;
    // Launched into the background to perform a background fetch (which
    // follows the launch).
    bool launchedForBackgroundFetch = false;

    // No reason given: a plain launch from the home screen.
    bool empty() const {
        return !url && !sourceApplication && !shortcutItem && !userActivityType &&
               !launchedIntoBackground && !launchedForBackgroundFetch;
    }
};

struct OpenURLOptions {
    std::optional<std::string> sourceApplication;
    base::Value annotation;
    bool openInPlace = false;
};

}  // namespace ui
