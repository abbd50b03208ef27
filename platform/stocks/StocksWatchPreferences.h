#pragma once
// The watch's side of the preferences: the domain "com.quenvar.stocks.watch"
// that the watch companion settings write (the complication's stock and
// display mode) and that this library fills with what the watch app shows
// (the stored list and the selected symbol). Transient stocks never reach it.
// Main thread.

#include <memory>
#include <optional>
#include <string>

namespace base {
class UserDefaults;
}

class StocksWatchPreferences {
  public:
    static constexpr const char* kSuiteName = "com.quenvar.stocks.watch";
    static constexpr const char* kDefaultStockSymbolKey = "defaultStockSymbol";
    static constexpr const char* kComplicationDisplayModeKey = "complicationDisplayMode";
    static constexpr const char* kStocksListKey = "stocksList";
    static constexpr const char* kSelectedSymbolKey = "selectedSymbol";
    static constexpr const char* kChartIntervalKey = "chartInterval";
    static constexpr const char* kRowDataTypeKey = "rowDataType";
    // The default symbol that means "follow the phone's selection".
    static constexpr const char* kMirrorSelectionValue = "Mirror Vantor";

    static StocksWatchPreferences& sharedPreferences();
    static void resetSharedPreferences();

    StocksWatchPreferences();

    // The symbol the complication shows; none when unset.
    std::optional<std::string> defaultStockSymbol() const;
    int64_t complicationDisplayMode() const;

    // Copies the phone's selected symbol across.
    void syncSelectedStock();
    // Copies the phone's chart interval (SelectedChartIntervalDefaultsKey) across.
    void syncChartInterval();
    // Copies the phone's value column (RowDataTypeKey) across.
    void syncRowDataType();
    // Copies the stored list (symbols in order, transient stocks left out) across.
    void syncStocksList();
    // Reads the companion's latest settings after the link came back.
    void reactivateWatchJMTAccessor();

    const std::shared_ptr<base::UserDefaults>& userDefaults() const { return defaults_; }

  private:
    std::shared_ptr<base::UserDefaults> defaults_;
};
