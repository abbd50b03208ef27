/*
 * Turns system callbacks into calls on the shared StocksController, which didFinishLaunching
 * stores in controller_ and the lifecycle methods then forward to. URLs and hand-offs both end in
 * a stock selection, but a URL may fetch a stock that is not in the list, while a hand-off looks
 * up one the manager already has. Background fetch starts several updates whose callbacks meet in
 * one counter on the main queue, racing a timer for the stored completion. The launch-task
 * functions are static and share a process-wide bit mask.
 */
#include "Application.h"

#include "StocksController.h"
#include "StocksListViewInterface.h"
#include "StocksMainController.h"
#include "base/DispatchQueue.h"
#include "base/DistributedNotification.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "gfx/Color.h"
#include "stocks/ChartUpdater.h"
#include "stocks/NewsUpdater.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StockFetcher.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "ui/app/ShortcutItem.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "watch/Session.h"

namespace {

// Process-wide rather than per object, because the static launch-task functions use them. The mask
// collects LaunchTask bits; the flag keeps the test from being reported finished twice.
uint64_t launchTasks = 0;
bool launchTestFinished = false;

// Support is tested first, so the default session is not touched on a device without watch
// support.
bool watchIsPaired() {
    return watch::Session::isSupported() && watch::Session::defaultSession()->isPaired();
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

void Application::didCreate() {}

// Gives a name only when the app was launched to test; an ordinary launch gets nullopt.
std::optional<std::string> Application::extendedLaunchTestName() const {
    if (shouldRecordExtendedLaunchTime())
        return std::string("parseAndRenderData");
    return std::nullopt;
}

// --- Launch and lifecycle --------------------------------------------------------------

bool Application::didFinishLaunching(ui::Application&, const ui::LaunchOptions&) {
    // Set before the controller runs, so the choice is already in force for requests that run()
    // starts.
    ServiceRequest::setGeneratesOfflineData(shouldRecordExtendedLaunchTime());
    setMinimumBackgroundFetchInterval(ui::BackgroundFetchIntervalMinimum);
    setDelegate(base::sharedFrom(this));
    // Delivered on the main queue, since resetLocale touches the controller and the cached locale
    // flag.
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this,
                        [](const auto& self, const base::Notification&) { self->resetLocale(); }));
    window_ = base::make<ui::Window>();
    window_->setFrame(ui::Screen::main()->bounds());
    window_->setTintColor(gfx::Color::systemTeal());
    controller_ = StocksController::sharedStocksController();
    window_->setRootViewController(controller_);
    // The controller has its window before run(), and the window is made visible only after run()
    // has returned.
    controller_->setWindow(window_);
    controller_->run();
    window_->makeKeyAndVisible();
    // The observer below reports later changes only, so the current settings are sent once here.
    controller_->sendUpdatedComplicationSettingsToWatch();
    complicationObserver_ = base::DistributedNotification::addObserver(
        kComplicationSettingsNotification, std::nullopt, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::DistributedNotification&) {
            self->stocksComplicationDefaultDidChange();
        }));
    return true;
}

// Like the other lifecycle methods, this does nothing while controller_ is null, which it is until
// didFinishLaunching has set it.
void Application::willTerminate(ui::Application&) {
    if (controller_)
        controller_->suspend();
}

void Application::didEnterBackground(ui::Application&) {
    if (!controller_)
        return;
    // The screenshot is prepared first, while the controller has not yet been suspended.
    controller_->prepareForApplicationScreenshot();
    controller_->suspend();
}

void Application::willEnterForeground(ui::Application&) {
    if (controller_)
        controller_->resume();
}

void Application::willResignActive(ui::Application&) {
    if (controller_)
        controller_->willResignActive();
}

void Application::didBecomeActive(ui::Application&) {
    if (controller_)
        controller_->didBecomeActive();
}

// Only marks the cached answer stale; isLocaleEnglish reads the setting again on its next call.
void Application::resetLocale() {
    isLocaleValid_ = false;
    if (controller_)
        controller_->resetLocale();
}

void Application::stocksComplicationDefaultDidChange() {
    if (controller_)
        controller_->sendUpdatedComplicationSettingsToWatch();
}

// --- URLs, quick actions, hand-off -----------------------------------------------------

bool Application::openURL(ui::Application&, const base::URL& url, const ui::OpenURLOptions&) {
    // Created on first use and kept in a member, so it outlives this call while the fetch is under
    // way.
    if (!stockFetcher_)
        stockFetcher_ = std::make_shared<StockFetcher>();
    // The symbol is checked before it goes into any request; a bad one changes nothing.
    auto symbol = Stock::symbolForURL(url);
    // True here means the URL was taken, not that it named a stock.
    if (!symbol)
        return true;
    // A strong reference, so the application exists when the fetch answers.
    auto self = base::sharedFrom(this);
    stockFetcher_->fetchStockWithSymbol(*symbol,
                                        [self](std::shared_ptr<Stock> stock, bool isInList) {
                                            // A failed fetch changes neither list nor selection,
                                            // and the fetcher stays for the next URL to use.
                                            if (!stock)
                                                return;
                                            // A successful fetch drops the fetcher; the next
                                            // openURL makes a new one.
                                            self->stockFetcher_ = nullptr;
                                            if (isInList) {
                                                self->selectAndDisplayStock(stock);
                                                return;
                                            }
                                            // Kept out of saves, syncs and the watch until the user
                                            // adds it.
                                            stock->setTransient(true);
                                            // The stock joins the list before it is selected, and
                                            // the dialog is presented last, over a stock that
                                            // already exists in the list.
                                            StockManager::sharedManager().addStock(stock);
                                            self->selectAndDisplayStock(stock);
                                            self->presentAddTransientStockDialog(stock);
                                        });
    return true;
}

void Application::selectAndDisplayStock(const std::shared_ptr<Stock>& stock) {
    // Runs on a later turn of the main queue, after the caller has finished its own changes. The
    // block captures the stock alone and looks the controller up again when it runs.
    base::DispatchQueue::main()->async([stock] {
        auto controller = StocksController::sharedStocksController();
        // Selected before scrolling, because the list scrolls to whatever is selected at that
        // moment. There may be no list view.
        controller->setSelectedStock(stock);
        if (auto list = controller->listView())
            list->scrollToSelectedStockAnimated(true);
    });
}

void Application::presentAddTransientStockDialog(const std::shared_ptr<Stock>& stock) {
    // Puts the stock's symbol into the localized text for the key. It captures by reference, so it
    // must not be kept beyond this function.
    auto text = [&](const char* key) {
        return base::format(StocksBundles::localizedString(key), stock->symbol());
    };
    auto alert = ui::AlertController::alertControllerWithTitle(
        text("ADD_TRANSIENT_STOCK_ALERT_TITLE-%@"), std::nullopt, ui::AlertControllerStyle::Alert);
    // Cancel leaves the stock transient; it goes when the app resigns active.
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("ADD_TRANSIENT_STOCK_ALERT_CANCEL_TITLE"), ui::AlertActionStyle::Cancel));
    auto self = base::sharedFrom(this);
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("ADD_TRANSIENT_STOCK_ALERT_ADD_TITLE"), ui::AlertActionStyle::Default,
        [self, stock](ui::AlertAction&) {
            // The mark is cleared before saving, because transient stocks are left out of saves;
            // in the other order the added stock would be missing from the saved list.
            stock->setTransient(false);
            StockManager::sharedManager().saveListChanges();
            // Selected again, as the selection may have moved while the dialog was open.
            self->selectAndDisplayStock(stock);
        }));
    StocksMainController::sharedStocksController()->presentDialog(alert);
}

void Application::performActionForShortcutItem(ui::Application&,
                                               const ui::ShortcutItem& item,
                                               std::function<void(bool handled)> completion) {
    // Any other shortcut type is reported to the completion as not handled.
    bool handled = item.type() == kSearchShortcutType;
    if (handled)
        StocksMainController::sharedStocksController()->showStockPickerAnimated(false);
    if (completion)
        completion(handled);
}

bool Application::willContinueUserActivity(ui::Application&, const std::string&) {
    return true;
}

bool Application::continueUserActivity(ui::Application&,
                                       const std::shared_ptr<ui::UserActivity>& activity,
                                       RestorationHandler) {
    // Only a symbol text counts; any other value is ignored.
    const std::string* symbol =
        activity ? activity->userInfo()[StockSymbolKey].getString() : nullptr;
    // A symbol the manager does not know leaves the selection alone; nothing is fetched for it,
    // unlike in openURL. The result is true either way.
    if (symbol) {
        if (auto stock = StockManager::sharedManager().stockWithSymbol(*symbol))
            StocksController::sharedStocksController()->setSelectedStockAndScrollToSelection(stock);
    }
    return true;
}

// --- Background fetch ------------------------------------------------------------------

void Application::performFetch(ui::Application&,
                               std::function<void(ui::BackgroundFetchResult result)> completion) {
    // With no stocks there is nothing to update, so the answer is immediate and no fetch state is
    // touched. The completion is called unchecked here and must not be empty.
    if (StockManager::sharedManager().stocksList().empty()) {
        completion(ui::BackgroundFetchResult::NoData);
        return;
    }
    // A fetch is already running: it keeps its completion and timer.
    if (backgroundFetchCompletion_) {
        StocksLogForCategory(2).notice("#backgroundfetch already running; this one fails.");
        completion(ui::BackgroundFetchResult::Failed);
        return;
    }
    backgroundFetchCompletion_ = std::move(completion);
    auto controller = StocksController::sharedStocksController();
    auto selected = controller->selectedStock();

    // Shared by the callbacks of one fetch. It also owns the chart updater, which must live until
    // its series is read after the last callback.
    struct FanOut {
        int64_t pending = 0;
        bool allSucceeded = true;
        std::shared_ptr<ChartUpdater> chartUpdater = std::make_shared<ChartUpdater>();
        std::shared_ptr<Stock> watchStock;
    };
    auto state = std::make_shared<FanOut>();
    auto self = base::sharedFrom(this);
    // Each update calls this once. The work is posted to the main queue even if an update answers
    // at once, so the count cannot reach zero while performFetch, running on that queue, is still
    // adding to it. A single failure makes the whole fetch Failed, but the others are still
    // awaited.
    std::function<void(bool)> done = [self, state](bool success) {
        base::DispatchQueue::main()->async([self, state, success] {
            state->allSucceeded = state->allSucceeded && success;
            if (--state->pending != 0)
                return;
            // Pairing is checked again, since it may have changed during the fetch. Without a
            // chart series nothing is sent.
            if (watchIsPaired()) {
                if (auto series = state->chartUpdater->dataSeries())
                    StocksController::sharedStocksController()
                        ->updateSessionApplicationContextForStock(state->watchStock, series, false);
            }
            // Moved into a local and the member set to null before the call, because a moved-from
            // std::function has no specified state and isBackgroundFetchRunning tests the member.
            // If the timeout has already taken the completion, this is skipped.
            if (auto completion = std::move(self->backgroundFetchCompletion_)) {
                self->backgroundFetchCompletion_ = nullptr;
                completion(state->allSucceeded ? ui::BackgroundFetchResult::NewData
                                               : ui::BackgroundFetchResult::Failed);
            }
            if (self->backgroundFetchTimer_)
                self->backgroundFetchTimer_->invalidate();
            self->backgroundFetchTimer_ = nullptr;
        });
    };

    StocksLogForCategory(2).notice("Zurozi updating with #backgroundfetch");
    // Each update is counted before it starts. With a selected stock and a paired watch that has a
    // stock to show, the count is 1 + 2 + 1 = 4; with neither it is 1.
    state->pending += 1;
    StockUpdateManager::sharedManager().updateAllStocksBasicWithCompletion(done);
    if (selected) {
        // Two, for the comprehensive update and the news, which report separately.
        state->pending += 2;
        StockUpdateManager::sharedManager().updateStockComprehensive(selected, done);
        NewsUpdater::sharedNewsUpdater().fetchNewsForStock(
            selected, [done](bool success, const std::vector<StockNewsItem>&) { done(success); });
    }
    if (watchIsPaired()) {
        StocksLogForCategory(2).notice("#backgroundfetch updating paired watch");
        std::shared_ptr<Stock> watchStock;
        // The watch's preferred stock wins, then the selected one. If the choice is transient, the
        // watch gets no chart; no further stock is tried.
        if (auto symbol = StocksWatchPreferences::sharedPreferences().defaultStockSymbol())
            watchStock = StockManager::sharedManager().stockWithSymbol(*symbol);
        if (!watchStock)
            watchStock = selected;
        if (watchStock && watchStock->isTransient())
            watchStock = nullptr;
        state->watchStock = watchStock;
        if (watchStock) {
            state->pending += 1;
            state->chartUpdater->updateChartForStock(watchStock, 0, done);
        }
    }
    // The timer gets a weak reference, so waiting for the timeout does not keep the application
    // alive.
    std::weak_ptr<Application> weakSelf = self;
    backgroundFetchTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        kBackgroundFetchTimeout, false, base::weakBlock(weakSelf, [](const auto& s, base::Timer&) {
            s->backgroundFetchTimedOut();
        }));
}

// Answers the system with Failed if the updates have not finished in time. The updates themselves
// are not cancelled here.
void Application::backgroundFetchTimedOut() {
    StocksLogForCategory(2).error(
        base::format("Zurozi #backgroundfetch timed out. %@",
                     backgroundFetchCompletion_ ? "Marking as failed" : ""));
    if (auto completion = std::move(backgroundFetchCompletion_)) {
        backgroundFetchCompletion_ = nullptr;
        completion(ui::BackgroundFetchResult::Failed);
    }
    backgroundFetchTimer_ = nullptr;
}

// --- Locale and launch tasks -----------------------------------------------------------

bool Application::isLocaleEnglish() {
    if (isLocaleValid_)
        return localeEnglish_;
    // Marked valid before the read, so a missing setting is cached too, as not English. The match
    // is exact: "en_GB" gives false.
    isLocaleValid_ = true;
    auto value = base::UserDefaults::standardUserDefaults()->stringForKey("QuenvarLocale");
    localeEnglish_ = value && *value == "en_US";
    return localeEnglish_;
}

void Application::finishedExtendedLaunchTask(int32_t task) {
    auto application = std::dynamic_pointer_cast<Application>(ui::Application::shared());
    if (!application || !application->shouldRecordExtendedLaunchTime())
        return;
    // Tasks may arrive in any order or repeatedly: 1 then 4 gives 5, and 2 completes 7. Going
    // through uint32_t keeps a negative task from setting the upper 32 bits.
    launchTasks |= static_cast<uint64_t>(static_cast<uint32_t>(task));
    if (launchTasks == 7 && !launchTestFinished) {
        launchTestFinished = true;
        if (auto name = application->launchTestName())
            application->finishedTest(*name);
    }
}

uint64_t Application::launchTaskMask() {
    return launchTasks;
}

// Both are cleared together; with the flag left set, a full mask would not be reported again.
void Application::resetLaunchTasks() {
    launchTasks = 0;
    launchTestFinished = false;
}
