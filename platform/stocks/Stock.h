#pragma once
// One listed symbol with its latest quote and statistics: the shared object
// the list, the detail pages and the watch link all look at. Knows when its
// quote is stale, how to archive itself for the stored list and the watch,
// and how to format its values for the current locale. Not a fetcher: the
// update manager fills it in on the main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Date.h"
#include "base/URL.h"
#include "base/Value.h"
#include "stocks/Exchange.h"
#include "stocks/StockQuote.h"

class Stock : public std::enable_shared_from_this<Stock> {
  public:
    // Seconds after which a quote counts as stale when the exchange does not stream.
    static constexpr double kDefaultQuoteLifetime = 60;
    static constexpr double kStatisticsLifetime = 300;
    static constexpr size_t kMaxSymbolLength = 20;

    explicit Stock(std::string symbol);

    // A stock from its archive dictionary; none when it holds no valid symbol.
    static std::shared_ptr<Stock> stockWithArchiveDictionary(const base::Value& dictionary);

    // Symbols are 1 to kMaxSymbolLength characters of A-Z, a-z, 0-9 and . - ^ =
    static bool isValidSymbol(std::string_view symbol);
    // The upper-cased symbol when it is valid.
    static std::optional<std::string> normalizedSymbol(std::string_view symbol);
    // The symbol a launch URL names: its "symbol" query item, else its host,
    // else its first path component; none when that is not a valid symbol.
    static std::optional<std::string> symbolForURL(const base::URL& url);
    // The link when it is http or https, else none.
    static std::optional<base::URL> webURL(const std::optional<base::URL>& url);

    const std::string& symbol() const { return symbol_; }
    const std::string& companyName() const { return companyName_; }
    void setCompanyName(std::string name) { companyName_ = std::move(name); }
    // The short name, else the company name, else the symbol.
    std::string listName() const;
    const std::optional<std::string>& shortName() const { return shortName_; }
    const Exchange& exchange() const { return exchange_; }
    void setExchange(Exchange exchange) { exchange_ = std::move(exchange); }

    double price() const { return price_; }
    double change() const { return change_; }
    double changePercent() const { return changePercent_; }
    const std::optional<double>& marketCap() const { return marketCap_; }
    const std::optional<StockStatistics>& statistics() const { return statistics_; }
    const std::optional<base::URL>& infoURL() const { return infoURL_; }

    // Seconds since the reference date of the last quote that arrived; 0 before any.
    double timeQuoteLastUpdated() const { return timeQuoteLastUpdated_; }
    double timeStatisticsLastUpdated() const { return timeStatisticsLastUpdated_; }
    bool hasQuote() const { return timeQuoteLastUpdated_ != 0; }
    // No quote yet, or the last is older than the exchange's stream interval
    // (kDefaultQuoteLifetime when it does not stream).
    bool isQuoteStale() const;
    bool isStatisticsStale() const;

    // Added from a launch URL and not confirmed: saves, syncs and the watch skip it.
    bool isTransient() const { return transient_; }
    void setTransient(bool transient) { transient_ = transient; }

    // Copies the record in (the symbol must match); answers whether the short
    // name changed. Statistics only come with comprehensive records.
    bool applyQuote(const StockQuote& quote);

    // The keys the stored list and the watch read: "symbol", "companyName",
    // "shortName", "exchange", "streamInterval", "marketOpen", "price",
    // "change", "changePercent", "marketCap", "timeQuoteLastUpdated",
    // "infoURL" (those that are known).
    base::Value::Dictionary archiveDictionary() const;

    // Values for display in the current locale.
    std::string formattedPrice() const;
    std::string formattedChange() const;
    std::string formattedChangePercent() const;
    std::string formattedMarketCap() const;
    // Forgets texts formatted for the old locale.
    void resetLocale();

  private:
    std::string symbol_;
    std::string companyName_;
    std::optional<std::string> shortName_;
    Exchange exchange_;
    double price_ = 0;
    double change_ = 0;
    double changePercent_ = 0;
    std::optional<double> marketCap_;
    std::optional<StockStatistics> statistics_;
    std::optional<base::URL> infoURL_;
    double timeQuoteLastUpdated_ = 0;
    double timeStatisticsLastUpdated_ = 0;
    bool transient_ = false;
    mutable std::optional<std::string> formattedPrice_;
};
