// The coordinator's watch link: the complication settings, the application
// context, the list-changed ping and the session's callbacks.

#include "StocksController.h"

#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "watch/Session.h"

namespace {

// Gives the state's numeric value, which is enough for the log.
std::string stateName(watch::ActivationState state) {
    return std::to_string(static_cast<int>(state));
}

}  // namespace

std::shared_ptr<Stock> StocksController::watchStock() const {
    auto symbol = StocksWatchPreferences::sharedPreferences().defaultStockSymbol();
    std::shared_ptr<Stock> stock;
    // An unset symbol, the mirror value and a symbol that is not found all leave the stock null
    // and so fall through to the selection.
    if (symbol && *symbol != StocksWatchPreferences::kMirrorSelectionValue)
        stock = StockManager::sharedManager().stockWithSymbol(*symbol);
    if (!stock)
        stock = selectedStock();
    // A stock the user has not kept never goes to the watch.
    if (stock && stock->isTransient())
        return nullptr;
    return stock;
}

// Sends the watch its stock and display settings, and remembers whether they went out without a
// quote. The session pointer is used only after isSupported() has passed.
void StocksController::sendUpdatedComplicationSettingsToWatch() {
    auto& log = StocksLogForCategory(9);
    log.notice(base::format("%s", "-[StocksController sendUpdatedComplicationSettingsToWatch]"));
    auto session = watch::Session::defaultSession();
    if (!watch::Session::isSupported() || !session->isPaired())
        return;
    log.debug("DJSession is supported and the defaultSession is paired.");
    auto stock = watchStock();
    double quoteTime = stock ? stock->timeQuoteLastUpdated() : 0;
    bool send = false;
    // A quote time of 0, which a null stock also gives, means there is no quote to show. The first
    // such call sends once and sets the flag; further calls with 0 send nothing. While the flag is
    // set, each stock update calls this method again, and the first nonzero time sends the quote
    // and clears the flag.
    if (quoteTime != 0) {
        send = true;
        sendNextStockInfoUpdate_ = false;
    } else if (!sendNextStockInfoUpdate_) {
        send = true;
        sendNextStockInfoUpdate_ = true;
    }
    log.debug(
        base::format("sendUpdate? %d, watchSelectedStock? %@, timeQuoteLastUpdated? %f, "
                     "_sendNextStockInfoUpdate? %d",
                     send ? 1 : 0, stock ? stock->symbol() : std::string("(null)"), quoteTime,
                     sendNextStockInfoUpdate_ ? 1 : 0));
    if (!send)
        return;
    log.debug("Updating session application context.");
    // The context carries the actual settings and goes first. The complication transfer after it
    // holds just a timestamp.
    updateSessionApplicationContextForStock(stock, std::nullopt, true);
    if (session->activationState() == watch::ActivationState::Activated) {
        log.debug("DJSession defaultSession is activated; transferCurrentComplicationUserInfo.");
        session->transferCurrentComplicationUserInfo(
            {{"timestamp", base::Value(base::Date::now())}});
    } else {
        StocksLogForCategory(3).notice(
            "Could not transfer complication user info due to session not being active.");
    }
}

void StocksController::updateSessionApplicationContextForStock(
    const std::shared_ptr<Stock>& stock,
    const std::optional<base::Value>& dataSeries,
    bool didSettingsChange) {
    auto& log = StocksLogForCategory(9);
    auto session = watch::Session::defaultSession();
    if (session->activationState() != watch::ActivationState::Activated) {
        log.notice("Could not update application context due to session not being active.");
        return;
    }
    log.notice(
        base::format("%s Session is activated.",
                     "-[StocksController "
                     "updateSessionApplicationContextForStock:dataSeries:didSettingsChange:]"));
    base::Value::Dictionary context;
    // Without a stock that may go to the watch, the context still carries the display mode and the
    // change flag. The archive is assigned before the other keys are added because the assignment
    // replaces the whole dictionary.
    if (stock && !stock->isTransient())
        context = stock->archiveDictionary();
    context["complicationMode"] =
        base::Value(StocksWatchPreferences::sharedPreferences().complicationDisplayMode());
    context["didSettingsChange"] = base::Value(didSettingsChange);
    // The key is left out entirely when no series is given, as in the call from
    // sendUpdatedComplicationSettingsToWatch().
    if (dataSeries)
        context["chartDict"] = *dataSeries;
    // The next push replaces the context anyway.
    (void)session->updateApplicationContext(context);
}

void StocksController::sendStockListChangedNotificationToWatch() {
    auto session = watch::Session::defaultSession();
    // The message is only a timestamp saying that something changed; the list itself is not in it.
    // While the session is not activated a single flag stands for the pending message, so three
    // list changes in that time lead to one transfer after activation.
    if (session->activationState() == watch::ActivationState::Activated) {
        StocksLogForCategory(3).info("Preparing to transfer user info");
        session->transferUserInfo({{"timestamp", base::Value(base::Date::now())}});
        queuedStockListChangeUpdate_ = false;
    } else {
        StocksLogForCategory(9).debug(
            "DJSession is not activated; queue up stock list change notification.");
        queuedStockListChangeUpdate_ = true;
    }
}

void StocksController::syncSelectionToWatch() {
    auto session = watch::Session::defaultSession();
    auto settings = session->settings();
    if (!settings.paired)
        return;
    // From this system version on, the settings are pushed, and only if the watch follows the
    // selection; with a symbol of its own set, a new selection sends nothing. Older systems have
    // the watch app woken instead.
    if (settings.systemVersion >= 0x20000) {
        auto symbol = StocksWatchPreferences::sharedPreferences().defaultStockSymbol();
        if (!symbol || *symbol == StocksWatchPreferences::kMirrorSelectionValue)
            sendUpdatedComplicationSettingsToWatch();
    } else {
        session->wakeWatchApp(kWatchAppIdentifier);
    }
}

// --- watch::SessionDelegate ------------------------------------------------------------

void StocksController::sessionActivationDidCompleteWithState(
    watch::Session&,
    watch::ActivationState state,
    const std::optional<base::Error>& error) {
    StocksLogForCategory(9).debug(base::format(
        "%@ did complete activation with state %@. Error? %@", "defaultSession", stateName(state),
        error ? error->localizedDescription() : std::string("(null)")));
    if (state != watch::ActivationState::Activated)
        return;
    // The work moves to the main queue, where the controller's state is used. By then the session
    // may have changed again, which is harmless for the queued message: the send checks the state
    // itself and sets the flag again if it is not activated.
    base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
        StocksWatchPreferences::sharedPreferences().reactivateWatchJMTAccessor();
        if (self->queuedStockListChangeUpdate_)
            self->sendStockListChangedNotificationToWatch();
    }));
}

void StocksController::sessionDidBecomeInactive(watch::Session&) {
    StocksLogForCategory(9).debug(base::format("%@ did become inactive.", "defaultSession"));
}

void StocksController::sessionDidDeactivate(watch::Session& session) {
    StocksLogForCategory(9).debug(base::format("%@ did deactivate.", "defaultSession"));
    // Activating again leads back to the activation callback, which sends a list change queued in
    // the meantime.
    session.activate();
}

void StocksController::sessionReachabilityDidChange(watch::Session&) {
    StocksLogForCategory(9).debug(
        base::format("%s", "-[StocksController sessionReachabilityDidChange:]"));
}

void StocksController::sessionDidReceiveMessage(watch::Session&,
                                                const base::Value::Dictionary& message) {
    StocksLogForCategory(9).debug(base::format("#DJSessionDelegate session:didReceiveMessage: %@",
                                               base::Value(message).description()));
    // Only the presence of the key counts; its value is not read.
    if (message.find("DJTickoraMessageSyncPreferences") == message.end())
        return;
    // The block captures nothing, so it runs whether or not the controller still exists.
    base::DispatchQueue::main()->async([] {
        StocksLogForCategory(9).notice("The watch asked to sync the stock list.");
        // The result is discarded; the call is there for its effect of obtaining the shared
        // manager before the list is synced.
        StockManager::sharedManager();
        StocksWatchPreferences::sharedPreferences().syncStocksList();
    });
}
