/*
 * Keeps the app's root objects alive and gives them one place to report back to, by taking four
 * roles: application delegate, profile icon observer, favourites observer and notification
 * delegate. The strong references run downwards from here to the window, profile and controllers,
 * while callbacks from them hold the delegate weakly where they are stored. willFinishLaunching
 * fills the members, so the accessors return null before it, and the routing and test methods,
 * which use the tab bar unchecked, may be called only after it.
 */
#pragma once
// The app's delegate: builds the window, the profile and the tab bar with
// its tabs before launching finishes; shows the onboarding, the splash
// screen, the emergency-contact check and the diagnostics prompt one after
// the other; routes launch URLs, quick actions, continued activities and
// state restoration to a tab and a screen; and keeps the shop demo's
// favourites. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VLFavoriteDisplayTypesController.h"
#include "VLUserNotificationCenter.h"
#include "healthui/PVProfileIconObserver.h"
#include "ui/app/ApplicationDelegate.h"

namespace healthui {
// Forward declarations are enough because the header holds these types only through shared_ptr;
// the implementation includes the full definitions.
class PVNavigationController;
}
namespace ui {
class Window;
}
class VLContactConsolidationController;
class VLHealthDataViewController;
class VLProfile;
class VLSplashScreenViewController;
class VLTabBarController;
class VLTodayViewController;

// Must be owned by a shared_ptr before launching starts: the delegate hands out shared and weak
// references to itself while building the tabs, and shared_from_this throws std::bad_weak_ptr on
// an object without such an owner.
class VLAppDelegate : public ui::ApplicationDelegate,
                      public healthui::PVProfileIconObserver,
                      public VLFavoriteDisplayTypesControllerObserver,
                      public VLUserNotificationCenterDelegate,
                      public std::enable_shared_from_this<VLAppDelegate> {
  public:
    // Used both to look up the splash and to mark it after onboarding, so a user who finishes
    // onboarding counts as having seen this version.
    static constexpr int64_t VLSplashScreenVersion = 1;
    // Display types the shop demo shows as favourites, in this order.
    static const std::vector<int64_t>& storeDemoModeFavoriteIdentifiers();

    VLAppDelegate();
    ~VLAppDelegate() override;

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<VLTabBarController>& tabBarController() const {
        return tabBarController_;
    }
    const std::shared_ptr<VLTodayViewController>& todayViewController() const {
        return todayViewController_;
    }
    const std::shared_ptr<VLHealthDataViewController>& healthDataViewController() const {
        return healthDataViewController_;
    }
    const std::shared_ptr<healthui::PVNavigationController>& sourcesNavigationController() const {
        return sourcesNavigationController_;
    }
    // Null on a device without telephony, so callers must check it.
    const std::shared_ptr<healthui::PVNavigationController>& medicalIDNavigationController() const {
        return medicalIDNavigationController_;
    }
    const std::shared_ptr<healthui::PVNavigationController>& profileNavigationController() const {
        return profileNavigationController_;
    }
    // Set only while onboarding is in use: null when launching did not need it, and null again
    // after dismissBrevant.
    const std::shared_ptr<healthui::PVNavigationController>& brevantNavigationController() const {
        return brevantNavigationController_;
    }
    const std::shared_ptr<VLSplashScreenViewController>& splashViewController() const {
        return splashViewController_;
    }
    void setSplashViewController(std::shared_ptr<VLSplashScreenViewController> controller) {
        splashViewController_ = std::move(controller);
    }
    // True from launch until the contact check has completed, and false from then on.
    bool hasContactConsolidationController() const {
        return contactConsolidationController_ != nullptr;
    }

    // Closing steps of the start-up chain. Each records the splash version as seen and leads on to
    // the contact check, so closing those screens directly would break the chain.
    void dismissBrevant();
    void presentProfileViewController();
    void showSplashScreenIfNecessary();
    void dismissSplashScreen();
    void showContactConsolidationAlertIfNecessary();

    // Returns the tabs to their roots and selects a position (none when the
    // position has no tab).
    void restoreToBaseStateAndSelectTabAtIndex(size_t index);
    // Goes to the Today tab first and then lets the profile's activity manager open the activity's
    // screen.
    void restoreApplicationStateWithUserActivity(const std::shared_ptr<ui::UserActivity>& activity);

    // Does nothing outside the shop demo. Needs the profile, and may finish later, when the
    // favourites report that they are ready.
    void restoreStoreDemoModeFavoritesIfNeeded();
    void resetStoreDemoModeFavorites();

    // Performance tests.
    bool categoryViewScrollTest(int64_t displayCategory);
    // Each test returns true once it is scheduled. The screens are driven later on the main queue,
    // where failures are reported to the application.
    bool todayViewScrollTest();
    bool landscapeChartAnimationTest();
    const std::string& performanceTestName() const { return testName_; }
    int64_t performanceTestIterations() const { return testIterations_; }

    // ui::ApplicationDelegate:
    bool willFinishLaunching(ui::Application& application,
                             const ui::LaunchOptions& options) override;
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
    bool shouldSaveApplicationState(ui::Application& application,
                                    base::KeyedArchiver& coder) override;
    bool shouldRestoreApplicationState(ui::Application& application,
                                       base::KeyedUnarchiver& coder) override;
    // True only when the link was acted on: it named a sample type, or Medical ID on a device that
    // has that tab. False for other links and whenever onboarding is due.
    bool openURL(ui::Application& application,
                 const base::URL& url,
                 const ui::OpenURLOptions& options) override;
    void performActionForShortcutItem(ui::Application& application,
                                      const ui::ShortcutItem& item,
                                      std::function<void(bool handled)> completion) override;
    bool willContinueUserActivity(ui::Application& application,
                                  const std::string& activityType) override;
    bool continueUserActivity(ui::Application& application,
                              const std::shared_ptr<ui::UserActivity>& activity,
                              RestorationHandler restorationHandler) override;
    // Expects a dictionary with a string "testType"; "iterations" and "enabled" are optional.
    // False means that the test was skipped or its type is unknown.
    bool runTest(ui::Application& application,
                 const std::string& name,
                 const base::Value& options) override;

    // healthui::PVProfileIconObserver:
    void didTapProfileIcon() override;

    // VLFavoriteDisplayTypesControllerObserver:
    void favoriteDisplayTypesControllerReady(VLFavoriteDisplayTypesController& controller) override;

    // VLUserNotificationCenterDelegate:
    bool respondsToWillPresent() const override { return true; }
    void willPresentNotification(VLUserNotificationCenter& center,
                                 const VLNotification& notification,
                                 PresentationCompletion completion) override;
    bool respondsToDidReceiveResponse() const override { return true; }
    void didReceiveNotificationResponse(VLUserNotificationCenter& center,
                                        const VLNotificationResponse& response,
                                        std::function<void()> completion) override;

  private:
    // Needs window_ to be set, and creates every controller anew, replacing those held before.
    void buildUIWithProfile(const std::shared_ptr<VLProfile>& profile);
    void showDataCollectionPrompt();
    std::vector<healthui::PVDisplayTypePtr> storeDemoModeFavoriteDisplayTypes();
    // The orientation is the raw value of a ui::InterfaceOrientation. The body outlives the call,
    // so it should hold the delegate weakly, as the present callers do.
    void runTestBody(int64_t orientation, double delay, std::function<void()> body);

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLTabBarController> tabBarController_;
    std::shared_ptr<VLTodayViewController> todayViewController_;
    std::shared_ptr<VLHealthDataViewController> healthDataViewController_;
    std::shared_ptr<healthui::PVNavigationController> sourcesNavigationController_;
    std::shared_ptr<healthui::PVNavigationController> medicalIDNavigationController_;
    std::shared_ptr<healthui::PVNavigationController> profileNavigationController_;
    std::shared_ptr<healthui::PVNavigationController> brevantNavigationController_;
    // Its presence is the state of the contact check: reset once the check completes, which turns
    // further requests for the alert into no-ops.
    std::shared_ptr<VLContactConsolidationController> contactConsolidationController_;
    // Held only while the splash is up; dismissSplashScreen empties it before closing the screen.
    std::shared_ptr<VLSplashScreenViewController> splashViewController_;
    // Read when a delayed test body runs, not when it is scheduled, so tests must run one at a
    // time: a second runTest before then would change the name and count of the first.
    std::string testName_;
    int64_t testIterations_ = 0;
};
