/*
 * Builds a request for quotes, a chart, news or a search, sends it to the configured service and
 * turns the JSON answer into typed results. The flags choose the kind, and url(), parse() and
 * offlineResponse() test them in the same order, with quotes as the remaining case. start() may be
 * called once; whatever the outcome, finish() hands one result to the completion and ignores later
 * ones. Parsing is strict: one bad item fails the whole answer. A short log of recent answers is
 * kept for saveDebugString().
 */
#include "stocks/ServiceRequest.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/HttpClient.h"
#include "base/SelfReference.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StocksUtilities.h"

namespace {

using nlohmann::json;

// Read when a request starts, so a switch affects requests started later and not those already
// under way.
std::atomic<bool> offlineData{false};
// Held both when a line is added and when the lines are copied out for saving.
std::mutex debugMutex;
std::deque<std::string> debugLines;  // the recent requests, newest last
constexpr size_t kMaxDebugLines = 50;

void recordDebugLine(std::string line) {
    std::lock_guard lock(debugMutex);
    debugLines.push_back(std::move(line));
    // The 51st line pushes out the oldest.
    while (debugLines.size() > kMaxDebugLines)
        debugLines.pop_front();
}

base::Error malformed(const std::string& why) {
    return base::Error::withDescription(StocksErrorDomain, StocksErrorMalformedData,
                                        "The quote service's answer is malformed: " + why);
}

// Reading one answer; the first field of the wrong type ends it with an error.
struct Reader {
    // The first error stays, since later fail() calls do not replace it. The getters go on working
    // after a failure, so a parser must look here before it keeps an item.
    std::optional<base::Error> error;

    void fail(const std::string& why) {
        if (!error)
            error = malformed(why);
    }
    // Absent and null are treated alike. The pointer leads into the parsed tree and is valid only
    // while that tree lives.
    const json* field(const json& object, const char* key) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    // An empty result has two meanings: with no error set the field was absent, otherwise it had
    // the wrong type. The string and boolean getters follow the same rule.
    std::optional<double> number(const json& object, const char* key) {
        const json* v = field(object, key);
        if (!v)
            return std::nullopt;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            fail(std::string("\"") + key + "\" is not a finite number");
            return std::nullopt;
        }
        return v->get<double>();
    }
    std::optional<std::string> string(const json& object, const char* key) {
        const json* v = field(object, key);
        if (!v)
            return std::nullopt;
        if (!v->is_string()) {
            fail(std::string("\"") + key + "\" is not a string");
            return std::nullopt;
        }
        return v->get<std::string>();
    }
    std::optional<bool> boolean(const json& object, const char* key) {
        const json* v = field(object, key);
        if (!v)
            return std::nullopt;
        if (!v->is_boolean()) {
            fail(std::string("\"") + key + "\" is not a boolean");
            return std::nullopt;
        }
        return v->get<bool>();
    }
    // An absent date is fine, but one that is present and cannot be read is an error.
    std::optional<base::Date> date(const json& object, const char* key) {
        auto text = string(object, key);
        if (!text)
            return std::nullopt;
        auto d = base::Date::fromISO8601(*text);
        if (!d)
            fail(std::string("\"") + key + "\" is not an ISO 8601 date");
        return d;
    }
    // Links other than http and https are dropped, not an error.
    std::optional<base::URL> link(const json& object, const char* key) {
        // A link that is not a string at all still fails, through string().
        auto text = string(object, key);
        return text ? Stock::webURL(base::URL::parse(*text)) : std::nullopt;
    }
    // Unlike the getters above, this one treats a missing field as an error. For a value of the
    // wrong type string() has already set its own error, which then outlives the "is missing" one.
    std::optional<std::string> symbol(const json& object, const char* key) {
        auto text = string(object, key);
        if (!text) {
            fail(std::string("\"") + key + "\" is missing");
            return std::nullopt;
        }
        auto normalized = Stock::normalizedSymbol(*text);
        if (!normalized)
            fail("\"" + *text + "\" is not a symbol");
        return normalized;
    }
    // The list must be there, though it may be empty. A null return means the error is already
    // set, so callers need only skip their loop.
    const json* array(const json& root, const char* key) {
        if (!root.is_object()) {
            fail("the answer is not an object");
            return nullptr;
        }
        const json* v = field(root, key);
        if (!v || !v->is_array()) {
            fail(std::string("\"") + key + "\" is not an array");
            return nullptr;
        }
        return v;
    }
    bool object(const json& v, const char* what) {
        if (!v.is_object())
            fail(std::string(what) + " is not an object");
        return v.is_object();
    }
};

std::optional<json> parseBody(std::string_view body, base::Error& error) {
    // The false makes the parser return a discarded value for bad text instead of throwing.
    json root = json::parse(body, nullptr, false);
    if (root.is_discarded()) {
        error = malformed("not JSON");
        return std::nullopt;
    }
    return root;
}

std::string joined(const std::vector<std::string>& symbols) {
    std::string text;
    for (const auto& s : symbols) {
        if (!text.empty())
            text += ',';
        text += s;
    }
    return text;
}

}  // namespace

ServiceRequest::ServiceRequest(unsigned flags,
                               std::vector<std::string> symbols,
                               std::string query,
                               int interval)
    : flags_(flags), query_(std::move(query)), interval_(interval) {
    // Entries that are not symbols are dropped without an error, and so is whatever comes after
    // the limit is reached. The order is kept and repeated symbols stay.
    for (const auto& s : symbols) {
        auto normalized = Stock::normalizedSymbol(s);
        if (normalized && symbols_.size() < kMaxSymbolsPerRequest)
            symbols_.push_back(*normalized);
    }
    // A longer query is shortened rather than refused.
    if (query_.size() > kMaxSearchLength)
        query_.resize(kMaxSearchLength);
}

std::shared_ptr<ServiceRequest> ServiceRequest::quotesRequest(
    const std::vector<std::string>& symbols,
    bool statistics) {
    // The statistics flag only adds to a quotes request; it does not select a kind of its own.
    unsigned flags = ServiceRequestFlagQuotes | (statistics ? ServiceRequestFlagStatistics : 0u);
    return std::make_shared<ServiceRequest>(flags, symbols, std::string(), 0);
}

std::shared_ptr<ServiceRequest> ServiceRequest::chartRequest(const std::string& symbol,
                                                             int interval) {
    return std::make_shared<ServiceRequest>(
        ServiceRequestFlagChart, std::vector<std::string>{symbol}, std::string(), interval);
}

std::shared_ptr<ServiceRequest> ServiceRequest::newsRequest(const std::string& symbol) {
    return std::make_shared<ServiceRequest>(ServiceRequestFlagNews,
                                            std::vector<std::string>{symbol}, std::string(), 0);
}

std::shared_ptr<ServiceRequest> ServiceRequest::searchRequest(const std::string& query,
                                                              size_t limit,
                                                              const std::string& cursor) {
    auto request = std::make_shared<ServiceRequest>(ServiceRequestFlagSearch,
                                                    std::vector<std::string>{}, query, 0);
    // A limit of 0 becomes 1, and one above the page size becomes the page size.
    request->searchLimit_ = std::clamp<size_t>(limit, 1, kSearchPageSize);
    request->searchCursor_ = cursor;
    return request;
}

// Without a usable service address there is no URL, which start() reports as a missing service. A
// new kind of request needs a branch here and in parse() and offlineResponse().
std::optional<base::URL> ServiceRequest::url() const {
    auto baseURL = NetPreferences::sharedPreferences().serviceBaseURL();
    if (!baseURL)
        return std::nullopt;
    std::vector<base::URLQueryItem> items;
    const char* endpoint = "quotes";
    if (flags_ & ServiceRequestFlagChart) {
        endpoint = "chart";
        // start() ends a request without symbols before it asks for the URL; the check keeps the
        // index valid without relying on that.
        items.push_back({"symbol", symbols_.empty() ? std::string() : symbols_[0]});
        items.push_back({"interval", std::to_string(interval_)});
    } else if (flags_ & ServiceRequestFlagNews) {
        endpoint = "news";
        items.push_back({"symbol", symbols_.empty() ? std::string() : symbols_[0]});
    } else if (flags_ & ServiceRequestFlagSearch) {
        endpoint = "search";
        items.push_back({"query", query_});
        items.push_back({"limit", std::to_string(searchLimit_)});
        // The first page is asked for without a cursor; a following page passes the one the
        // previous answer gave.
        if (!searchCursor_.empty())
            items.push_back({"cursor", searchCursor_});
    } else {
        items.push_back({"symbols", joined(symbols_)});
        if (flags_ & ServiceRequestFlagStatistics)
            items.push_back({"statistics", "1"});
    }
    // The endpoint goes below the base address's own path, so a chart request ends in v1/chart
    // followed by its query.
    base::URLComponents components(
        baseURL->appendingPathComponent("v1").appendingPathComponent(endpoint));
    components.setQueryItems(items);
    return components.url();
}

void ServiceRequest::start(Completion completion) {
    // A request is good for one run: a second start would replace the completion of the first.
    BASE_ASSERT(!running_ && !finished_);
    completion_ = std::move(completion);
    running_ = true;
    // A search carries a query instead of symbols, so it alone may have an empty symbol list.
    bool needsSymbols = !(flags_ & ServiceRequestFlagSearch);
    if (needsSymbols && symbols_.empty()) {
        // The early endings are queued on the main queue instead of finishing here, so their
        // completion runs after start() has returned. If the request is cancelled in between,
        // finish() ignores the queued result.
        base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
            self->finish(base::Error::withDescription(StocksErrorDomain, StocksErrorInvalidSymbol,
                                                      "No valid symbol to ask for."));
        }));
        return;
    }
    // Stands after the symbol check because offlineResponse() takes the first symbol unchecked,
    // and before the URL so that offline data needs no configured service.
    if (generatesOfflineData()) {
        base::DispatchQueue::main()->async(
            base::weakBlock(this, [](const auto& self) { self->finish(self->offlineResponse()); }));
        return;
    }
    auto address = url();
    if (!address) {
        base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
            self->finish(base::Error::withDescription(StocksErrorDomain, StocksErrorNoService,
                                                      "No quote service is configured."));
        }));
        return;
    }
    base::HttpRequest request(*address);
    request.timeoutInterval = kTimeout;
    request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
    request.setHeader("Accept", "application/json");
    // Copied into the handler for the log lines, as the address is local to this call.
    std::string described = address->absoluteString();
    // The request keeps itself alive until its answer is handled.
    auto self = shared_from_this();
    task_ = base::HttpClient::shared().send(
        std::move(request), base::DispatchQueue::main(),
        [self, described](base::Result<base::HttpResponse> result) {
            // The request may have been cancelled while its answer was on the way; such an answer
            // is neither logged nor delivered.
            if (self->finished_)
                return;
            if (!result.ok()) {
                recordDebugLine(described + " -> " + result.error().localizedDescription());
                self->finish(result.error());
                return;
            }
            // Any status but 200 is a failure, even another success code such as 204, and the body
            // is not read.
            if (result->statusCode != 200) {
                recordDebugLine(described + " -> HTTP " + std::to_string(result->statusCode));
                self->finish(
                    base::Error::withDescription(StocksErrorDomain, StocksErrorBadResponse,
                                                 "The quote service answered with status " +
                                                     std::to_string(result->statusCode) + "."));
                return;
            }
            auto parsed = self->parse(result->body);
            // The log line is made before finish(), which takes the parsed result away.
            recordDebugLine(
                described + " -> " +
                (parsed.ok() ? std::string("ok") : parsed.error().localizedDescription()));
            self->finish(std::move(parsed));
        });
}

// Cancelling still calls the completion, with the cancelled error and before this method returns.
// Callers that cancel must have their own state in order first.
void ServiceRequest::cancel() {
    failWithError(base::Error::withDescription(StocksErrorDomain, StocksErrorCancelled,
                                               "The request was cancelled."));
}

void ServiceRequest::failWithError(const base::Error& error) {
    // Does nothing before start() or after the end, so an owner may cancel a finished request
    // freely.
    if (!running_ || finished_)
        return;
    // There is no task when start() ended early, with a queued error or offline data.
    if (task_)
        task_->cancel();
    finish(error);
}

void ServiceRequest::finish(base::Result<Response> result) {
    if (finished_)
        return;
    // The state is settled and the completion moved out before it is called, so a call back into
    // this request finds it finished. Letting go of the completion also frees what it captured:
    // the updaters' lambdas hold the request itself, and the two would otherwise keep each other
    // alive.
    finished_ = true;
    running_ = false;
    task_.reset();
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion(std::move(result));
}

base::Result<ServiceRequest::Response> ServiceRequest::parse(std::string_view body) const {
    Response response;
    if (flags_ & ServiceRequestFlagChart) {
        auto chart = parseChart(body);
        if (!chart.ok())
            return chart.error();
        // Both sides went through Stock::normalizedSymbol(), so a difference in spelling that it
        // removes does not count as another symbol.
        if ((*chart)->symbol() != (symbols_.empty() ? std::string() : symbols_[0]))
            return malformed("the chart is of another symbol");
        response.chart = *chart;
    } else if (flags_ & ServiceRequestFlagNews) {
        auto news = parseNews(body);
        if (!news.ok())
            return news.error();
        response.newsItems = std::move(*news);
    } else if (flags_ & ServiceRequestFlagSearch) {
        auto results = parseSearch(body);
        if (!results.ok())
            return results.error();
        response.searchResults = std::move(*results);
        // Reads the body a second time, after the results themselves were accepted; a missing
        // cursor does not spoil them.
        response.nextSearchCursor = parseSearchCursor(body);
    } else {
        auto quotes = parseQuotes(body);
        if (!quotes.ok())
            return quotes.error();
        response.quotes = std::move(*quotes);
    }
    return response;
}

// Returns all the quotes or an error, not the good part of a bad answer. An empty list is a valid
// answer with no quotes.
base::Result<std::vector<StockQuote>> ServiceRequest::parseQuotes(std::string_view body) {
    base::Error error;
    auto root = parseBody(body, error);
    if (!root)
        return error;
    Reader r;
    std::vector<StockQuote> quotes;
    const json* list = r.array(*root, "quotes");
    if (list) {
        for (const auto& item : *list) {
            if (!r.object(item, "a quote"))
                break;
            StockQuote q;
            if (auto s = r.symbol(item, "symbol"))
                q.symbol = *s;
            auto price = r.number(item, "price");
            // The price is required along with the symbol. The change figures fall back to 0,
            // while the market cap stays empty so that unknown can be told from zero.
            if (!price && !r.error)
                r.fail("a quote has no price");
            q.price = price.value_or(0);
            q.change = r.number(item, "change").value_or(0);
            q.changePercent = r.number(item, "changePercent").value_or(0);
            q.marketCap = r.number(item, "marketCap");
            q.companyName = r.string(item, "name").value_or("");
            q.shortName = r.string(item, "shortName");
            q.time = r.date(item, "time");
            q.infoURL = r.link(item, "infoURL");
            // Without this object the quote keeps the defaults of Exchange: no name, market
            // closed, not streaming.
            if (const json* ex = r.field(item, "exchange")) {
                if (r.object(*ex, "\"exchange\"")) {
                    q.exchange.name = r.string(*ex, "name").value_or("");
                    q.exchange.streamInterval_ = r.number(*ex, "streamInterval").value_or(0);
                    q.exchange.marketOpen = r.boolean(*ex, "open").value_or(false);
                }
            }
            // An empty object still gives the quote statistics, with each figure unset; an absent
            // one leaves the quote without any.
            if (const json* st = r.field(item, "statistics")) {
                if (r.object(*st, "\"statistics\"")) {
                    StockStatistics s;
                    s.open = r.number(*st, "open");
                    s.high = r.number(*st, "high");
                    s.low = r.number(*st, "low");
                    s.volume = r.number(*st, "volume");
                    s.averageVolume = r.number(*st, "averageVolume");
                    s.peRatio = r.number(*st, "peRatio");
                    s.dividendYield = r.number(*st, "dividendYield");
                    s.yearHigh = r.number(*st, "yearHigh");
                    s.yearLow = r.number(*st, "yearLow");
                    q.statistics = s;
                }
            }
            // Checked once after all fields are read. The fallback values filled in after a failed
            // field are dropped here with the quote.
            if (r.error)
                break;
            quotes.push_back(std::move(q));
        }
    }
    if (r.error)
        return *r.error;
    return quotes;
}

base::Result<std::shared_ptr<ChartData>> ServiceRequest::parseChart(std::string_view body) {
    base::Error error;
    auto root = parseBody(body, error);
    if (!root)
        return error;
    Reader r;
    std::vector<ChartPoint> points;
    const json* list = r.array(*root, "points");
    std::string symbol;
    int64_t interval = 0;
    if (list) {
        if (auto s = r.symbol(*root, "symbol"))
            symbol = *s;
        interval = static_cast<int64_t>(r.number(*root, "interval").value_or(0));
        for (const auto& item : *list) {
            if (!r.object(item, "a point"))
                break;
            ChartPoint p;
            auto time = r.date(item, "time");
            auto close = r.number(item, "close");
            // Must come before the two values are dereferenced below. A missing volume is allowed
            // and becomes 0.
            if (!r.error && (!time || !close))
                r.fail("a point needs a time and a close");
            if (r.error)
                break;
            p.time = *time;
            p.close = *close;
            p.volume = r.number(item, "volume").value_or(0);
            // Equal times pass and only a step back fails: times of 10, 10 and 9 are refused at
            // the third point.
            if (!points.empty() && p.time.timeIntervalSinceReferenceDate() <
                                       points.back().time.timeIntervalSinceReferenceDate())
                r.fail("the points are not in time order");
            // Catches a bad volume as well as a wrong order, before the point is kept.
            if (r.error)
                break;
            points.push_back(p);
        }
    }
    if (r.error)
        return *r.error;
    // No expiration is set here, so the chart counts as expired until its loader sets one, as
    // ChartUpdater does.
    return std::make_shared<ChartData>(symbol, static_cast<int>(interval), std::move(points));
}

// Reads the service's answers and also the files NewsUpdater saves, so a stricter rule here makes
// older cache files unreadable. The symbol stored in those files is not looked at.
base::Result<std::vector<StockNewsItem>> ServiceRequest::parseNews(std::string_view body) {
    base::Error error;
    auto root = parseBody(body, error);
    if (!root)
        return error;
    Reader r;
    std::vector<StockNewsItem> items;
    if (const json* list = r.array(*root, "items")) {
        for (const auto& item : *list) {
            if (!r.object(item, "a news item"))
                break;
            StockNewsItem n;
            auto title = r.string(item, "title");
            // The title must be present, though it may be empty. Source and summary become empty
            // text when absent, and date and link stay unset.
            if (!title && !r.error)
                r.fail("a news item has no title");
            n.title = title.value_or("");
            n.source = r.string(item, "source").value_or("");
            n.date = r.date(item, "date");
            n.url = r.link(item, "url");
            n.summary = r.string(item, "summary").value_or("");
            if (r.error)
                break;
            items.push_back(std::move(n));
        }
    }
    if (r.error)
        return *r.error;
    return items;
}

// Each result needs a valid symbol; name and exchange may be missing and become empty text, and a
// result not marked as an index is taken as none.
base::Result<std::vector<SymbolSearchResult>> ServiceRequest::parseSearch(std::string_view body) {
    base::Error error;
    auto root = parseBody(body, error);
    if (!root)
        return error;
    Reader r;
    std::vector<SymbolSearchResult> results;
    if (const json* list = r.array(*root, "results")) {
        for (const auto& item : *list) {
            if (!r.object(item, "a search result"))
                break;
            SymbolSearchResult s;
            if (auto symbol = r.symbol(item, "symbol"))
                s.symbol = *symbol;
            s.companyName = r.string(item, "name").value_or("");
            s.exchange = r.string(item, "exchange").value_or("");
            s.isIndex = r.boolean(item, "index").value_or(false);
            if (r.error)
                break;
            results.push_back(std::move(s));
        }
    }
    if (r.error)
        return *r.error;
    return results;
}

// More forgiving than the other parsers: a cursor that is absent, empty or of the wrong type means
// there is no further page, so a bad one ends the paging without an error.
std::optional<std::string> ServiceRequest::parseSearchCursor(std::string_view body) {
    base::Error error;
    auto root = parseBody(body, error);
    if (!root)
        return std::nullopt;
    Reader r;
    auto cursor = r.string(*root, "next");
    if (r.error || !cursor || cursor->empty())
        return std::nullopt;
    return cursor;
}

// Makes up an answer of the requested kind without parsing anything. The chart and news branches
// need at least one symbol, which start() has checked.
ServiceRequest::Response ServiceRequest::offlineResponse() const {
    Response response;
    base::Date now = base::Date::now();
    if (flags_ & ServiceRequestFlagChart) {
        std::vector<ChartPoint> points;
        // One point an hour, oldest first as parseChart() requires: i = 0 lies 24 hours back and i
        // = 23 one hour back. The close repeats from 100 to 104, so i = 7 is 17 hours back at 102.
        for (int i = 0; i < 24; ++i)
            points.push_back({now.addingTimeInterval((i - 24) * 3600.0), 100.0 + (i % 5), 1000.0});
        response.chart = std::make_shared<ChartData>(symbols_[0], interval_, std::move(points));
    } else if (flags_ & ServiceRequestFlagNews) {
        response.newsItems.push_back({symbols_[0] + " news", "Offline", now, std::nullopt, ""});
    } else if (flags_ & ServiceRequestFlagSearch) {
        // The query itself is the one hit if it is a symbol; otherwise the search succeeds with no
        // results.
        if (auto symbol = Stock::normalizedSymbol(query_))
            response.searchResults.push_back({*symbol, *symbol, "Offline", false});
    } else {
        for (const auto& symbol : symbols_) {
            StockQuote q;
            q.symbol = symbol;
            q.companyName = symbol;
            q.exchange.name = "Offline";
            q.price = 100;
            q.time = now;
            // Present but with no figures set, like an empty statistics object from the service.
            if (flags_ & ServiceRequestFlagStatistics)
                q.statistics = StockStatistics{};
            response.quotes.push_back(std::move(q));
        }
    }
    return response;
}

void ServiceRequest::setGeneratesOfflineData(bool generate) {
    offlineData = generate;
}

bool ServiceRequest::generatesOfflineData() {
    return offlineData;
}

void ServiceRequest::saveDebugString() {
    std::string text;
    {
        // The lock covers only the copying, so requests can go on logging while the file is
        // written.
        std::lock_guard lock(debugMutex);
        for (const auto& line : debugLines)
            text += line + "\n";
    }
    auto folder = base::applicationDataDirectory() / "Caches";
    auto error = base::createDirectories(folder);
    // Each save replaces the whole file. A failed folder skips the write, and either failure is
    // logged once and not passed on to the caller.
    if (!error)
        error = base::writeFileAtomically(folder / "ServiceRequestDebug.txt", text, 0600);
    if (error)
        StocksLogForCategory(1).error("The request log could not be saved: " +
                                      error->localizedDescription());
}
