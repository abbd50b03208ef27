/*
 * Copies settings one way, from the phone's preferences and stock manager into the watch's
 * defaults domain. Nothing here observes changes: each sync method copies the state at the moment
 * it is called, so it has to run after the phone's value was written. A value missing on the phone
 * is removed on the watch too.
 */
#include "stocks/StocksWatchPreferences.h"

#include <mutex>

#include "base/Make.h"
#include "base/UserDefaults.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"

namespace {
std::mutex sharedMutex;
std::unique_ptr<StocksWatchPreferences> shared;
}  // namespace

StocksWatchPreferences& StocksWatchPreferences::sharedPreferences() {
    std::lock_guard lock(sharedMutex);
    if (!shared)
        shared = std::make_unique<StocksWatchPreferences>();
    return *shared;
}

void StocksWatchPreferences::resetSharedPreferences() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

StocksWatchPreferences::StocksWatchPreferences()
    : defaults_(base::make<base::UserDefaults>(std::string(kSuiteName))) {}

std::optional<std::string> StocksWatchPreferences::defaultStockSymbol() const {
    auto value = defaults_->objectForKey(kDefaultStockSymbolKey);
    // An empty text counts as unset, like a missing value or one of another type.
    if (!value || !value->isString() || value->asString().empty())
        return std::nullopt;
    return value->asString();
}

int64_t StocksWatchPreferences::complicationDisplayMode() const {
    return defaults_->integerForKey(kComplicationDisplayModeKey);
}

void StocksWatchPreferences::syncChartInterval() {
    auto value =
        StocksPreferences::sharedPreferences().objectForKey(SelectedChartIntervalDefaultsKey);
    // A value that is not an integer is treated as missing, so the watch's old interval is removed
    // rather than kept.
    if (value && value->getInt64())
        defaults_->setObject(base::Value(*value->getInt64()), kChartIntervalKey);
    else
        defaults_->removeObjectForKey(kChartIntervalKey);
}

void StocksWatchPreferences::syncRowDataType() {
    auto value = StocksPreferences::sharedPreferences().objectForKey(RowDataTypeKey);
    if (value && value->getInt64())
        defaults_->setObject(base::Value(*value->getInt64()), kRowDataTypeKey);
    else
        defaults_->removeObjectForKey(kRowDataTypeKey);
}

void StocksWatchPreferences::syncSelectedStock() {
    auto symbol = StocksPreferences::sharedPreferences().selectedSymbol();
    // A transient stock stays on the phone.
    if (symbol) {
        // For a transient stock the watch keeps the symbol copied before. A symbol the manager
        // does not know is still copied.
        auto stock = StockManager::sharedManager().stockWithSymbol(*symbol);
        if (stock && stock->isTransient())
            return;
        defaults_->setObject(base::Value(*symbol), kSelectedSymbolKey);
    } else {
        defaults_->removeObjectForKey(kSelectedSymbolKey);
    }
}

// Replaces the whole stored array, so removed stocks and a new order carry over; with no lasting
// stocks it stores an empty array.
void StocksWatchPreferences::syncStocksList() {
    base::Value::Array symbols;
    for (const auto& stock : StockManager::sharedManager().stocksList()) {
        if (!stock->isTransient())
            symbols.push_back(base::Value(stock->symbol()));
    }
    defaults_->setObject(base::Value(std::move(symbols)), kStocksListKey);
    // Only the list is synchronized at once; the other sync methods just set or remove their key.
    defaults_->synchronize();
}

void StocksWatchPreferences::reactivateWatchJMTAccessor() {
    defaults_->synchronize();
}
