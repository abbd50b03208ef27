#pragma once
// One request to the quote service: quotes (with or without statistics), a
// chart, news or a symbol search, sent through base::HttpClient to the
// service's base address and parsed from the service's JSON format (see the
// library's README). Every answer is checked before anyone sees it: a
// malformed, truncated or wrong-typed answer is an error
// (StocksErrorMalformedData) and nothing of it is used. Symbols are checked
// and percent-encoded before they go into a URL. The completion runs exactly
// once, on the main queue. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"
#include "stocks/ChartData.h"
#include "stocks/StockNewsItem.h"
#include "stocks/StockQuote.h"
#include "stocks/SymbolSearchResult.h"

namespace base {
class HttpTask;
}

// What a request asks for.
enum ServiceRequestFlags : unsigned {
    ServiceRequestFlagQuotes = 1u << 0,
    ServiceRequestFlagStatistics = 1u << 1,  // with quotes: the comprehensive form
    ServiceRequestFlagChart = 1u << 2,
    ServiceRequestFlagNews = 1u << 3,
    ServiceRequestFlagSearch = 1u << 4,
};

class ServiceRequest : public std::enable_shared_from_this<ServiceRequest> {
  public:
    static constexpr double kTimeout = 30;
    static constexpr size_t kMaxSearchLength = 64;
    static constexpr size_t kMaxSymbolsPerRequest = 100;
    static constexpr size_t kSearchPageSize = 20;

    struct Response {
        std::vector<StockQuote> quotes;
        std::shared_ptr<ChartData> chart;
        std::vector<StockNewsItem> newsItems;
        std::vector<SymbolSearchResult> searchResults;
        // The cursor of the search's next page; none on the last.
        std::optional<std::string> nextSearchCursor;
    };
    using Completion = std::function<void(base::Result<Response> result)>;

    static std::shared_ptr<ServiceRequest> quotesRequest(const std::vector<std::string>& symbols,
                                                         bool statistics);
    static std::shared_ptr<ServiceRequest> chartRequest(const std::string& symbol, int interval);
    static std::shared_ptr<ServiceRequest> newsRequest(const std::string& symbol);
    // One page of a search: at most `limit` results, from `cursor` on.
    static std::shared_ptr<ServiceRequest> searchRequest(const std::string& query,
                                                         size_t limit = kSearchPageSize,
                                                         const std::string& cursor = {});

    ServiceRequest(unsigned flags,
                   std::vector<std::string> symbols,
                   std::string query,
                   int interval);
    ServiceRequest(const ServiceRequest&) = delete;
    ServiceRequest& operator=(const ServiceRequest&) = delete;

    unsigned flags() const { return flags_; }
    // The symbols that passed the check, upper-cased.
    const std::vector<std::string>& symbols() const { return symbols_; }
    // The address the request goes to; none without a service address.
    std::optional<base::URL> url() const;

    void start(Completion completion);
    bool isRunning() const { return running_; }
    // Ends the request now with StocksErrorCancelled.
    void cancel();
    // Ends the request now with the error.
    void failWithError(const base::Error& error);

    // Answers made up locally instead of asking the service (a timed launch).
    static void setGeneratesOfflineData(bool generate);
    static bool generatesOfflineData();
    // Writes the recent requests' addresses and outcomes to
    // <data dir>/Caches/ServiceRequestDebug.txt.
    static void saveDebugString();

    // The parsers, also for tests and fuzzing.
    static base::Result<std::vector<StockQuote>> parseQuotes(std::string_view body);
    static base::Result<std::shared_ptr<ChartData>> parseChart(std::string_view body);
    static base::Result<std::vector<StockNewsItem>> parseNews(std::string_view body);
    static base::Result<std::vector<SymbolSearchResult>> parseSearch(std::string_view body);
    // The "next" cursor of a search answer that parseSearch accepted.
    static std::optional<std::string> parseSearchCursor(std::string_view body);

  private:
    void finish(base::Result<Response> result);
    base::Result<Response> parse(std::string_view body) const;
    Response offlineResponse() const;

    unsigned flags_;
    std::vector<std::string> symbols_;
    std::string query_;
    int interval_;
    size_t searchLimit_ = kSearchPageSize;
    std::string searchCursor_;
    bool running_ = false;
    bool finished_ = false;
    Completion completion_;
    std::shared_ptr<base::HttpTask> task_;
};
