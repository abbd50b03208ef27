#pragma once
// One listed symbol with its latest quote and statistics: the shared object
// the list, the detail pages and the watch link all look at. Knows when its
// quote is stale, how to archive itself for the stored list and the watch,
// and how to format its values for the current locale. Not a fetcher: the
// update manager fills it in on the main thread.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Date.h"
#include "base/URL.h"
#include "base/Value.h"
#include "stocks/Exchange.h"
#include "stocks/StockQuote.h"
#include "stocks/SymbolSearchResult.h"

// The statistics of the info page, in its grid order.
enum class StockStatistic {
    Open,
    High,
    Low,
    Volume,
    PERatio,
    MarketCap,
    YearHigh,
    YearLow,
    AverageVolume,
    DividendYield,
};
inline constexpr size_t kStockStatisticCount = 10;

class Stock : public std::enable_shared_from_this<Stock> {
  public:
    // Seconds after which a quote counts as stale when the exchange does not stream.
    static constexpr double kDefaultQuoteLifetime = 60;
    static constexpr double kStatisticsLifetime = 300;
    static constexpr size_t kMaxSymbolLength = 20;

    explicit Stock(std::string symbol);

    // A stock from its archive dictionary; none when it holds no valid symbol.
    static std::shared_ptr<Stock> stockWithArchiveDictionary(const base::Value& dictionary);
    // A stock from a symbol search's answer; none when its symbol is not valid.
    static std::shared_ptr<Stock> stockWithSearchResult(const SymbolSearchResult& result);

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
    // A market index (no exchange of its own to show).
    bool isIndex() const { return index_; }
    void setIndex(bool index) { index_ = index; }
    void setTransient(bool transient) { transient_ = transient; }

    // Copies the record in (the symbol must match); answers whether the short
    // name changed. Statistics only come with comprehensive records.
    bool applyQuote(const StockQuote& quote);

    // The keys the stored list and the watch read: "symbol", "companyName",
    // "shortName", "exchange", "streamInterval", "marketOpen", "price",
    // "change", "changePercent", "marketCap", "timeQuoteLastUpdated",
    // "infoURL" (those that are known).
    base::Value::Dictionary archiveDictionary() const;

    // --- Statistics as texts --------------------------------------------------------
    // The one text of a value that is not known; tell it apart with isBlankValue
    // (by identity: a value may read the same).
    static const std::string& BlankValueString();
    static bool isBlankValue(const std::string& value) { return &value == &BlankValueString(); }
    // The value as a plain decimal text ("182.1"; market cap from the quote),
    // else BlankValueString().
    const std::string& statisticString(StockStatistic statistic) const;

    // Fraction digits of the price: 4 below 1, else 2.
    int pricePrecision() const;
    bool doesQuoteNeedUpdate() const { return isQuoteStale(); }
    bool doesMetadataNeedUpdate() const { return isStatisticsStale(); }
    // Statistics were never fetched, or are older than kStatisticsLifetime.
    bool isMetadataStale() const { return isStatisticsStale(); }
    // "Market Open" or "Market Closed" (localized); none before a quote with an exchange.
    std::optional<std::string> marketStatusDescription() const;

    // A decimal text in the current locale with the fraction digits (a
    // percentage of the value when percentStyle); when the text would be longer
    // than `lengthLimit` characters (-1: no limit), fraction digits are dropped
    // until it fits or none are left. A blank or unreadable value stays blank.
    static std::string formattedStringForString(const std::string& value,
                                                int fractionDigits,
                                                bool percentStyle,
                                                int lengthLimit = -1);
    static std::string formattedStringForNumber(double value,
                                                int fractionDigits,
                                                bool percentStyle);
    // 1250000 as "1.25M" with the locale's digits and separator (K, M, B, T).
    static std::string localizedMagnitudeAbbreviatedStringWithString(const std::string& value);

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
    bool index_ = false;
    mutable std::optional<std::string> formattedPrice_;
    std::array<std::optional<std::string>, kStockStatisticCount> statisticStrings_;
};
