#pragma once
// What an app tells the application object and hears from it: launch,
// incoming URLs, quick actions, continued user activities, the changes of
// application state, background fetch, state preservation and restoration,
// supported orientations and the performance-test runner's requests. Every
// operation is optional; the defaults do nothing or answer as the comment
// says. Called on the main thread. An abstract class, not a responder; a
// delegate that also derives from Responder becomes the application's next
// responder.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "base/URL.h"
#include "base/Value.h"
#include "ui/app/Application.h"
#include "ui/app/LaunchOptions.h"
#include "ui/app/ShortcutItem.h"

namespace ui {

class Responder;
class UserActivity;
class Window;

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;

    // Hands the continued activity to objects that restore their part of it
    // (responders that are UserActivityRestoring).
    using RestorationHandler =
        std::function<void(const std::vector<std::shared_ptr<Responder>>& restorableObjects)>;

    // --- Launch ------------------------------------------------------------------------
    // Before state restoration; false stops the URL, quick action or activity
    // of the options from being delivered. Default true.
    virtual bool willFinishLaunching(Application& application, const LaunchOptions& options) {
        (void)application;
        (void)options;
        return true;
    }
    // After state restoration; false as above. Default true.
    virtual bool didFinishLaunching(Application& application, const LaunchOptions& options) {
        (void)application;
        (void)options;
        return true;
    }

    // --- Requests from outside -----------------------------------------------------------
    // Whether the app handled the URL. Default false.
    virtual bool openURL(Application& application,
                         const base::URL& url,
                         const OpenURLOptions& options) {
        (void)application;
        (void)url;
        (void)options;
        return false;
    }
    // The completion must be called once with whether the action was handled.
    // Default: not handled.
    virtual void performActionForShortcutItem(Application& application,
                                              const ShortcutItem& item,
                                              std::function<void(bool handled)> completion) {
        (void)application;
        (void)item;
        completion(false);
    }
    // Before the activity arrives: true when the app shows its own progress.
    virtual bool willContinueUserActivity(Application& application,
                                          const std::string& activityType) {
        (void)application;
        (void)activityType;
        return false;
    }
    // Whether the app continued the activity. Default false.
    virtual bool continueUserActivity(Application& application,
                                      const std::shared_ptr<UserActivity>& activity,
                                      RestorationHandler restorationHandler) {
        (void)application;
        (void)activity;
        (void)restorationHandler;
        return false;
    }

    // --- Application state ---------------------------------------------------------------
    virtual void didBecomeActive(Application& application) { (void)application; }
    virtual void willResignActive(Application& application) { (void)application; }
    virtual void didEnterBackground(Application& application) { (void)application; }
    virtual void willEnterForeground(Application& application) { (void)application; }
    virtual void willTerminate(Application& application) { (void)application; }

    // --- Background fetch ----------------------------------------------------------------
    // The completion must be called once, within Application::BackgroundFetchAllowance.
    // Default: no data.
    virtual void performFetch(Application& application,
                              std::function<void(BackgroundFetchResult result)> completion) {
        (void)application;
        completion(BackgroundFetchResult::NoData);
    }

    // --- State preservation and restoration ----------------------------------------------
    // Defaults false: an app opts in.
    virtual bool shouldSaveApplicationState(Application& application, base::KeyedArchiver& coder) {
        (void)application;
        (void)coder;
        return false;
    }
    virtual bool shouldRestoreApplicationState(Application& application,
                                               base::KeyedUnarchiver& coder) {
        (void)application;
        (void)coder;
        return false;
    }
    // The app's own top-level state, written before the restorable objects'.
    virtual void willEncodeRestorableState(Application& application, base::KeyedArchiver& coder) {
        (void)application;
        (void)coder;
    }
    // Read after the restorable objects decoded theirs.
    virtual void didDecodeRestorableState(Application& application, base::KeyedUnarchiver& coder) {
        (void)application;
        (void)coder;
    }

    // --- Interface -----------------------------------------------------------------------
    // Absent: the platform's default for the device.
    virtual std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(
        Application& application,
        const Window* window) {
        (void)application;
        (void)window;
        return std::nullopt;
    }

    // --- Performance tests ---------------------------------------------------------------
    // Starts the named test; true when it started. The app reports through
    // Application::startedTest / finishedTest / failedTest. Default false.
    virtual bool runTest(Application& application,
                         const std::string& name,
                         const base::Value& options) {
        (void)application;
        (void)name;
        (void)options;
        return false;
    }
};

}  // namespace ui
