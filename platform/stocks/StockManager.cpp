/*
 * Holds the ordered stock list of this process and a chart cache keyed by symbol and interval. The
 * list comes from the user defaults, or from a bundled resource when nothing was ever stored.
 * Adding, removing and moving change memory only and post a local notification; saveListChanges
 * writes the list and then tells other processes. Their managers answer with reloadFromStore,
 * which merges the stored list with their own objects and transient stocks.
 */
#include "stocks/StockManager.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "base/Assert.h"
#include "base/Bundle.h"
#include "base/DistributedNotification.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/UUID.h"
#include "base/UserDefaults.h"
#include "stocks/ChartData.h"
#include "stocks/Stock.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"

namespace {
// Guards only the shared pointer, not the contents of the manager.
std::mutex sharedMutex;
std::shared_ptr<StockManager> shared;
constexpr const char* kSenderName = "com.quenvar.stocks";
}  // namespace

// The reference does not keep the manager alive; code that may outlast resetSharedManager should
// hold sharedManagerPointer instead.
StockManager& StockManager::sharedManager() {
    return *sharedManagerPointer();
}

std::shared_ptr<StockManager> StockManager::sharedManagerPointer() {
    std::lock_guard lock(sharedMutex);
    if (!shared)
        shared = base::make<StockManager>();
    return shared;
}

// Holders of the old pointer keep their instance, while the next call for the shared one creates a
// new manager that reads the store again.
void StockManager::resetSharedManager() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

StockManager::StockManager()
    : defaults_(base::make<base::UserDefaults>(std::string(StocksPreferences::kSuiteName))),
      instanceIdentifier_(base::UUID().uuidString()) {
    // The key's presence decides, not its contents, so a user who removed every stock does not get
    // the starting list back.
    if (defaults_->objectForKey(StocksPreferences::kStocksListKey)) {
        stocks_ = readStore();
        return;
    }
    // First run: the bundle's starting list, if it has one.
    auto path = base::Bundle::main().pathForResource(kDefaultListResource, "json");
    if (!path)
        return;
    auto text = base::readFile(*path, 64 * 1024);
    if (!text.ok())
        return;
    auto value = base::parseJSON(*text);
    if (!value.ok())
        return;
    for (const auto& item : value->asArray()) {
        auto symbol = Stock::normalizedSymbol(item.asString());
        // Skips invalid and repeated symbols. The list is not written here, so the defaults key
        // stays absent until saveListChanges runs.
        if (symbol && !stockWithSymbol(*symbol))
            stocks_.push_back(std::make_shared<Stock>(*symbol));
    }
}

StockManager::~StockManager() = default;

void StockManager::didCreate() {
    // weak_from_this needs an owning shared_ptr, which does not exist yet in the constructor. The
    // weak pointer keeps the observer from extending the manager's life.
    std::weak_ptr<StockManager> weakSelf = weak_from_this();
    savedObserver_ = base::DistributedNotification::addObserver(
        kListSavedNotification, std::string(kSenderName), nullptr,
        [weakSelf](const base::DistributedNotification& notification) {
            auto self = weakSelf.lock();
            // Only the same user's processes, and not this instance's own save.
            if (!self || notification.senderUID != getuid() ||
                notification.payload.value_or("") == self->instanceIdentifier_)
                return;
            self->reloadFromStore();
        });
}

std::vector<std::shared_ptr<Stock>> StockManager::readStore() const {
    std::vector<std::shared_ptr<Stock>> list;
    std::set<std::string> seen;
    auto stored = defaults_->arrayForKey(StocksPreferences::kStocksListKey);
    if (!stored)
        return list;
    for (const auto& item : *stored) {
        auto fresh = Stock::stockWithArchiveDictionary(item);
        // Unreadable entries are skipped, and of entries with the same symbol the first one wins.
        if (!fresh || !seen.insert(fresh->symbol()).second)
            continue;
        // A stock this process already shows keeps its object and its quote.
        auto existing = stockWithSymbol(fresh->symbol());
        // A transient stock gives way to the stored copy, since being in the store means it is no
        // longer temporary.
        list.push_back(existing && !existing->isTransient() ? existing : fresh);
    }
    return list;
}

std::shared_ptr<Stock> StockManager::stockWithSymbol(const std::string& symbol) const {
    auto normalized = Stock::normalizedSymbol(symbol);
    if (!normalized)
        return nullptr;
    for (const auto& stock : stocks_) {
        if (stock->symbol() == *normalized)
            return stock;
    }
    return nullptr;
}

bool StockManager::addStock(const std::shared_ptr<Stock>& stock) {
    BASE_ASSERT(stock != nullptr);
    // Symbols are unique in the list, so a second object for a listed symbol is refused.
    if (stockWithSymbol(stock->symbol()))
        return false;
    stocks_.push_back(stock);
    postListChanged(stock->isTransient());
    return true;
}

void StockManager::removeStock(const std::shared_ptr<Stock>& stock) {
    auto it = std::find(stocks_.begin(), stocks_.end(), stock);
    if (it == stocks_.end())
        return;
    // Posted while the stock is still in the list, so observers can look up its position.
    base::NotificationCenter::defaultCenter().post(StockWillBeRemovedNotification, stock,
                                                   {{"Stock", stock}});
    bool transient = stock->isTransient();
    // Searched again because an observer may have changed stocks_, which would invalidate the
    // earlier iterator.
    stocks_.erase(std::find(stocks_.begin(), stocks_.end(), stock));
    postListChanged(transient);
}

void StockManager::moveStock(size_t fromIndex, size_t toIndex) {
    BASE_ASSERT(fromIndex < stocks_.size() && toIndex < stocks_.size());
    if (fromIndex == toIndex)
        return;
    auto stock = stocks_[fromIndex];
    stocks_.erase(stocks_.begin() + static_cast<std::ptrdiff_t>(fromIndex));
    // toIndex is the position after the move: in A B C D, moving 0 to 2 gives B C A D.
    stocks_.insert(stocks_.begin() + static_cast<std::ptrdiff_t>(toIndex), stock);
    postListChanged(false);
}

bool StockManager::saveListChanges() {
    base::Value::Array archive;
    for (const auto& stock : stocks_) {
        // Transient stocks never reach the store, so other processes and later runs do not see
        // them.
        if (!stock->isTransient())
            archive.emplace_back(stock->archiveDictionary());
    }
    defaults_->setObject(base::Value(std::move(archive)), StocksPreferences::kStocksListKey);
    bool written = defaults_->synchronize();
    if (!written) {
        StocksLogForCategory(1).error("The stock list could not be saved.");
        return false;
    }
    // Only after a successful write, because receivers read the store at once. The identifier lets
    // this instance ignore its own message.
    base::DistributedNotification::post(kListSavedNotification, kSenderName, instanceIdentifier_);
    return true;
}

void StockManager::purgeTransientData() {
    // Collected first, since erasing inside a loop over stocks_ would invalidate its iterators.
    std::vector<std::shared_ptr<Stock>> transient;
    for (const auto& stock : stocks_) {
        if (stock->isTransient())
            transient.push_back(stock);
    }
    if (transient.empty())
        return;
    for (const auto& stock : transient) {
        base::NotificationCenter::defaultCenter().post(StockWillBeRemovedNotification, stock,
                                                       {{"Stock", stock}});
        stocks_.erase(std::find(stocks_.begin(), stocks_.end(), stock));
    }
    // One list change covers the whole purge, while each stock had its own removal notice.
    postListChanged(true);
}

void StockManager::reloadFromStore() {
    // Brings in what another process wrote before the list is read.
    defaults_->synchronize();
    auto list = readStore();
    // Transient stocks are this process's own; they stay after the stored ones.
    for (const auto& stock : stocks_) {
        if (!stock->isTransient())
            continue;
        // A stored stock with the same symbol takes the transient one's place, which keeps symbols
        // unique.
        bool stored = std::any_of(list.begin(), list.end(),
                                  [&](const auto& s) { return s->symbol() == stock->symbol(); });
        if (!stored)
            list.push_back(stock);
    }
    // Compares object pointers in order. readStore reuses the objects already listed, so an
    // unchanged store gives an equal list and no notifications.
    if (list == stocks_)
        return;
    // Sent while stocks_ still holds the old list, so observers can prepare for the swap.
    base::NotificationCenter::defaultCenter().post(StocksWillSyncNotification);
    stocks_ = std::move(list);
    postListChanged(false);
}

bool StockManager::anyMarketOpen() const {
    return std::any_of(stocks_.begin(), stocks_.end(),
                       [](const auto& stock) { return stock->exchange().marketOpen; });
}

// Expired charts are returned too; callers check isExpired themselves. Null means nothing was
// cached for this symbol and interval.
std::shared_ptr<ChartData> StockManager::cachedChartData(const std::string& symbol,
                                                         int interval) const {
    auto it = chartCache_.find({symbol, interval});
    return it == chartCache_.end() ? nullptr : it->second;
}

// Replaces an earlier chart of the same symbol and interval; null is ignored.
void StockManager::setCachedChartData(const std::shared_ptr<ChartData>& data) {
    if (data)
        chartCache_[{data->symbol(), data->interval()}] = data;
}

void StockManager::clearCachedChartData() {
    chartCache_.clear();
    chartImageSets_.clear();
}

// Leaves the chart data cached, unlike clearCachedChartData, which drops both.
void StockManager::clearCachedChartDataImageSets() {
    chartImageSets_.clear();
}

// The flag tells observers that only transient stocks were affected, so the list that would be
// saved is unchanged.
void StockManager::postListChanged(bool transientOnly) {
    base::NotificationCenter::defaultCenter().post(StockListDidChangeNotification, nullptr,
                                                   {{kTransientOnlyKey, transientOnly}});
}
