#pragma once
// The stocks app's application object, its own delegate: builds the window
// with the coordinator as root, forwards the lifecycle to it, opens launch
// URLs (a stock not in the list is added as a transient stock and offered),
// handles the search quick action and hand-offs, and answers background
// fetch within 10 seconds by fanning out to the coordinator's updaters.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/app/Application.h"
#include "ui/app/ApplicationDelegate.h"

namespace base {
class ObserverToken;
class Timer;
}  // namespace base

class Stock;
class StockFetcher;
class StocksController;

class Application : public ui::Application, public ui::ApplicationDelegate {
  public:
    static constexpr const char* kSearchShortcutType = "com.quenvar.stocks.search";
    static constexpr const char* kComplicationSettingsNotification =
        "com.quenvar.stocks.spanlowprefs";
    static constexpr double kBackgroundFetchTimeout = 10;
    // Launch tasks reported by the front side while a timed launch runs.
    enum LaunchTask : int32_t { LaunchTaskStatistics = 1, LaunchTaskNews = 2, LaunchTaskChart = 4 };

    Application();
    ~Application() override;
    void didCreate();

    const std::shared_ptr<StocksController>& controller() const { return controller_; }
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<StockFetcher>& stockFetcher() const { return stockFetcher_; }
    bool isBackgroundFetchRunning() const { return backgroundFetchCompletion_ != nullptr; }

    void resetLocale();
    void stocksComplicationDefaultDidChange();
    void selectAndDisplayStock(const std::shared_ptr<Stock>& stock);
    void presentAddTransientStockDialog(const std::shared_ptr<Stock>& stock);
    void backgroundFetchTimedOut();
    bool isLocaleEnglish();
    static void finishedExtendedLaunchTask(int32_t task);
    static uint64_t launchTaskMask();
    static void resetLaunchTasks();
    std::string nameOfDefaultImageToUpdateAtSuspension() const { return "Default"; }

    // ui::Application:
    bool shouldRecordExtendedLaunchTime() const override { return launchedToTest(); }
    std::optional<std::string> extendedLaunchTestName() const override;

    // ui::ApplicationDelegate:
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
    void willTerminate(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    void willResignActive(ui::Application& application) override;
    void didBecomeActive(ui::Application& application) override;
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
    void performFetch(ui::Application& application,
                      std::function<void(ui::BackgroundFetchResult result)> completion) override;

  private:
    bool isLocaleValid_ = false;
    bool localeEnglish_ = false;
    std::shared_ptr<StocksController> controller_;
    std::shared_ptr<ui::Window> window_;
    std::function<void(ui::BackgroundFetchResult)> backgroundFetchCompletion_;
    std::shared_ptr<base::Timer> backgroundFetchTimer_;
    std::shared_ptr<StockFetcher> stockFetcher_;
    std::shared_ptr<base::ObserverToken> localeObserver_;
    std::shared_ptr<base::ObserverToken> complicationObserver_;
};
