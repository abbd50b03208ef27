/*
 * Answers four GET endpoints out of one JSON object of fixtures. Each request is recorded, passes
 * through wait(), where it may be held or delayed, and then gets its body from answer(), which
 * applies the chosen failure last. Handlers run on the HTTP library's threads while the owner
 * calls the setters from its own, so mutex_ guards the fixtures, failures, counters and hold state
 * they share. No handler keeps that lock while it sleeps, and stop() gives it up before it joins.
 * Fixtures and counters belong to this object and not to the listening server, so they outlast a
 * stop and a new start.
 */
#include "QuoteServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <thread>

namespace quoteserver {

using nlohmann::json;

namespace {

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative values, which a plain char of non-ASCII text can hold.
std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Derives the dependent figures from price and change. The previous close is price - change, so
// 184.25 with a change of 2.15 gives 182.10 and a changePercent of about 1.18. When price equals
// change that close would be zero, and the percentage is set to 0 instead of dividing by it.
json quote(const char* symbol,
           const char* name,
           const char* exchange,
           bool open,
           double stream,
           double price,
           double change,
           double cap) {
    return json{{"symbol", symbol},
                {"name", name},
                {"exchange", {{"name", exchange}, {"open", open}, {"streamInterval", stream}}},
                {"price", price},
                {"change", change},
                {"changePercent", price != change ? change / (price - change) * 100 : 0},
                {"marketCap", cap},
                {"time", "2024-01-15T09:59:00Z"},
                {"infoURL", std::string("https://quotes.example/") + symbol},
                {"statistics",
                 {{"open", price - change},
                  {"high", price * 1.01},
                  {"low", price * 0.98},
                  {"volume", 1250000},
                  {"averageVolume", 1400000},
                  {"peRatio", 18.4},
                  {"dividendYield", 1.2},
                  {"yearHigh", price * 1.3},
                  {"yearLow", price * 0.7}}}};
}

// Points of one interval ending at 2024-01-15T16:00:00Z: a steady walk from
// the previous close to the price, with a small repeating wobble.
json intervalPoints(double from, double to, int interval) {
    struct Span {
        int count;
        double step;  // seconds between points
    };
    // Indexed by interval, 0 to 8. Entry 0 has 27 points 900 seconds apart, which is 26 * 900 =
    // 23400 seconds, so the day runs from 09:30 to 16:00. Steps are plain calendar time and do not
    // skip weekends.
    static constexpr Span spans[] = {{27, 900},        {40, 9 * 3600},      {22, 86400},
                                     {64, 86400},      {126, 86400},        {52, 7 * 86400},
                                     {104, 7 * 86400}, {60, 30.44 * 86400}, {120, 30.44 * 86400}};
    // The clamp keeps the index inside the nine entries.
    const Span& span = spans[std::clamp(interval, 0, 8)];
    // Longer intervals start further from today's price.
    double start = interval == 0 ? from : to * (1 - 0.04 * interval);
    constexpr double kEnd = QuoteServer::kFixturesEnd;
    json points = json::array();
    for (int i = 0; i < span.count; ++i) {
        // Runs from 0 at the first point to 1 at the last; every span has more than one point, so
        // the divisor is never zero.
        double t = static_cast<double>(i) / (span.count - 1);
        // Both sines are 0 at i = 0, so the first close is exactly `start`. The wobble is at most
        // 1.7% of `to`, and the last close lands that near the price rather than on it.
        double close =
            start + (to - start) * t + to * (0.012 * std::sin(i * 0.7) + 0.005 * std::sin(i * 2.3));
        // Counted back from the end, so the last point falls exactly on kEnd whatever the step.
        std::time_t when = static_cast<std::time_t>(kEnd - (span.count - 1 - i) * span.step);
        char time[32];
        std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&when));
        // The volume depends on i alone and so is the same on every run: 1000, 4000, 7000, 10000,
        // 2000 and so on, repeating after 11 points.
        points.push_back({{"time", time}, {"close", close}, {"volume", 1000 * (1 + (i * 3) % 11)}});
    }
    return points;
}

}  // namespace

// Builds the shape the rest of the class reads: "quotes" is an array, "news" and "charts" are
// objects keyed by symbol. News and charts are generated from the finished quotes, so a quote
// added above that loop gets both without more work.
json QuoteServer::defaultFixtures() {
    json quotes = json::array({
        quote("ALPH", "Alphane Industries", "Nordvik", true, 0, 184.25, 2.15, 2.9e12),
        quote("BRVO", "Bravolt Energy", "Nordvik", true, 0, 61.40, -0.85, 4.1e10),
        quote("CRLN", "Carlinth Foods", "Halvern", false, 0, 23.10, 0.12, 7.5e9),
        quote("DLTA", "Deltamere Bank", "Halvern", false, 0, 47.95, -1.30, 1.6e11),
        quote("ECHO", "Echovale Systems", "Nordvik", true, 0, 312.80, 5.60, 8.2e11),
    });
    // The closed exchange's last quotes are from the evening before.
    for (auto& q : quotes) {
        if (!q["exchange"]["open"].get<bool>())
            q["time"] = "2024-01-12T21:00:00Z";
    }
    // An index: no market capitalisation, earnings ratio or yield.
    json index = quote("^NRDX", "Nordvik Composite", "Nordvik", true, 0, 4821.37, -12.64, 0);
    // quote() fills these in for every symbol, so the index has to drop them; the 0 passed as its
    // cap never shows.
    index.erase("marketCap");
    index["statistics"].erase("peRatio");
    index["statistics"].erase("dividendYield");
    // Search results copy this flag; quotes without it count as false there.
    index["index"] = true;
    // Has to come before the loop below, or the index would have no news or charts.
    quotes.push_back(index);
    json news = json::object();
    json charts = json::object();
    for (const auto& q : quotes) {
        std::string s = q["symbol"];
        news[s] =
            json::array({{{"title", q["name"].get<std::string>() + " reports quarterly results"},
                          {"source", "Market Wire"},
                          {"summary", q["name"].get<std::string>() +
                                          " reported revenue above its own forecast."},
                          {"date", "2024-01-15T08:30:00Z"},
                          {"url", "https://news.example/" + s + "/results"}},
                         {{"title", "Analysts look at " + q["name"].get<std::string>()},
                          {"source", "Daily Ledger"},
                          {"summary", "What the desks expect of the coming quarter."},
                          {"date", "2024-01-14T17:05:00Z"},
                          {"url", "https://news.example/" + s + "/analysts"}}});
        double price = q["price"].get<double>();
        // The previous close, where the series of interval 0 begins.
        double previous = price - q["change"].get<double>();
        json byInterval = json::object();
        // The keys are the strings "0" to "8", since answer() looks a series up by the text of the
        // interval number.
        for (int interval = 0; interval <= 8; ++interval)
            byInterval[std::to_string(interval)] = intervalPoints(previous, price, interval);
        charts[s] = byInterval;
    }
    return json{{"quotes", quotes}, {"news", news}, {"charts", charts}};
}

// Seven conversions mean that all six numbers and the zone letter were read; "2024-01-15" stops
// after three and gives none.
std::optional<double> QuoteServer::parseTime(const std::string& text) {
    std::tm parts{};
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-01 becomes 124 and 0. timegm then
    // reads the fields as UTC, where mktime would apply the machine's own zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<double>(timegm(&parts));
}

// Works on its own copy and returns it. The fixtures may come from a user's file, so each level's
// shape is checked before it is indexed: operator[] would add a missing key to an object and throw
// on other types.
json QuoteServer::shiftedFixtures(json fixtures, double seconds) {
    auto shift = [seconds](json& holder, const char* key) {
        if (!holder.is_object() || !holder.contains(key) || !holder[key].is_string())
            return;
        auto when = parseTime(holder[key].get<std::string>());
        if (!when)
            return;
        // Fractions of a second are dropped. With 86400 seconds, "2024-01-15T09:59:00Z" becomes
        // "2024-01-16T09:59:00Z".
        auto moved = static_cast<std::time_t>(*when + seconds);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&moved));
        holder[key] = text;
    };
    auto has = [&](const char* key, bool array) {
        return fixtures.is_object() && fixtures.contains(key) &&
               (array ? fixtures[key].is_array() : fixtures[key].is_object());
    };
    if (has("quotes", true))
        for (auto& q : fixtures["quotes"])
            shift(q, "time");
    if (has("news", false))
        for (auto& [symbol, items] : fixtures["news"].items())
            for (auto& n : items)
                shift(n, "date");
    if (has("charts", false)) {
        for (auto& [symbol, series] : fixtures["charts"].items()) {
            // A symbol's chart is either one list for all intervals or an object of lists, the two
            // forms the setChart overloads store; both pass through here.
            auto points = [&](json& list) {
                if (list.is_array())
                    for (auto& p : list)
                        shift(p, "time");
            };
            if (series.is_object())
                for (auto& [interval, list] : series.items())
                    points(list);
            else
                points(series);
        }
    }
    return fixtures;
}

QuoteServer::QuoteServer(json fixtures) : fixtures_(std::move(fixtures)) {}

// Handlers held in wait() must be released before runner_ is destroyed, since its own stop waits
// for them and cannot wake them.
QuoteServer::~QuoteServer() {
    stop();
}

// The runner calls this setup before it binds the port, so the routes exist when the first request
// arrives. It does so for each fresh server, but not when one is already running.
int QuoteServer::start(int port) {
    return runner_.start(port, [this](httplib::Server& server) {
        server.set_tcp_nodelay(true);
        // One request a connection, so stopping never waits for an idle keep-alive.
        server.set_keep_alive_max_count(1);
        install(server);
    });
}

// Gives all four endpoints the same handler. The name is captured by value because the loop
// variable is gone by the time a request comes.
void QuoteServer::install(httplib::Server& server) {
    for (const char* endpoint : {"quotes", "chart", "news", "search"}) {
        std::string name = endpoint;
        server.Get("/v1/" + name,
                   [this, name](const httplib::Request& request, httplib::Response& response) {
                       // A multimap sorts by key, so the recorded query does not depend on the
                       // client's order: "?symbol=ALPH&interval=3" is kept as
                       // "interval=3&symbol=ALPH".
                       std::multimap<std::string, std::string> params(request.params.begin(),
                                                                      request.params.end());
                       {
                           // This lock must end before wait(), which takes the same non-recursive
                           // mutex. Recording comes first so that a test can see a request that is
                           // still held.
                           std::lock_guard lock(mutex_);
                           ++counts_[name];
                           std::string query;
                           for (const auto& [k, v] : params)
                               query += (query.empty() ? "" : "&") + k + "=" + v;
                           queries_[name].push_back(query);
                       }
                       // The answer is built after the wait, so fixtures and failures changed
                       // while a request is held show in its answer.
                       wait();
                       Answer a = answer(name, params);
                       response.status = a.status;
                       response.set_content(a.body, "application/json");
                   });
    }
}

// Ends the hold first, then joins. The lock is given up in between because released handlers need
// it to leave wait() and to build their answers; joining under it would deadlock. Holding stays
// off for a later start.
void QuoteServer::stop() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        ++releaseGeneration_;
        released_.notify_all();
    }
    runner_.stop();
}

bool QuoteServer::isRunning() const {
    return runner_.isRunning();
}

std::string QuoteServer::baseURL() const {
    return runner_.address();
}

// Replaces the whole object without merging fields, or appends it when the symbol is new. Symbols
// should be stored in upper case: answer() upper-cases the requested one and compares exactly.
void QuoteServer::setQuote(const json& quote) {
    std::lock_guard lock(mutex_);
    auto& quotes = fixtures_["quotes"];
    for (auto& q : quotes) {
        if (q.value("symbol", "") == quote.value("symbol", "")) {
            q = quote;
            return;
        }
    }
    quotes.push_back(quote);
}

void QuoteServer::setNews(const std::string& symbol, const json& items) {
    std::lock_guard lock(mutex_);
    fixtures_["news"][symbol] = items;
}

// Kept in a list apart from "quotes", so that search finds these entries while the quotes endpoint
// does not.
void QuoteServer::addSearchEntries(const json& entries) {
    std::lock_guard lock(mutex_);
    json& list = fixtures_["searchOnly"];
    // On first use operator[] has just created a null here.
    if (!list.is_array())
        list = json::array();
    for (const auto& entry : entries)
        list.push_back(entry);
}

// Replaces whatever the symbol had, including lists set for single intervals.
void QuoteServer::setChart(const std::string& symbol, const json& points) {
    std::lock_guard lock(mutex_);
    fixtures_["charts"][symbol] = points;
}

void QuoteServer::setChart(const std::string& symbol, int interval, const json& points) {
    std::lock_guard lock(mutex_);
    json& series = fixtures_["charts"][symbol];
    // A list that served every interval is dropped here, so intervals not set afterwards answer
    // with no points.
    if (!series.is_object())
        series = json::object();
    series[std::to_string(interval)] = points;
}

// The entry under "" is the default for all endpoints. Setting it clears the single ones, so the
// new value holds everywhere; a later call can make an exception, such as ServerError for all and
// then None for "news".
void QuoteServer::setFailure(Failure failure, const std::string& endpoint) {
    std::lock_guard lock(mutex_);
    if (endpoint.empty()) {
        failures_.clear();
        failures_[""] = failure;
    } else {
        failures_[endpoint] = failure;
    }
}

// An endpoint's own entry wins over the default, even when it is None. Takes no lock: answer()
// already holds mutex_.
QuoteServer::Failure QuoteServer::failureFor(const std::string& endpoint) const {
    auto it = failures_.find(endpoint);
    if (it != failures_.end())
        return it->second;
    it = failures_.find("");
    return it == failures_.end() ? Failure::None : it->second;
}

void QuoteServer::setDelay(int milliseconds) {
    std::lock_guard lock(mutex_);
    delay_ = std::max(0, milliseconds);
}

// Turning it off also lets the waiting answers go.
void QuoteServer::setHolding(bool holding) {
    std::lock_guard lock(mutex_);
    holding_ = holding;
    if (!holding) {
        ++releaseGeneration_;
        released_.notify_all();
    }
}

// Frees the answers held now but leaves holding_ on, so the next request is held again.
void QuoteServer::release() {
    std::lock_guard lock(mutex_);
    ++releaseGeneration_;
    released_.notify_all();
}

// Each handler lowers the count itself once it wakes, so the count can stay above zero for a
// moment after release().
int QuoteServer::heldCount() const {
    std::lock_guard lock(mutex_);
    return held_;
}

int QuoteServer::requestCount(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(endpoint);
    return it == counts_.end() ? 0 : it->second;
}

std::string QuoteServer::lastQuery(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    auto it = queries_.find(endpoint);
    return it == queries_.end() || it->second.empty() ? std::string() : it->second.back();
}

// Returns a copy made under the lock, which the caller can read while requests go on arriving.
std::vector<std::string> QuoteServer::queries(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    auto it = queries_.find(endpoint);
    return it == queries_.end() ? std::vector<std::string>() : it->second;
}

void QuoteServer::wait() {
    std::unique_lock lock(mutex_);
    if (holding_) {
        // Each held request waits for the generation to move past the one it saw. If two wait at
        // 3, release() makes it 4 and both leave, while a request arriving later remembers 4 and
        // waits for 5. The holding_ flag could not tell them apart, as release() leaves it on.
        uint64_t generation = releaseGeneration_;
        ++held_;
        released_.wait(lock, [&] { return releaseGeneration_ != generation; });
        --held_;
    }
    // Read under the lock, then slept without it, so that other requests and the setters are not
    // blocked.
    int delay = delay_;
    lock.unlock();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

// Holds the lock throughout, so a body shows one state of the fixtures. The normal body is built
// even when a failure is set, because two of the failures are made from it.
QuoteServer::Answer QuoteServer::answer(const std::string& endpoint,
                                        const std::multimap<std::string, std::string>& params) {
    auto param = [&](const std::string& key) {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    std::lock_guard lock(mutex_);
    json body;
    if (endpoint == "quotes") {
        json quotes = json::array();
        bool statistics = param("statistics") == "1";
        // Quotes come in the order asked. Unknown symbols are left out, and one asked twice
        // appears twice.
        std::stringstream list(param("symbols"));
        std::string symbol;
        while (std::getline(list, symbol, ',')) {
            for (const auto& q : fixtures_["quotes"]) {
                if (q.value("symbol", "") != upper(symbol))
                    continue;
                json copy = q;
                if (!statistics)
                    copy.erase("statistics");
                quotes.push_back(copy);
            }
        }
        body = {{"quotes", quotes}};
    } else if (endpoint == "chart") {
        std::string symbol = upper(param("symbol"));
        // atoi gives 0 for missing or non-numeric text, which selects the day's series.
        int interval = std::atoi(param("interval").c_str());
        // One series for every interval, or one per interval ("0" to "8").
        json series = fixtures_["charts"].value(symbol, json::array());
        json points =
            series.is_object() ? series.value(std::to_string(interval), json::array()) : series;
        body = {{"symbol", symbol}, {"interval", interval}, {"points", points}};
    } else if (endpoint == "news") {
        std::string symbol = upper(param("symbol"));
        body = {{"symbol", symbol}, {"items", fixtures_["news"].value(symbol, json::array())}};
    } else {
        std::string query = lower(param("query"));
        // Pages of at most kSearchPageSize; the cursor is the offset of the next.
        size_t limit = kSearchPageSize;
        // Zero, negative or unreadable limits keep 20; 5 gives 5, and 50 is cut to 20.
        if (auto asked = std::atoi(param("limit").c_str()); asked > 0)
            limit = std::min(limit, static_cast<size_t>(asked));
        size_t offset = static_cast<size_t>(std::max(0, std::atoi(param("cursor").c_str())));
        json matches = json::array();
        json candidates = fixtures_["quotes"];
        for (const auto& entry : fixtures_.value("searchOnly", json::array()))
            candidates.push_back(entry);
        for (const auto& q : candidates) {
            std::string s = q.value("symbol", "");
            std::string name = q.value("name", "");
            // Quotes store the exchange as an object with a name, search entries may store plain
            // text. The key itself must be present, as operator[] on a const object requires it.
            std::string exchange = q["exchange"].is_object() ? q["exchange"].value("name", "")
                                                             : q.value("exchange", "");
            // A symbol must begin with the query, a name may contain it anywhere: "bank" finds
            // Deltamere Bank. An empty query matches nothing.
            if (!query.empty() &&
                (lower(s).rfind(query, 0) == 0 || lower(name).find(query) != std::string::npos))
                matches.push_back({{"symbol", s},
                                   {"name", name},
                                   {"exchange", exchange},
                                   {"index", q.value("index", false)}});
        }
        json results = json::array();
        for (size_t i = offset; i < matches.size() && i < offset + limit; ++i)
            results.push_back(matches[i]);
        // With 45 matches and a limit of 20, the pages carry "20", then "40", then no cursor,
        // which marks the last page.
        if (offset + limit < matches.size())
            body["next"] = std::to_string(offset + limit);
        body["results"] = results;
    }
    std::string text = body.dump();
    switch (failureFor(endpoint)) {
        case Failure::None:
            return {200, text};
        case Failure::ServerError:
            return {500, R"({"error":"unavailable"})"};
        // The same text for every endpoint; its doubled comma stops any JSON parser.
        case Failure::Malformed:
            return {200, "{\"quotes\": [{\"symbol\": \"ALPH\", \"price\": 1.0,,]}"};
        case Failure::WrongType: {
            // Every array the reader expects becomes a string, every price a string.
            json wrong = body;
            // Visits top-level values only: a chart answer keeps its symbol and interval while
            // "points" becomes a string. The result still parses.
            for (auto& [key, value] : wrong.items()) {
                if (value.is_array())
                    value = "not a list";
            }
            return {200, wrong.dump()};
        }
        // The closing brace is the last character, so half the text can never be complete JSON.
        case Failure::Truncated:
            return {200, text.substr(0, text.size() / 2)};
    }
    return {200, text};
}

}  // namespace quoteserver
