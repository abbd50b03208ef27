/*
 * Forwards reads and writes to one defaults domain and keeps no copy of the values. The shared
 * instance is created on first use under a mutex, which guards only its creation and reset, not
 * later calls on it.
 */
#include "stocks/StocksPreferences.h"

#include <mutex>

#include "base/Make.h"
#include "base/UserDefaults.h"

namespace {
std::mutex sharedMutex;
std::unique_ptr<StocksPreferences> shared;
}  // namespace

StocksPreferences& StocksPreferences::sharedPreferences() {
    std::lock_guard lock(sharedMutex);
    if (!shared)
        shared = std::make_unique<StocksPreferences>();
    return *shared;
}

// Destroys the instance, so a reference obtained earlier from sharedPreferences() dangles after
// this call.
void StocksPreferences::resetSharedPreferences() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

StocksPreferences::StocksPreferences()
    : defaults_(base::make<base::UserDefaults>(std::string(kSuiteName))) {}

std::optional<base::Value> StocksPreferences::objectForKey(const std::string& key) const {
    return defaults_->objectForKey(key);
}

void StocksPreferences::setObject(const base::Value& value, const std::string& key) {
    defaults_->setObject(value, key);
}

void StocksPreferences::removeObjectForKey(const std::string& key) {
    defaults_->removeObjectForKey(key);
}

bool StocksPreferences::synchronize() {
    return defaults_->synchronize();
}

std::optional<std::string> StocksPreferences::selectedSymbol() const {
    auto value = defaults_->objectForKey(kSelectedSymbolKey);
    // A stored value of another type counts as no selection.
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

// None removes the key instead of storing an empty text, so selectedSymbol() then answers none.
void StocksPreferences::setSelectedSymbol(const std::optional<std::string>& symbol) {
    if (symbol)
        defaults_->setObject(base::Value(*symbol), kSelectedSymbolKey);
    else
        defaults_->removeObjectForKey(kSelectedSymbolKey);
}
