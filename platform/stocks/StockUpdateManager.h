#pragma once
// Fetches quotes for the listed stocks: basic updates of all or only the
// stale stocks, and comprehensive updates (with statistics) of one stock.
// Each finished update hands its stocks to the observers once, as one set,
// and then calls the completion with whether it succeeded; a failed or
// malformed answer changes no stock. Loading changes post
// StocksUpdateLoadingStatusNotification. Main thread. Not a scheduler: the
// coordinator decides when to update.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "base/WeakSet.h"
#include "stocks/StockUpdateObserver.h"

class ServiceRequest;
class Stock;

class StockUpdateManager : public std::enable_shared_from_this<StockUpdateManager> {
  public:
    using Completion = std::function<void(bool success)>;

    static StockUpdateManager& sharedManager();
    static void resetSharedManager();

    StockUpdateManager() = default;
    StockUpdateManager(const StockUpdateManager&) = delete;
    StockUpdateManager& operator=(const StockUpdateManager&) = delete;

    void addUpdateObserver(const std::shared_ptr<StockUpdateObserver>& observer);
    void removeUpdateObserver(const std::shared_ptr<StockUpdateObserver>& observer);

    void updateAllStocksBasicWithCompletion(Completion completion);
    void updateStaleStocksBasicWithCompletion(Completion completion);
    // No stock: succeeds at once. Unless forced, fresh statistics are not fetched again.
    void updateStockComprehensive(const std::shared_ptr<Stock>& stock,
                                  bool forced,
                                  Completion completion);
    void updateStockComprehensive(const std::shared_ptr<Stock>& stock, Completion completion) {
        updateStockComprehensive(stock, true, std::move(completion));
    }

    bool isLoading() const { return !running_.empty(); }
    // The last update that ended failed.
    bool hadError() const { return hadError_; }
    // Ends every running update with the error.
    void failWithError(const base::Error& error);

  private:
    void updateStocks(std::vector<std::shared_ptr<Stock>> stocks,
                      bool comprehensive,
                      Completion completion);
    void finished(const std::shared_ptr<ServiceRequest>& request);
    void postLoadingStatus();

    base::WeakSet<StockUpdateObserver> observers_;
    std::vector<std::shared_ptr<ServiceRequest>> running_;
    bool hadError_ = false;
};
