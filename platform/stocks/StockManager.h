#pragma once
// The user's ordered list of stocks and its storage. Add, remove and move
// change the list in memory and post StockListDidChangeNotification before
// they return; saveListChanges writes the list (transient stocks left out)
// atomically to the shared preferences domain and tells the user's other
// processes, which take it as a sync: StocksWillSyncNotification, then
// exactly one StockListDidChangeNotification. Transient stocks (added from a
// launch URL and not confirmed) stay in this process only. Also caches chart
// data. Main thread. Not a fetcher: quotes come from StockUpdateManager.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Value.h"

namespace base {
class ObserverToken;
class UserDefaults;
}  // namespace base

class ChartData;
class Stock;

class StockManager : public std::enable_shared_from_this<StockManager> {
  public:
    // User-info key of StockListDidChangeNotification: a bool, true when only
    // transient stocks came or went (nothing the watch or other processes see).
    static constexpr const char* kTransientOnlyKey = "StockListChangeTransientOnly";
    // The distributed notification a save posts; its payload names the saving instance.
    static constexpr const char* kListSavedNotification = "com.quenvar.stocks.StockListSaved";
    // Read at first run, when the domain has no list: an array of symbols.
    static constexpr const char* kDefaultListResource = "DefaultStocks";

    static StockManager& sharedManager();
    static std::shared_ptr<StockManager> sharedManagerPointer();
    // Drops the process's manager (tests); the next sharedManager() reads the store again.
    static void resetSharedManager();

    StockManager();
    ~StockManager();
    StockManager(const StockManager&) = delete;
    StockManager& operator=(const StockManager&) = delete;
    void didCreate();

    const std::vector<std::shared_ptr<Stock>>& stocksList() const { return stocks_; }
    std::shared_ptr<Stock> stockWithSymbol(const std::string& symbol) const;
    // Answers false when a stock of that symbol is already listed.
    bool addStock(const std::shared_ptr<Stock>& stock);
    void removeStock(const std::shared_ptr<Stock>& stock);
    // Indices into stocksList(); out of range is a programming error.
    void moveStock(size_t fromIndex, size_t toIndex);
    // Writes the list; answers false when it could not be written.
    bool saveListChanges();
    // Removes the transient stocks.
    void purgeTransientData();

    bool anyMarketOpen() const;

    std::shared_ptr<ChartData> cachedChartData(const std::string& symbol, int interval) const;
    void setCachedChartData(const std::shared_ptr<ChartData>& data);
    void clearCachedChartData();
    // Drops the rendered chart images; the chart data stays.
    void clearCachedChartDataImageSets();

    // Reads the stored list again; as a sync when it differs from this one.
    void reloadFromStore();
    const std::string& instanceIdentifier() const { return instanceIdentifier_; }

  private:
    std::vector<std::shared_ptr<Stock>> readStore() const;
    void postListChanged(bool transientOnly);

    std::shared_ptr<base::UserDefaults> defaults_;
    std::vector<std::shared_ptr<Stock>> stocks_;
    std::map<std::pair<std::string, int>, std::shared_ptr<ChartData>> chartCache_;
    std::map<std::string, base::Value> chartImageSets_;
    std::string instanceIdentifier_;
    std::shared_ptr<base::ObserverToken> savedObserver_;
};
