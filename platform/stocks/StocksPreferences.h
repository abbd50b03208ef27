#pragma once
// The app's preferences domain "com.quenvar.stocks", shared by every process
// of the user (the watch companion's settings read it too): the stored list,
// the selected symbol, the value column and the chart interval. A thin face
// over base::UserDefaults; its writes are atomic. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace base {
class UserDefaults;
}

class StocksPreferences {
  public:
    static constexpr const char* kSuiteName = "com.quenvar.stocks";
    static constexpr const char* kStocksListKey = "stocks";
    static constexpr const char* kSelectedSymbolKey = "selectedSymbol";

    // The process's instance; resetSharedPreferences() makes the next call open
    // the domain again (tests that move the shared folder).
    static StocksPreferences& sharedPreferences();
    static void resetSharedPreferences();

    StocksPreferences();

    std::optional<base::Value> objectForKey(const std::string& key) const;
    void setObject(const base::Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Reads other processes' changes now; false when writing failed.
    bool synchronize();

    std::optional<std::string> selectedSymbol() const;
    void setSelectedSymbol(const std::optional<std::string>& symbol);

    const std::shared_ptr<base::UserDefaults>& userDefaults() const { return defaults_; }

  private:
    std::shared_ptr<base::UserDefaults> defaults_;
};
