#pragma once
// What the update manager tells its observers: that quotes were asked for,
// that they arrived (the stocks that changed) or that the update failed, each
// with the kind of update (StockUpdateFlagBasic or
// StockUpdateFlagComprehensive). Main thread.

#include <memory>

#include <vector>
#include "base/Error.h"

class Stock;
class StockUpdateManager;

enum StockUpdateFlags : unsigned {
    StockUpdateFlagBasic = 1,
    StockUpdateFlagComprehensive = 2,
};

class StockUpdateObserver {
  public:
    virtual ~StockUpdateObserver() = default;
    virtual void stockUpdateManager(StockUpdateManager& manager,
                                    const std::vector<std::shared_ptr<Stock>>& stocks,
                                    unsigned updates) = 0;
    // Optional: the update was asked for (before any request goes out).
    virtual void stockUpdateManagerDidRequestUpdateForStocks(
        StockUpdateManager& manager,
        const std::vector<std::shared_ptr<Stock>>& stocks,
        unsigned updates) {
        (void)manager;
        (void)stocks;
        (void)updates;
    }
    // Optional: the update ended in the error; no stock changed.
    virtual void stockUpdateManagerFailedToUpdateStocks(
        StockUpdateManager& manager,
        const std::vector<std::shared_ptr<Stock>>& stocks,
        unsigned updates,
        const base::Error& error) {
        (void)manager;
        (void)stocks;
        (void)updates;
        (void)error;
    }
};
