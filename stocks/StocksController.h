#pragma once
// The coordinator of the stocks app: decides when quotes, charts and news
// are fetched (two one-shot timers re-armed from their refreshes, and on
// becoming active, list changes, network changes and locale changes), which
// stock is selected and how the selection is stored and restored, how a list
// sync moves the selection, and what is saved on suspension. It also keeps
// the paired watch supplied (StocksControllerWatch.cpp). It reaches the
// list, chart and news only through listView(), chartView() and newsView(),
// which its subclass, the root controller, answers. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "stocks/NewsUpdaterDelegate.h"
#include "stocks/StockUpdateObserver.h"
#include "ui/controllers/ViewController.h"
#include "watch/SessionDelegate.h"

namespace base {
class ObserverToken;
class Reachability;
class Timer;
struct Notification;
}  // namespace base

namespace ui {
class Window;
}

class NewsViewInterface;
class Stock;
class StockChartView;
class StocksListViewInterface;

class StocksController : public ui::ViewController,
                         public StockUpdateObserver,
                         public NewsUpdaterDelegate,
                         public watch::SessionDelegate {
  public:
    static constexpr const char* kScrollPointKey = "scrollPoint";
    static constexpr const char* kDefaultChangedNotification = "StocksDefaultChangedVelloc";
    static constexpr const char* kWatchAppIdentifier = "com.quenvar.stocks.watchapp";
    static constexpr double kNewsRefreshInterval = 300;
    static constexpr double kReachabilityDeferral = 0.25;

    // The root controller singleton (StocksMainController).
    static std::shared_ptr<StocksController> sharedStocksController();
    // Tests run without probing the service host.
    static void setObservesHostReachability(bool observes);

    StocksController();
    ~StocksController() override;
    void didCreate() override;
    std::string className() const override { return "StocksController"; }

    // --- Lifecycle ---------------------------------------------------------------------
    virtual void run();
    virtual void suspend();
    virtual void resume();
    virtual void didBecomeActive();
    virtual void willResignActive();
    virtual void prepareForApplicationScreenshot() {}
    void resetLocale();
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }
    void handleContentSizeCategoryChange();

    // --- Selection ---------------------------------------------------------------------
    const std::shared_ptr<Stock>& selectedStock() const { return selectedStock_; }
    void setSelectedStock(const std::shared_ptr<Stock>& stock) { setSelectedStock(stock, true); }
    void setSelectedStockAndScrollToSelection(const std::shared_ptr<Stock>& stock);
    virtual void setSelectedStock(const std::shared_ptr<Stock>& stock, bool writeToDefaults);

    // --- Refreshing --------------------------------------------------------------------
    void updateStockData() { updateStockDataForAllStocks(false, nullptr); }
    virtual void updateStockDataForAllStocks(bool allStocks, std::function<void(bool)> completion);
    virtual bool shouldUpdateSelectedStockComprehensive() const { return true; }
    virtual void updateChartData();
    void updateNewsData() { updateNewsDataWithCompletion(nullptr); }
    void updateNewsDataWithCompletion(
        std::function<void(bool, const std::vector<StockNewsItem>&)> completion);
    void setNewsUpdatesPaused(bool paused);
    void startStockUpdateTimer();
    void stopStockUpdateTimer();
    void startNewsUpdateTimer();
    void stopNewsUpdateTimer();
    double minimumStockStreamInterval() const;
    bool isAnyStockStale() const;
    const std::shared_ptr<base::Timer>& stockUpdateTimer() const { return stockUpdateTimer_; }
    const std::shared_ptr<base::Timer>& newsUpdateTimer() const { return newsUpdateTimer_; }

    // --- Status and links --------------------------------------------------------------
    virtual bool isLoading() const;
    void updateLoadingStatus();
    bool isNetworkReachable() const;
    void viewFullQuoteForStock(const std::shared_ptr<Stock>& stock);

    virtual std::shared_ptr<StocksListViewInterface> listView() const { return nullptr; }
    virtual std::shared_ptr<StockChartView> chartView() const { return nullptr; }
    virtual std::shared_ptr<NewsViewInterface> newsView() const { return nullptr; }
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }

    // --- Notifications -----------------------------------------------------------------
    void stocksWillSync() { syncInProgress_ = true; }
    virtual void stocksListChanged(bool transientOnly = false);
    void reachabilityChanged(const base::Notification& notification);
    bool reachabilityCancelledLoads() const { return reachabilityCancelledLoads_; }
    // The status bar's network-activity indicator as the coordinator last set it.
    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }

    // StockUpdateObserver:
    void stockUpdateManager(StockUpdateManager& manager,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override;
    // NewsUpdaterDelegate:
    void newsUpdaterDidReceiveNewsItems(NewsUpdater& updater,
                                        const std::vector<StockNewsItem>& items) override;
    void newsUpdaterDidFailWithError(NewsUpdater& updater, const base::Error& error) override;

    // --- Watch link (StocksControllerWatch.cpp) ----------------------------------------
    void sendUpdatedComplicationSettingsToWatch();
    void updateSessionApplicationContextForStock(const std::shared_ptr<Stock>& stock,
                                                 const std::optional<base::Value>& dataSeries,
                                                 bool didSettingsChange);
    void sendStockListChangedNotificationToWatch();
    bool sendNextStockInfoUpdate() const { return sendNextStockInfoUpdate_; }
    bool queuedStockListChangeUpdate() const { return queuedStockListChangeUpdate_; }
    // The stock the complication shows: the watch's default symbol when listed,
    // else the selection; never a transient stock.
    std::shared_ptr<Stock> watchStock() const;

    // watch::SessionDelegate:
    void sessionActivationDidCompleteWithState(watch::Session& session,
                                               watch::ActivationState state,
                                               const std::optional<base::Error>& error) override;
    void sessionDidBecomeInactive(watch::Session& session) override;
    void sessionDidDeactivate(watch::Session& session) override;
    void sessionReachabilityDidChange(watch::Session& session) override;
    void sessionDidReceiveMessage(watch::Session& session,
                                  const base::Value::Dictionary& message) override;

  protected:
    void restoreSelectedStock();
    // The paired-watch step after the selection was written.
    void syncSelectionToWatch();

  private:
    void updateStockDataTimerFired();
    void updateNewsTimerFired();
    void reloadStockUpdateTimerIfNecessary();
    void applyReachability(bool reachable);
    std::shared_ptr<Stock> stockAtFirstFullyVisibleRow() const;

    bool syncInProgress_ = false;
    bool pauseNewsUpdates_ = false;
    bool reachabilityCancelledLoads_ = false;
    bool sendNextStockInfoUpdate_ = false;
    bool queuedStockListChangeUpdate_ = false;
    std::shared_ptr<base::Timer> stockUpdateTimer_;
    std::shared_ptr<base::Timer> newsUpdateTimer_;
    std::function<void()> deferredReachabilityChangeHandler_;
    std::shared_ptr<base::Timer> deferredReachabilityChangeTimer_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Stock> selectedStock_;
    // The selection is a transient stock and was not written; keeping it writes it.
    bool selectionWriteHeldBack_ = false;
    bool networkActivityIndicatorVisible_ = false;

    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
    std::shared_ptr<base::Reachability> reachability_;
    std::shared_ptr<base::ObserverToken> reachabilityToken_;
};
