#pragma once
// The weather app's application object, also its own delegate: it starts the
// app, owns the window and the root container, wires the weather library's
// shared objects to it and turns platform events (lifecycle, location
// authorisation, preference syncs, background fetch, quick actions, user
// activities, URLs, locale and accessibility changes) into calls on the
// container and the library. It keeps no city data of its own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XEContainerViewControllerDelegate.h"
#include "ui/app/Application.h"
#include "ui/app/ApplicationDelegate.h"
#include "weather/SynchronizedDefaultsDelegate.h"
#include "weather/WeatherLocationManager.h"

namespace base {
class ObserverToken;
}
namespace ui {
class Window;
}
class XEContainerViewController;

inline constexpr const char* XEShortcutItemTypeCurrentLocation =
    "com.quenvar.weather.shortcut.currentLocation";
inline constexpr const char* XEShortcutItemTypeShowCity = "com.quenvar.weather.shortcut.city";
inline constexpr const char* XEShortcutItemTypeAddCity = "com.quenvar.weather.shortcut.add";
inline constexpr const char* XEShortcutItemUserInfoURLKey = "url";
inline constexpr const char* XETrackingParameter = "quenvar_widget";

class Application : public ui::Application,
                    public ui::ApplicationDelegate,
                    public XEContainerViewControllerDelegate,
                    public weather::SynchronizedDefaultsDelegate,
                    public weather::WeatherLocationManagerDelegate {
  public:
    Application();
    ~Application() override;
    void didCreate();

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<XEContainerViewController>& containerViewController() const {
        return containerViewController_;
    }
    void setContainerViewController(std::shared_ptr<XEContainerViewController> c) {
        containerViewController_ = std::move(c);
    }

    void setLocationTrackingEnabled(bool enabled);
    void setupViewControllers();
    bool _handleOpenURL(const base::URL& url);
    bool _handleShortcutItem(const ui::ShortcutItem& item);
    void _updateShortcutItems();
    bool isTallDevice() const;
    bool showProgressIndicator() const { return true; }

    // The library's cross-process and in-process notifications.
    void weatherPrefsDidGetUpdated(const std::string& senderProcessName);
    void resetLocale();
    void significantTimeChange();
    void reduceMotionSettingChanged();
    void userTextSizeDidChange();
    // The system-wide "localCityChanged" notification.
    void localCityChanged();

    // The first authorisation callback of the process has come (process-wide).
    static bool authorizationSeen();
    static void resetProcessState();

    // --- Performance tests ---------------------------------------------------------
    // ui::Application: the runner's entry point. The named tests answer true;
    // "Condition-<code>" and "Condition-N<code>" force that condition on the
    // first page (by day / at night) and, like every other name, answer
    // what the base handler answers.
    bool runTest(const std::string& name, const base::Value& options) override;
    const std::string& testName() const { return testName_; }
    int32_t testIterationCount() const { return testIterationCount_; }
    // Pages back and forth, one page a step.
    void rvtTest_toggleCity();
    // Between the card list and the first page.
    void rvtTest_flipWidget();
    // The card list in live mode, scrolled down and up.
    void rvtTest_liveIcons();
    // Into the card list and back.
    void rvtTest_openMultiCityView();
    void rvtTest_openLiveMultiCityView();

    // ui::Responder: the end of every chain (the delegate is this object).
    std::shared_ptr<ui::Responder> nextResponder() const override { return nullptr; }

    // ui::ApplicationDelegate:
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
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
    void didBecomeActive(ui::Application& application) override;
    void willResignActive(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    void willTerminate(ui::Application& application) override;
    void performFetch(ui::Application& application,
                      std::function<void(ui::BackgroundFetchResult result)> completion) override;

    // XEContainerViewControllerDelegate:
    void containerViewControllerRebuildViewControllerHierarchyForTraitCollection(
        XEContainerViewController& container,
        const ui::TraitCollection& traitCollection) override;

    // weather::SynchronizedDefaultsDelegate:
    void userDefaultsDidChange(const base::Value& value) override;
    void ubiquitousDefaultsDidChange() override;
    void defaultSelectedCityDidGetUpdated() override;

    // weather::WeatherLocationManagerDelegate:
    void locationManagerDidUpdateLocations(
        const std::vector<weather::GeoLocation>& locations) override;
    void locationManagerDidChangeAuthorizationStatus(
        weather::LocationAuthorizationStatus status) override;

  private:
    std::shared_ptr<Application> self();
    bool localWeatherAvailable() const;
    void runConditionTest(const std::string& name);
    // Started; the card list from the first city, whose arrival finishes the
    // test (live: ends the live card mode) and shows the first page again.
    void openCardListAndBack(bool live);

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<XEContainerViewController> containerViewController_;
    std::string testName_;
    int32_t testIterationCount_ = 0;
    std::vector<std::shared_ptr<base::ObserverToken>> tokens_;
};
