// The quote service's format as the library reads it: good answers parse,
// every malformed, truncated or wrong-typed one is refused whole, links that
// are not http or https are dropped, and symbols are checked and encoded
// before they reach a URL.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/URL.h"
#include "stocks/NetPreferences.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StocksUtilities.h"

namespace {

TEST(ServiceRequest, QuotesParseWithExchangeStatisticsAndLinks) {
    // The first quote fills most of the optional fields. The second has just a symbol, a price and
    // a link that has to be dropped, which shows how little a quote needs.
    auto quotes = ServiceRequest::parseQuotes(R"J({"quotes": [
        {"symbol": "alph", "name": "Alphane", "price": 10.5, "change": -0.5, "changePercent": -4.5,
         "marketCap": 1e9, "time": "2024-01-15T09:59:00Z", "infoURL": "https://quotes.example/ALPH",
         "exchange": {"name": "Nordvik", "open": true, "streamInterval": 15},
         "statistics": {"open": 11, "high": 12, "yearLow": 3}},
        {"symbol": "BRVO", "price": 3, "infoURL": "javascript:alert"}]})J");
    ASSERT_TRUE(quotes.ok()) << quotes.error().localizedDescription();
    ASSERT_EQ(quotes->size(), 2u);
    const auto& a = (*quotes)[0];
    // The symbol arrives as "alph" and is put in upper case while it is parsed.
    EXPECT_EQ(a.symbol, "ALPH");
    EXPECT_EQ(a.companyName, "Alphane");
    EXPECT_DOUBLE_EQ(a.price, 10.5);
    EXPECT_EQ(a.exchange.name, "Nordvik");
    EXPECT_TRUE(a.exchange.marketOpen);
    EXPECT_DOUBLE_EQ(a.exchange.streamInterval(), 15);
    ASSERT_TRUE(a.statistics);
    EXPECT_EQ(a.statistics->high, 12);
    // A statistic the answer leaves out stays unset, so it cannot be mistaken for a low of 0.
    EXPECT_FALSE(a.statistics->low);
    ASSERT_TRUE(a.infoURL);
    EXPECT_EQ(a.infoURL->absoluteString(), "https://quotes.example/ALPH");
    EXPECT_FALSE((*quotes)[1].infoURL) << "only web links are kept";
    // Without a statistics object there is no statistics value, as opposed to one with empty
    // fields.
    EXPECT_FALSE((*quotes)[1].statistics);
}

TEST(ServiceRequest, BadAnswersAreRefusedWhole) {
    // The name is printed with a failed check, so the bad body can be told from the others in the
    // loop.
    struct Case {
        const char* name;
        const char* body;
    } cases[] = {
        {"not JSON", "quotes"},
        {"truncated", R"J({"quotes": [{"symbol": "ALPH", "price": 1)J"},
        {"array root", R"J([{"symbol": "ALPH", "price": 1}])J"},
        {"quotes not a list", R"J({"quotes": "ALPH"})J"},
        {"missing quotes", R"J({"results": []})J"},
        {"quote not an object", R"J({"quotes": [1]})J"},
        {"price as text", R"J({"quotes": [{"symbol": "ALPH", "price": "1.0"}]})J"},
        {"no price", R"J({"quotes": [{"symbol": "ALPH"}]})J"},
        {"bad symbol", R"J({"quotes": [{"symbol": "AL PH", "price": 1}]})J"},
        {"symbol a number", R"J({"quotes": [{"symbol": 7, "price": 1}]})J"},
        {"exchange a string",
         R"J({"quotes": [{"symbol": "ALPH", "price": 1, "exchange": "Nordvik"}]})J"},
        {"open as text",
         R"J({"quotes": [{"symbol": "A", "price": 1, "exchange": {"open": "yes"}}]})J"},
        {"bad date", R"J({"quotes": [{"symbol": "ALPH", "price": 1, "time": "yesterday"}]})J"},
        {"second quote bad",
         R"J({"quotes": [{"symbol": "A", "price": 1}, {"symbol": "B", "price": null, "change": "x"}]})J"},
    };
    for (const auto& c : cases) {
        auto result = ServiceRequest::parseQuotes(c.body);
        // An assert, because the error read below exists only when the parse has failed.
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().domain(), StocksErrorDomain) << c.name;
        // Every case gives the same domain and code, so callers need to handle a single kind of
        // error for a bad answer.
        EXPECT_EQ(result.error().code(), StocksErrorMalformedData) << c.name;
    }
}

TEST(ServiceRequest, ChartNewsAndSearchAnswers) {
    auto chart = ServiceRequest::parseChart(R"J({"symbol": "ALPH", "interval": 2, "points": [
        {"time": "2024-01-15T09:00:00Z", "close": 1}, {"time": "2024-01-15T10:00:00Z", "close": 2}]})J");
    ASSERT_TRUE(chart.ok());
    EXPECT_EQ((*chart)->points().size(), 2u);
    EXPECT_EQ((*chart)->interval(), 2);
    // The same two points in reverse order. They are refused, not sorted, so code that uses a
    // chart can rely on rising times.
    EXPECT_FALSE(ServiceRequest::parseChart(R"J({"symbol": "ALPH", "points": [
        {"time": "2024-01-15T10:00:00Z", "close": 2}, {"time": "2024-01-15T09:00:00Z", "close": 1}]})J")
                     .ok())
        << "points out of time order";
    // A point without a time makes the whole chart fail instead of being skipped.
    EXPECT_FALSE(
        ServiceRequest::parseChart(R"J({"symbol": "ALPH", "points": [{"close": 1}]})J").ok());

    // Two of the three links are not web links. This costs those items their link but not their
    // place, so all three are still there.
    auto news = ServiceRequest::parseNews(R"J({"items": [
        {"title": "One", "url": "https://news.example/1", "date": "2024-01-15T08:00:00Z"},
        {"title": "Two", "url": "file:///etc/passwd"},
        {"title": "Three", "url": "tel:123"}]})J");
    ASSERT_TRUE(news.ok());
    ASSERT_EQ(news->size(), 3u);
    EXPECT_TRUE((*news)[0].url);
    EXPECT_FALSE((*news)[1].url);
    EXPECT_FALSE((*news)[2].url);
    // A title is required: a good link does not make up for a missing one, and the answer is
    // refused.
    EXPECT_FALSE(ServiceRequest::parseNews(R"J({"items": [{"url": "https://x.example"}]})J").ok());

    auto results =
        ServiceRequest::parseSearch(R"J({"results": [{"symbol": "ECHO", "name": "Echovale"}]})J");
    ASSERT_TRUE(results.ok());
    EXPECT_EQ((*results)[0].symbol, "ECHO");
    // A single result given as an object is not taken for a list of one.
    EXPECT_FALSE(ServiceRequest::parseSearch(R"J({"results": {"symbol": "ECHO"}})J").ok());
}

TEST(ServiceRequest, SymbolsAreCheckedAndEncodedBeforeTheURL) {
    // The requests here are only built, not sent, so nothing has to listen at this address. The
    // preferences are shared by the whole process, which is why the address is cleared again at
    // the end.
    NetPreferences::sharedPreferences().setServiceBaseURL(
        base::URL::parse("http://127.0.0.1:9/api"));
    // Two of the four symbols fail the check and are dropped without failing the request. The
    // others are put in upper case and keep their order, so ALPH and BRVO are left.
    auto quotes = ServiceRequest::quotesRequest({"alph", "A&B=C", "../x", "BRVO"}, true);
    EXPECT_EQ(quotes->symbols(), (std::vector<std::string>{"ALPH", "BRVO"}));
    ASSERT_TRUE(quotes->url());
    EXPECT_EQ(quotes->url()->absoluteString(),
              "http://127.0.0.1:9/api/v1/quotes?symbols=ALPH,BRVO&statistics=1");
    // The text contains the characters that divide up a URL. Unencoded, the & would start a second
    // parameter and the # would cut off the rest, including the limit.
    auto search = ServiceRequest::searchRequest("a b&c=d#e");
    ASSERT_TRUE(search->url());
    EXPECT_EQ(search->url()->query().value_or(""), "query=a%20b%26c%3Dd%23e&limit=20");
    NetPreferences::sharedPreferences().setServiceBaseURL(base::URL::parse("ftp://127.0.0.1/"));
    // The request made earlier now has no URL, so the address is read from the preferences when
    // url() is called and not fixed when the request is made.
    EXPECT_FALSE(quotes->url()) << "only an http or https service address is used";
    NetPreferences::sharedPreferences().setServiceBaseURL(std::nullopt);
}

TEST(Stock, SymbolForURL) {
    // The symbol may be in the query, the host or the first part of the path. The query wins over
    // the host: with host "quote" and symbol=%5EDJI the answer is ^DJI. The check comes after
    // percent-decoding, so A%26B is refused as A&B, and empty or 26-letter text gives no symbol.
    struct Case {
        const char* url;
        std::optional<std::string> symbol;
    } cases[] = {
        {"zurozi://?symbol=alph", "ALPH"},
        {"zurozi://BRVO", "BRVO"},
        {"zurozi:///ECHO/extra", "ECHO"},
        {"zurozi://quote?symbol=%5EDJI", "^DJI"},
        {"zurozi://?symbol=A%26B", std::nullopt},
        {"zurozi://?symbol=..%2F..%2Fetc", std::nullopt},
        {"zurozi://?symbol=", std::nullopt},
        {"zurozi://?symbol=ABCDEFGHIJKLMNOPQRSTUVWXYZ", std::nullopt},
        {"zurozi:", std::nullopt},
    };
    for (const auto& c : cases) {
        auto url = base::URL::parse(c.url);
        // The URL itself must parse, so an expected empty answer can come only from symbolForURL
        // and not from a bad URL.
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(Stock::symbolForURL(*url), c.symbol) << c.url;
    }
}

TEST(Stock, ArchiveDictionaryRoundTripsAndStaleness) {
    // The clock stands still unless the test moves it, which makes the edge of staleness exact.
    base::ScopedManualClock clock(base::Date(1000));
    auto stock = std::make_shared<Stock>("ALPH");
    // A stock that has never had a quote counts as stale, so it is due for one from the start.
    EXPECT_TRUE(stock->isQuoteStale());
    StockQuote quote;
    quote.symbol = "ALPH";
    quote.companyName = "Alphane";
    quote.price = 12;
    // The last value is the stream interval in seconds, which sets how long the quote stays fresh.
    quote.exchange = {"Nordvik", true, 15};
    quote.infoURL = base::URL::parse("https://quotes.example/ALPH");
    stock->applyQuote(quote);
    EXPECT_FALSE(stock->isQuoteStale());
    // Staleness begins at exactly 15 seconds, not after them.
    clock->advance(15);
    EXPECT_TRUE(stock->isQuoteStale()) << "stale after the exchange's stream interval";
    auto copy = Stock::stockWithArchiveDictionary(base::Value(stock->archiveDictionary()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->symbol(), "ALPH");
    EXPECT_EQ(copy->companyName(), "Alphane");
    EXPECT_DOUBLE_EQ(copy->price(), 12);
    EXPECT_DOUBLE_EQ(copy->exchange().streamInterval(), 15);
    // The time of the last update is archived too, so a restored stock is as old as the one that
    // was saved and does not pass for fresh.
    EXPECT_EQ(copy->timeQuoteLastUpdated(), stock->timeQuoteLastUpdated());
    // The symbol is checked on the way in from an archive as well, and a bad one gives no stock.
    EXPECT_FALSE(Stock::stockWithArchiveDictionary(base::Value::dictionary({{"symbol", "a b"}})));
}

}  // namespace
