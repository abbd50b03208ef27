/*
 * Keeps the stocks screen's data fresh by tying timers, notifications and network changes to
 * fetches, and keeps one selected stock in step with the stored preferences and the watch. run()
 * subscribes to the notifications and restores the selection, and didBecomeActive() starts the
 * refresh cycle. In that cycle a finished refresh arms a one-shot timer, whose firing starts the
 * next refresh. List changes pass through stocksListChanged(), which picks a selection that is
 * still listed and then refreshes stale quotes. Reachability changes are held for a moment before
 * they fail running loads or restart them.
 */
#include "StocksController.h"

#include <algorithm>
#include <cmath>

#include "NewsViewInterface.h"
#include "StocksListViewInterface.h"
#include "StocksMainController.h"
#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "base/Notification.h"
#include "base/NotificationCenter.h"
#include "base/Reachability.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "stocks/ChartData.h"
#include "stocks/ChartUpdater.h"
#include "stocks/NetPreferences.h"
#include "stocks/NewsUpdater.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "ui/app/Application.h"
#include "watch/Session.h"

namespace {
// Process-wide and read once per run() call, so a change made after run() neither adds nor removes
// an observer.
bool observesHostReachability = true;
// The platform's text-size change, as the app observes it.
constexpr const char* kContentSizeCategoryDidChangeNotification =
    "ContentSizeCategoryDidChangeNotification";
}  // namespace

std::shared_ptr<StocksController> StocksController::sharedStocksController() {
    return StocksMainController::sharedStocksController();
}

void StocksController::setObservesHostReachability(bool observes) {
    observesHostReachability = observes;
}

StocksController::StocksController() = default;

StocksController::~StocksController() {
    // Any of the three may be null. Those still scheduled are invalidated here so that none stays
    // pending for a controller that is gone.
    for (auto* timer : {&stockUpdateTimer_, &newsUpdateTimer_, &deferredReachabilityChangeTimer_}) {
        if (*timer)
            (*timer)->invalidate();
    }
}

void StocksController::didCreate() {
    ui::ViewController::didCreate();
    if (watch::Session::isSupported()) {
        StocksLogForCategory(9).debug("Activating defaultSession.");
        auto session = watch::Session::defaultSession();
        // The delegate is set before activate(), so the activation result has a receiver. The
        // session gets a weak pointer and therefore does not keep the controller alive.
        session->setDelegate(std::weak_ptr<watch::SessionDelegate>(base::sharedFrom(this)));
        session->activate();
    }
}

// --- Lifecycle -------------------------------------------------------------------------

void StocksController::run() {
    auto& net = NetPreferences::sharedPreferences();
    // The network counts as reachable until an observer reports otherwise. With observation
    // switched off, or with no service URL, this method registers no observer and the value set
    // here stands.
    net.setNetworkReachable(true);
    if (observesHostReachability) {
        if (auto url = net.serviceBaseURL())
            reachability_ = base::Reachability::forURL(*url);
        if (reachability_) {
            // The plain bool is wrapped in a notification because reachabilityChanged() reads the
            // state from userInfo under kReachableKey.
            reachabilityToken_ = reachability_->addObserver(
                nullptr, base::weakBlock(this, [](const auto& self, bool reachable) {
                    base::Notification notification;
                    notification.name = base::Reachability::kReachabilityChangedNotification;
                    notification.userInfo[base::Reachability::kReachableKey] = reachable;
                    self->reachabilityChanged(notification);
                }));
        }
    }
    // The view is loaded first because listView() may have no list to give before that, and the
    // saved scroll position would then be skipped.
    loadViewIfNeeded();
    if (auto list = listView())
        list->restoreScrollPoint(
            base::UserDefaults::standardUserDefaults()->doubleForKey(kScrollPointKey));
    // The will-sync and list-changed observers work as a pair: the first sets syncInProgress_, and
    // the second uses it to choose how the selection moves and then clears it.
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        StocksWillSyncNotification, nullptr, nullptr,
        base::weakBlock(
            this, [](const auto& self, const base::Notification&) { self->stocksWillSync(); })));
    observers_.push_back(center.addObserver(
        StockListDidChangeNotification, nullptr, nullptr,
        base::weakBlock(this, [](const auto& self, const base::Notification& notification) {
            // The pointer is null when the notification carries no such value, and the change then
            // counts as a full one that the watch must hear about.
            const bool* transientOnly =
                notification.userInfoValue<bool>(StockManager::kTransientOnlyKey);
            self->stocksListChanged(transientOnly && *transientOnly);
        })));
    observers_.push_back(
        center.addObserver(StocksUpdateLoadingStatusNotification, nullptr, nullptr,
                           base::weakBlock(this, [](const auto& self, const base::Notification&) {
                               self->updateLoadingStatus();
                           })));
    observers_.push_back(
        center.addObserver(kContentSizeCategoryDidChangeNotification, nullptr, nullptr,
                           base::weakBlock(this, [](const auto& self, const base::Notification&) {
                               self->handleContentSizeCategoryChange();
                           })));
    StockUpdateManager::sharedManager().addUpdateObserver(base::sharedFrom(this));
    restoreSelectedStock();
}

void StocksController::suspend() {
    ServiceRequest::saveDebugString();
    NewsUpdater::sharedNewsUpdater().saveLastResponse();
    if (auto list = listView()) {
        auto defaults = base::UserDefaults::standardUserDefaults();
        // run() reads this offset back under the same key. Without a list view nothing is written,
        // so an earlier saved position stays.
        defaults->setDouble(list->contentOffsetY(), kScrollPointKey);
        defaults->synchronize();
    }
    StockManager::sharedManager().clearCachedChartDataImageSets();
    // Recomputed here because the indicator depends on the application state as well as on running
    // loads, and it goes off in the background.
    updateLoadingStatus();
}

void StocksController::resume() {
    StocksLogForCategory(0).info(
        base::format("App Resume > Network Reachable: %@", isNetworkReachable() ? "YES" : "NO"));
    auto& news = NewsUpdater::sharedNewsUpdater();
    // The updater is asked before its disk cache is cleared below. While news is paused,
    // updateNewsData() returns without fetching.
    if (news.shouldReloadOnResume())
        updateNewsData();
    news.clearNewsCacheOnDisk();
}

void StocksController::didBecomeActive() {
    // Both completions hold a strong reference, so the controller lives until the refreshes let go
    // of them. Each timer is armed from its completion, so the interval runs from the end of a
    // refresh and a slow one does not overlap the next.
    auto self = base::sharedFrom(this);
    updateStockDataForAllStocks(true, [self](bool) { self->startStockUpdateTimer(); });
    updateNewsDataWithCompletion(
        [self](bool, const std::vector<StockNewsItem>&) { self->startNewsUpdateTimer(); });
}

void StocksController::willResignActive() {
    stopStockUpdateTimer();
    stopNewsUpdateTimer();
}

void StocksController::resetLocale() {
    auto& manager = StockManager::sharedManager();
    // Cached and displayed data is reset before the fetches at the end, so that those do not find
    // chart data from the old locale. The chart view holds its own data object, which is expired
    // separately from the manager's cache.
    manager.clearCachedChartData();
    if (auto chart = chartView()) {
        chart->resetLocale();
        if (auto data = chart->chartData())
            data->setExpirationTime(0);
    }
    NewsUpdater::sharedNewsUpdater().resetLocale();
    if (auto news = newsView())
        news->resetLocale();
    for (const auto& stock : manager.stocksList())
        stock->resetLocale();
    updateChartData();
    updateStockData();
    updateLoadingStatus();
}

void StocksController::handleContentSizeCategoryChange() {
    if (auto list = listView())
        list->contentSizeCategoryChanged();
}

// --- Selection -------------------------------------------------------------------------

void StocksController::restoreSelectedStock() {
    auto& manager = StockManager::sharedManager();
    // With an empty list the selection is cleared without writing, so the saved symbol survives
    // for a later launch when the list has stocks again.
    if (manager.stocksList().empty()) {
        setSelectedStock(nullptr, false);
    } else {
        auto saved = StocksPreferences::sharedPreferences().selectedSymbol();
        std::shared_ptr<Stock> stock;
        if (saved) {
            // News is loaded from disk for the saved symbol before the lookup, so this happens
            // even if the symbol turns out to be no longer listed.
            NewsUpdater::sharedNewsUpdater().loadNewsCacheFromDiskForSymbol(*saved);
            stock = manager.stockWithSymbol(*saved);
        }
        if (!stock)
            stock = manager.stocksList().front();
        // A stale saved symbol is replaced; a missing one stays missing.
        setSelectedStock(stock, saved.has_value());
    }
    if (auto list = listView())
        list->flashScrollIndicators();
}

void StocksController::setSelectedStockAndScrollToSelection(const std::shared_ptr<Stock>& stock) {
    setSelectedStock(stock, true);
    if (auto list = listView())
        list->scrollToSelectedStockAnimated(true);
}

void StocksController::setSelectedStock(const std::shared_ptr<Stock>& stock, bool writeToDefaults) {
    // Stocks are compared by pointer, not by symbol. Selecting the same stock again does nothing,
    // with one exception: a write held back while it was transient is now due. For example, a
    // transient stock is selected and not stored; the user keeps it, stocksListChanged() selects
    // the same object again, and this time it passes the check and is written.
    if (stock == selectedStock_ &&
        !(writeToDefaults && selectionWriteHeldBack_ && stock && !stock->isTransient()))
        return;
    // The in-memory selection changes even when nothing is to be written; only the preferences,
    // the cross-process notice and the watch depend on writeToDefaults.
    selectedStock_ = stock;
    if (!writeToDefaults)
        return;
    // A transient stock is this process's own until the user keeps it.
    selectionWriteHeldBack_ = stock && stock->isTransient();
    if (selectionWriteHeldBack_)
        return;
    // A null stock gets this far too and clears the stored symbol. The preferences are
    // synchronized before the notification is posted, so a process that reads them on receiving it
    // finds the new symbol. The watch steps come last.
    auto& preferences = StocksPreferences::sharedPreferences();
    preferences.setSelectedSymbol(stock ? std::optional<std::string>(stock->symbol())
                                        : std::nullopt);
    preferences.synchronize();
    base::CrossProcessNotification::post(kDefaultChangedNotification);
    StocksWatchPreferences::sharedPreferences().syncSelectedStock();
    syncSelectionToWatch();
}

// --- Refreshing ------------------------------------------------------------------------

void StocksController::updateStockDataForAllStocks(bool allStocks,
                                                   std::function<void(bool)> completion) {
    // Joins the basic and comprehensive updates into one completion. The count starts at 1 for the
    // basic update. With a comprehensive update it is 2: a basic success lowers it to 1, a
    // comprehensive failure lowers it to 0, and completion(false) runs once. Each update must
    // therefore report exactly once.
    struct Pending {
        int count = 1;
        bool allSucceeded = true;
    };
    std::function<void(bool)> internal;
    std::shared_ptr<Pending> pending;
    if (completion) {
        pending = std::make_shared<Pending>();
        internal = [pending, completion](bool success) {
            pending->count -= 1;
            pending->allSucceeded = pending->allSucceeded && success;
            if (pending->count == 0)
                completion(pending->allSucceeded);
        };
    }
    // The count is raised before either request starts. Otherwise a basic update that finished at
    // once would reach zero and call the completion while the comprehensive one was still to come.
    bool comprehensive = shouldUpdateSelectedStockComprehensive();
    if (comprehensive && pending)
        pending->count += 1;
    auto& updates = StockUpdateManager::sharedManager();
    if (allStocks)
        updates.updateAllStocksBasicWithCompletion(internal);
    else
        updates.updateStaleStocksBasicWithCompletion(internal);
    if (comprehensive)
        updates.updateStockComprehensive(selectedStock_, allStocks, internal);
    // The chart is not part of the count, so the completion does not wait for it.
    if (auto chart = chartView())
        chart->reloadDataIfStale();
}

void StocksController::updateChartData() {
    if (auto chart = chartView())
        chart->reloadData();
}

void StocksController::updateNewsDataWithCompletion(
    std::function<void(bool, const std::vector<StockNewsItem>&)> completion) {
    // Without a selected stock, or while news is paused, the method returns without calling the
    // completion, so callers cannot count on being called back.
    if (!selectedStock_)
        return;
    StocksLogForCategory(0).info(
        base::format("#news reloadNews > %@", pauseNewsUpdates_ ? "PAUSED" : "NOT PAUSED"));
    if (pauseNewsUpdates_)
        return;
    auto& news = NewsUpdater::sharedNewsUpdater();
    // Two paths lead back from the fetch: the delegate methods hand items or a failure to the news
    // view, while the callback below updates the loading status and tells the caller that the
    // fetch has ended.
    news.setDelegate(std::weak_ptr<NewsUpdaterDelegate>(base::sharedFrom(this)));
    std::weak_ptr<StocksController> weakSelf = base::sharedFrom(this);
    news.fetchNewsForStock(
        selectedStock_,
        [weakSelf, completion](bool success, const std::vector<StockNewsItem>& items) {
            // This callback holds the controller weakly, and the caller's completion runs even if
            // the controller is gone.
            if (auto self = weakSelf.lock())
                self->updateLoadingStatus();
            if (completion)
                completion(success, items);
        });
    if (auto view = newsView())
        view->relayout();
}

void StocksController::setNewsUpdatesPaused(bool paused) {
    if (paused == pauseNewsUpdates_)
        return;
    // The flag is changed before updateNewsData() runs, since that call checks it and would
    // otherwise return at once.
    pauseNewsUpdates_ = paused;
    if (paused)
        NewsUpdater::sharedNewsUpdater().cancel();
    else
        updateNewsData();
}

// Finds the seconds until the next quote refresh. The ceiling is 60 with any market open and 300
// with none, and an exchange can only lower it. Intervals of zero or less are ignored. With a
// market open and intervals of 0, 30 and 90, the 0 is skipped, 30 replaces 60, 90 changes nothing,
// and the result is 30.
double StocksController::minimumStockStreamInterval() const {
    auto& manager = StockManager::sharedManager();
    double minimum = manager.anyMarketOpen() ? 60 : 300;
    for (const auto& stock : manager.stocksList()) {
        double interval = stock->exchange().streamInterval();
        if (interval > 0 && interval < minimum)
            minimum = interval;
    }
    StocksLogForCategory(0).info(
        base::format("#Exchange Minimum update interval: %ds", static_cast<int>(minimum)));
    return minimum;
}

// Replaces any pending timer, so at most one is scheduled through stockUpdateTimer_. The interval
// is computed afresh at each start.
void StocksController::startStockUpdateTimer() {
    if (stockUpdateTimer_)
        stockUpdateTimer_->invalidate();
    stockUpdateTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        minimumStockStreamInterval(), false,
        base::weakBlock(this,
                        [](const auto& self, base::Timer&) { self->updateStockDataTimerFired(); }));
}

void StocksController::stopStockUpdateTimer() {
    if (stockUpdateTimer_)
        stockUpdateTimer_->invalidate();
    stockUpdateTimer_ = nullptr;
}

void StocksController::updateStockDataTimerFired() {
    // Clearing the pointer matters as well as stopping the timer: update callbacks that arrive
    // during the refresh reach reloadStockUpdateTimerIfNecessary(), which finds no timer and so
    // does not arm one early.
    stopStockUpdateTimer();
    // The next timer starts only once this refresh has finished, whatever its outcome.
    auto self = base::sharedFrom(this);
    updateStockDataForAllStocks(false, [self](bool) { self->startStockUpdateTimer(); });
}

void StocksController::startNewsUpdateTimer() {
    if (newsUpdateTimer_)
        newsUpdateTimer_->invalidate();
    newsUpdateTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        kNewsRefreshInterval, false, base::weakBlock(this, [](const auto& self, base::Timer&) {
            self->updateNewsTimerFired();
        }));
}

void StocksController::stopNewsUpdateTimer() {
    if (newsUpdateTimer_)
        newsUpdateTimer_->invalidate();
    newsUpdateTimer_ = nullptr;
}

void StocksController::updateNewsTimerFired() {
    stopNewsUpdateTimer();
    auto self = base::sharedFrom(this);
    updateNewsDataWithCompletion(
        [self](bool, const std::vector<StockNewsItem>&) { self->startNewsUpdateTimer(); });
}

// Re-arms a pending timer whose interval no longer fits. For example, a timer set for 300 seconds
// while markets were closed is replaced by one of 60 when a market opens, counted from now. With
// no timer pending it does nothing.
void StocksController::reloadStockUpdateTimerIfNecessary() {
    if (stockUpdateTimer_ && stockUpdateTimer_->timeInterval() != minimumStockStreamInterval()) {
        stopStockUpdateTimer();
        startStockUpdateTimer();
    }
}

bool StocksController::isAnyStockStale() const {
    const auto& list = StockManager::sharedManager().stocksList();
    return std::any_of(list.begin(), list.end(), [](const auto& s) { return s->isQuoteStale(); });
}

// --- Status and links ------------------------------------------------------------------

bool StocksController::isLoading() const {
    return StockUpdateManager::sharedManager().isLoading() ||
           NewsUpdater::sharedNewsUpdater().isLoading();
}

// Works the indicator out afresh from the current state instead of counting starts and stops, so
// extra calls do no harm. It is off when there is no application object.
void StocksController::updateLoadingStatus() {
    auto application = ui::Application::shared();
    networkActivityIndicatorVisible_ =
        application && application->applicationState() != ui::ApplicationState::Background &&
        isLoading();
}

bool StocksController::isNetworkReachable() const {
    return NetPreferences::sharedPreferences().isNetworkReachable();
}

// Tries the override first, then the stock's own link, then the general fallback. A null stock
// skips the second step. The web check applies only to the link chosen, so a rejected link opens
// nothing and the next candidate is not tried.
void StocksController::viewFullQuoteForStock(const std::shared_ptr<Stock>& stock) {
    auto& net = NetPreferences::sharedPreferences();
    std::optional<base::URL> url = net.fullQuoteURLOverrideForStock(stock);
    if (!url && stock)
        url = stock->infoURL();
    if (!url)
        url = net.backsideLogoURL();
    // Only web links leave the app.
    url = Stock::webURL(url);
    if (!url)
        return;
    if (auto application = ui::Application::shared())
        application->openURL(*url);
}

// --- Notifications ---------------------------------------------------------------------

std::shared_ptr<Stock> StocksController::stockAtFirstFullyVisibleRow() const {
    const auto& list = StockManager::sharedManager().stocksList();
    auto table = listView();
    if (list.empty())
        return nullptr;
    if (!table)
        return list.front();
    auto rows = table->visibleRows();
    std::optional<size_t> row;
    if (!rows.empty()) {
        // A first row that starts above the scroll offset is partly cut off. With an offset of 50,
        // a top of 44 means the second visible row is taken, while a top of 50 keeps the first.
        // This relies on visibleRows() running from top to bottom.
        if (rows[0].top < table->contentOffsetY())
            row = rows.size() > 1 ? std::optional<size_t>(rows[1].row) : std::nullopt;
        else
            row = rows[0].row;
    }
    // No fully visible row, or one past the end of a list the sync shortened: the first stock.
    if (!row || *row >= list.size())
        return list.front();
    return list[*row];
}

void StocksController::stocksListChanged(bool transientOnly) {
    const auto& list = StockManager::sharedManager().stocksList();
    // Matches by object identity, and a null stock never counts as listed.
    auto listed = [&](const std::shared_ptr<Stock>& stock) {
        return stock && std::find(list.begin(), list.end(), stock) != list.end();
    };
    // The first list change after a will-sync notice uses up the flag. A selection that is still
    // listed is left alone. One that has gone is replaced by the first fully visible stock, or by
    // the first in the list while the user is scrolling.
    if (syncInProgress_) {
        syncInProgress_ = false;
        auto table = listView();
        if (list.empty()) {
            setSelectedStock(nullptr);
        } else if (table && table->isScrolling()) {
            if (!listed(selectedStock_))
                setSelectedStock(list.front());
        } else if (!listed(selectedStock_)) {
            setSelectedStock(stockAtFirstFullyVisibleRow());
        }
    } else if (selectedStock_ && listed(selectedStock_)) {
        // Not redundant: this repeat call is what stores a selection whose write was held back
        // while the stock was transient.
        setSelectedStock(selectedStock_);
    } else if (!list.empty()) {
        setSelectedStock(list.front());
    } else {
        setSelectedStock(nullptr);
    }
    // Runs for transient-only changes too, since a newly added stock needs a quote whether or not
    // it is kept.
    updateStockData();
    // A change of transient stocks only is nothing the watch sees.
    if (transientOnly)
        return;
    StocksLogForCategory(3).info(
        "Preparing to transfer user info; check reachable status for DJSession.");
    auto session = watch::Session::defaultSession();
    if (session->isPaired() && session->isWatchAppInstalled())
        sendStockListChangedNotificationToWatch();
}

void StocksController::reachabilityChanged(const base::Notification& notification) {
    // A missing value is treated as unreachable.
    const bool* flag = notification.userInfoValue<bool>(base::Reachability::kReachableKey);
    bool reachable = flag && *flag;
    // Each new change drops the one still waiting, so only the last state of a quick series is
    // applied. If the network goes at 0 s and returns at 0.1 s, the loss is never processed and
    // the return is applied at about 0.35 s.
    if (deferredReachabilityChangeTimer_ || deferredReachabilityChangeHandler_) {
        StocksLogForCategory(0).info("Canceling in-progress deferred reachability update.");
        if (deferredReachabilityChangeTimer_)
            deferredReachabilityChangeTimer_->invalidate();
        deferredReachabilityChangeTimer_ = nullptr;
        deferredReachabilityChangeHandler_ = nullptr;
    }
    std::weak_ptr<StocksController> weakSelf = base::sharedFrom(this);
    deferredReachabilityChangeHandler_ = base::weakBlock(
        weakSelf, [reachable](const auto& self) { self->applyReachability(reachable); });
    StocksLogForCategory(0).info(base::format(
        "Rechability change notification received (reachable == %s). Starting deferred update.",
        reachable ? "YES" : "NO"));
    deferredReachabilityChangeTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        kReachabilityDeferral, false, base::weakBlock(weakSelf, [](const auto& self, base::Timer&) {
            StocksLogForCategory(0).info(
                "Deferred reachability update timer fired. Processing reachability change.");
            // The handler is moved out and both members are cleared before it runs, so a change
            // reported from then on does not see a deferred update in progress. The explicit null
            // is needed because a moved-from std::function has an unspecified value.
            auto handler = std::move(self->deferredReachabilityChangeHandler_);
            self->deferredReachabilityChangeHandler_ = nullptr;
            self->deferredReachabilityChangeTimer_ = nullptr;
            if (handler)
                handler();
        }));
}

void StocksController::applyReachability(bool reachable) {
    NetPreferences::sharedPreferences().setNetworkReachable(reachable);
    auto& updates = StockUpdateManager::sharedManager();
    auto& news = NewsUpdater::sharedNewsUpdater();
    auto chart = chartView();
    if (reachable) {
        // After an outage all three kinds of data are refreshed; otherwise just those that had an
        // error or, for news, show nothing. The flag is cleared after the last check because each
        // of them reads it.
        if (updates.hadError() || reachabilityCancelledLoads_)
            updateStockData();
        if ((chart && chart->hadError()) || reachabilityCancelledLoads_)
            updateChartData();
        auto view = newsView();
        if ((view && view->isEmpty()) || reachabilityCancelledLoads_)
            updateNewsData();
        reachabilityCancelledLoads_ = false;
        return;
    }
    // Ends running loads at once with an error. Idle updaters are skipped, so they do not report a
    // failure for work they were not doing.
    base::Error error(StocksErrorDomain, StocksErrorNetworkUnreachable);
    if (updates.isLoading())
        updates.failWithError(error);
    if (chart && chart->chartUpdater() && chart->chartUpdater()->isLoading())
        chart->chartUpdater()->failWithError(error);
    if (news.isLoading())
        news.failWithError(error);
    // Set even if nothing was loading, so the next reachable state refreshes everything.
    reachabilityCancelledLoads_ = true;
}

void StocksController::stockUpdateManager(StockUpdateManager&,
                                          const std::vector<std::shared_ptr<Stock>>&,
                                          unsigned) {
    updateLoadingStatus();
    // The flag means the watch was last sent settings without a quote. This update may have
    // brought one, so the send is tried again, queued on the main queue to run after this
    // callback.
    if (sendNextStockInfoUpdate_) {
        base::DispatchQueue::main()->async(base::weakBlock(
            this, [](const auto& self) { self->sendUpdatedComplicationSettingsToWatch(); }));
    }
    // New stock data can change the shortest interval, so a pending timer is checked against it.
    reloadStockUpdateTimerIfNecessary();
}

void StocksController::newsUpdaterDidReceiveNewsItems(NewsUpdater&,
                                                      const std::vector<StockNewsItem>& items) {
    if (auto view = newsView())
        view->setNewsItems(items);
}

void StocksController::newsUpdaterDidFailWithError(NewsUpdater&, const base::Error&) {
    // Passing no value lets the view tell a failed fetch from a successful one that returned an
    // empty list.
    if (auto view = newsView())
        view->setNewsItems(std::nullopt);
}
