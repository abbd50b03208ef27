#pragma once
// What the update manager tells its observers after quotes arrived: the
// stocks that changed and the kind of update (StockUpdateFlagBasic or
// StockUpdateFlagComprehensive). Main thread.

#include <memory>
#include <vector>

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
};
