#pragma once
// A quote service on 127.0.0.1 that answers from fixtures, in the format the
// stocks library reads: GET /v1/quotes?symbols=A,B[&statistics=1],
// /v1/chart?symbol=A&interval=N, /v1/news?symbol=A and
// /v1/search?query=T[&limit=N][&cursor=C] (pages of 20 at most; "next" is the
// cursor of the following page).
// For tests it can hold answers until released, delay them, fail them
// (status 500, malformed or wrong-typed JSON, a truncated body) and go away
// (stop listening). Not a real market: fixture prices never move unless set.

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "loopback/ServerRunner.h"

namespace httplib {
class Server;
}

namespace quoteserver {

class QuoteServer {
  public:
    enum class Failure { None, ServerError, Malformed, WrongType, Truncated };
    static constexpr size_t kSearchPageSize = 20;

    // The built-in fixtures unless others are given: five stocks on an open and
    // a closed exchange (whose quotes are from the evening before) and an
    // index without market cap, P/E or yield, all with statistics, news and
    // charts of the nine intervals (0 the day to 8 ten years, ending on
    // 2024-01-15).
    explicit QuoteServer(nlohmann::json fixtures = defaultFixtures());
    ~QuoteServer();
    QuoteServer(const QuoteServer&) = delete;
    QuoteServer& operator=(const QuoteServer&) = delete;

    static nlohmann::json defaultFixtures();
    // The default fixtures' last moment: the chart series end here.
    static constexpr double kFixturesEnd = 1705334400;  // 2024-01-15T16:00:00Z
    // Fixtures with every quote time, news date and chart time moved by the
    // same number of seconds (times that do not read as ISO 8601 stay).
    static nlohmann::json shiftedFixtures(nlohmann::json fixtures, double seconds);
    // Seconds since 1970 of "YYYY-MM-DDTHH:MM:SSZ"; none for anything else.
    static std::optional<double> parseTime(const std::string& text);

    // Listens on 127.0.0.1 (port 0: any free one); answers the port, 0 on failure.
    int start(int port = 0);
    // Goes away: the port stops answering. Held answers are released first.
    void stop();
    bool isRunning() const;
    int port() const { return runner_.port(); }
    std::string baseURL() const;

    // Fixture changes: one quote object (replaces the one of its symbol), the
    // news items or chart points of a symbol.
    void setQuote(const nlohmann::json& quote);
    void setNews(const std::string& symbol, const nlohmann::json& items);
    // Extra stocks for searches only (no quotes): symbol, name, exchange, index.
    void addSearchEntries(const nlohmann::json& entries);
    void setChart(const std::string& symbol, const nlohmann::json& points);  // every interval
    void setChart(const std::string& symbol, int interval, const nlohmann::json& points);

    // Failures for every endpoint ("" ) or one ("quotes", "chart", "news", "search").
    void setFailure(Failure failure, const std::string& endpoint = "");
    // Real milliseconds each answer waits (for the command line; tests hold instead).
    void setDelay(int milliseconds);
    // While holding, answers wait until release() or stop().
    void setHolding(bool holding);
    void release();
    int heldCount() const;

    // Requests seen per endpoint, and the last query string of each.
    int requestCount(const std::string& endpoint) const;
    std::string lastQuery(const std::string& endpoint) const;
    std::vector<std::string> queries(const std::string& endpoint) const;

  private:
    struct Answer {
        int status = 200;
        std::string body;
    };
    Answer answer(const std::string& endpoint,
                  const std::multimap<std::string, std::string>& params);
    Failure failureFor(const std::string& endpoint) const;
    void wait();
    void install(httplib::Server& server);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    nlohmann::json fixtures_;
    std::map<std::string, Failure> failures_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::vector<std::string>> queries_;
    int delay_ = 0;
    bool holding_ = false;
    uint64_t releaseGeneration_ = 0;
    int held_ = 0;
    loopback::ServerRunner runner_;
};

}  // namespace quoteserver
