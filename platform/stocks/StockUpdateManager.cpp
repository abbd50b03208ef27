/*
 * Turns a set of stocks into one quote request and applies the answer to those same stock objects.
 * The public update calls choose the stocks and the kind of update; updateStocks tells the
 * observers, lists the request in running_, starts it, and in the callback unlists it before
 * observers and completion hear the outcome.
 */
#include "stocks/StockUpdateManager.h"

#include <algorithm>
#include <mutex>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksUtilities.h"

namespace {
// Guards creating and dropping the shared manager, not the use of the reference that
// sharedManager() returns.
std::mutex sharedMutex;
std::shared_ptr<StockUpdateManager> shared;
}  // namespace

StockUpdateManager& StockUpdateManager::sharedManager() {
    std::lock_guard lock(sharedMutex);
    if (!shared)
        shared = base::make<StockUpdateManager>();
    return *shared;
}

void StockUpdateManager::resetSharedManager() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

void StockUpdateManager::addUpdateObserver(const std::shared_ptr<StockUpdateObserver>& observer) {
    observers_.add(observer);
}

void StockUpdateManager::removeUpdateObserver(
    const std::shared_ptr<StockUpdateObserver>& observer) {
    observers_.remove(observer);
}

void StockUpdateManager::updateAllStocksBasicWithCompletion(Completion completion) {
    updateStocks(StockManager::sharedManager().stocksList(), false, std::move(completion));
}

void StockUpdateManager::updateStaleStocksBasicWithCompletion(Completion completion) {
    std::vector<std::shared_ptr<Stock>> stale;
    for (const auto& stock : StockManager::sharedManager().stocksList()) {
        if (stock->isQuoteStale())
            stale.push_back(stock);
    }
    updateStocks(std::move(stale), false, std::move(completion));
}

void StockUpdateManager::updateStockComprehensive(const std::shared_ptr<Stock>& stock,
                                                  bool forced,
                                                  Completion completion) {
    // An unforced call is skipped when statistics and quote are both fresh; one stale part is
    // enough to fetch. The empty list still brings the completion a success.
    if (!stock || (!forced && !stock->isStatisticsStale() && !stock->isQuoteStale())) {
        updateStocks({}, true, std::move(completion));
        return;
    }
    updateStocks({stock}, true, std::move(completion));
}

void StockUpdateManager::updateStocks(std::vector<std::shared_ptr<Stock>> stocks,
                                      bool comprehensive,
                                      Completion completion) {
    // Leaves before observers, loading status and hadError_ are touched.
    if (stocks.empty()) {
        // Nothing to ask for counts as done; the caller still hears it later.
        if (completion)
            base::DispatchQueue::main()->async([completion] { completion(true); });
        return;
    }
    std::vector<std::string> symbols;
    for (const auto& stock : stocks)
        symbols.push_back(stock->symbol());
    unsigned flags = comprehensive ? StockUpdateFlagComprehensive : StockUpdateFlagBasic;
    // The request is not in running_ yet, so isLoading() does not count this update while
    // observers hear of it.
    observers_.forEach([&](StockUpdateObserver& observer) {
        observer.stockUpdateManagerDidRequestUpdateForStocks(*this, stocks, flags);
    });
    auto request = ServiceRequest::quotesRequest(symbols, comprehensive);
    // Listed before start(), so that an answer arriving during start() would still find its entry
    // to remove.
    running_.push_back(request);
    postLoadingStatus();
    // Needs a manager owned by a shared_ptr; otherwise this pointer is empty and the callback
    // reports failure.
    std::weak_ptr<StockUpdateManager> weakSelf = weak_from_this();
    // Weak, so that the callback does not keep its own request alive.
    std::weak_ptr<ServiceRequest> weakRequest = request;
    request->start([weakSelf, weakRequest, stocks, flags,
                    completion](base::Result<ServiceRequest::Response> result) {
        auto self = weakSelf.lock();
        // With the manager gone even a good answer is dropped: no stock changes and the completion
        // gets false.
        if (!self) {
            if (completion)
                completion(false);
            return;
        }
        if (auto r = weakRequest.lock())
            self->finished(r);
        if (!result.ok()) {
            self->hadError_ = true;
            StocksLogForCategory(1).info("Quote update failed: " +
                                         result.error().localizedDescription());
            self->observers_.forEach([&](StockUpdateObserver& observer) {
                observer.stockUpdateManagerFailedToUpdateStocks(*self, stocks, flags,
                                                                result.error());
            });
            if (completion)
                completion(false);
            return;
        }
        self->hadError_ = false;
        std::vector<std::shared_ptr<Stock>> updated;
        for (const auto& quote : result->quotes) {
            for (const auto& stock : stocks) {
                // Quotes are matched by symbol, and a stock takes the first match: a second quote
                // for the same symbol is skipped. Stocks without a quote stay out of the updated
                // set.
                if (stock->symbol() != quote.symbol ||
                    std::find(updated.begin(), updated.end(), stock) != updated.end())
                    continue;
                if (stock->applyQuote(quote))
                    base::NotificationCenter::defaultCenter().post(
                        StockShortNameDidChangeNotification, nullptr,
                        {{StockShortNameDidChangeNotificationStockKey, stock}});
                // Added whatever applyQuote answered; its result decides the short name
                // notification alone.
                updated.push_back(stock);
            }
        }
        self->observers_.forEach([&](StockUpdateObserver& observer) {
            observer.stockUpdateManager(*self, updated, flags);
        });
        if (completion)
            completion(true);
    });
}

void StockUpdateManager::finished(const std::shared_ptr<ServiceRequest>& request) {
    auto it = std::find(running_.begin(), running_.end(), request);
    // A request already removed posts no second loading status.
    if (it == running_.end())
        return;
    running_.erase(it);
    postLoadingStatus();
}

void StockUpdateManager::failWithError(const base::Error& error) {
    // Iterates over a copy, because ending a request can reach finished(), which erases from
    // running_.
    auto running = running_;
    for (const auto& request : running)
        request->failWithError(error);
}

void StockUpdateManager::postLoadingStatus() {
    base::NotificationCenter::defaultCenter().post(StocksUpdateLoadingStatusNotification);
}
