// The statistics of a stock as texts: a blank that is told apart by
// identity, the price form that drops fraction digits past a length, the
// magnitude form in the locale, and the update manager's request and
// failure notices that the info page relies on.

#include <gtest/gtest.h>

#include "base/Locale.h"
#include "base/Make.h"
#include "stocks/Stock.h"
#include "stocks/StockUpdateManager.h"
#include "support/StocksTestEnvironment.h"

namespace {

using stocks_testing::StocksEnvironment;

// Checks the texts a Stock gives out and the notices the shared StockUpdateManager sends while it
// fetches them. Formatting cases run under a ScopedLocale, which swaps the current locale and puts
// the earlier one back on destruction, so one case cannot affect the next. The update test turns
// each notice into a short string in one ordered list, so a single comparison covers its kind,
// flag, symbols and order. Tests that need the singletons or the clock create a StocksEnvironment
// first, because its constructor resets the library.
class ScopedLocale {
  public:
    // previous_ is filled in the initializer list, before the body switches the locale; read any
    // later, it would hold the new locale and nothing would be restored.
    explicit ScopedLocale(const char* identifier) : previous_(base::Locale::current()) {
        base::Locale::setCurrent(base::Locale(identifier));
    }
    ~ScopedLocale() { base::Locale::setCurrent(previous_); }

  private:
    base::Locale previous_;
};

TEST(StockStatistics, ABlankValueIsToldApartByIdentityNotByText) {
    Stock stock("ALPH");
    // Has to stay a reference: isBlankValue goes by identity, so a copy into a plain std::string
    // would no longer count as blank.
    const std::string& yield = stock.statisticString(StockStatistic::DividendYield);
    EXPECT_TRUE(Stock::isBlankValue(yield));
    std::string sameText = Stock::BlankValueString();
    EXPECT_FALSE(Stock::isBlankValue(sameText)) << "a copy reads the same but is a value";
    // EXPECT_EQ compares text, so this and the unparseable input below show that the result reads
    // as a blank, not that it is the blank object itself.
    EXPECT_EQ(Stock::formattedStringForString(Stock::BlankValueString(), 2, false, 8),
              Stock::BlankValueString());
    EXPECT_EQ(Stock::formattedStringForString("not a number", 2, false), Stock::BlankValueString());
}

TEST(StockStatistics, PriceAndMagnitudeFormsFollowTheLocaleAndTheLengthLimit) {
    // The limit counts separators too, and -1 sets none. "123,456.78" has 10 characters and one
    // digit less still leaves 9, over the limit of 8, so the value is rounded to "123,457".
    struct Case {
        const char* locale;
        const char* value;
        int digits;
        int limit;
        const char* expected;
    } cases[] = {
        {"en_US", "182.1", 2, -1, "182.10"},      {"en_US", "1234.5678", 4, -1, "1,234.5678"},
        {"en_US", "1234.5678", 4, 8, "1,234.57"},  // 10 characters: two digits go
        {"en_US", "123456.78", 2, 8, "123,457"},   // nothing fits: all digits go
        {"de_DE", "182.1", 2, -1, "182,10"},      {"de_DE", "1234.5678", 4, 8, "1.234,57"},
    };
    for (const auto& c : cases) {
        ScopedLocale locale(c.locale);
        EXPECT_EQ(Stock::formattedStringForString(c.value, c.digits, false, c.limit), c.expected)
            << c.locale << " " << c.value << " limit " << c.limit;
    }
    // Zeros at the end of the fraction are dropped: 41000000000 gives "41B" while 12500 keeps its
    // half as "12.5K". Below a thousand no letter is added.
    struct Magnitude {
        const char* locale;
        const char* value;
        const char* expected;
    } magnitudes[] = {
        {"en_US", "1250000", "1.25M"}, {"en_US", "2.9e12", "2.9T"}, {"en_US", "41000000000", "41B"},
        {"en_US", "950", "950"},       {"en_US", "12500", "12.5K"}, {"de_DE", "1250000", "1,25M"},
    };
    for (const auto& m : magnitudes) {
        ScopedLocale locale(m.locale);
        EXPECT_EQ(Stock::localizedMagnitudeAbbreviatedStringWithString(m.value), m.expected)
            << m.locale << " " << m.value;
    }
    ScopedLocale locale("en_US");
    // With true as the last argument the number is a fraction: 0.012 is multiplied by 100 and
    // keeps two digits.
    EXPECT_EQ(Stock::formattedStringForNumber(0.012f, 2, true), "1.20%");
}

// Records every notice the update manager sends.
class RecordingObserver : public StockUpdateObserver {
  public:
    void stockUpdateManager(StockUpdateManager&,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override {
        events.push_back("updated " + std::to_string(updates) + " " + names(stocks));
    }
    void stockUpdateManagerDidRequestUpdateForStocks(
        StockUpdateManager&,
        const std::vector<std::shared_ptr<Stock>>& stocks,
        unsigned updates) override {
        events.push_back("requested " + std::to_string(updates) + " " + names(stocks));
    }
    void stockUpdateManagerFailedToUpdateStocks(StockUpdateManager&,
                                                const std::vector<std::shared_ptr<Stock>>& stocks,
                                                unsigned updates,
                                                const base::Error&) override {
        events.push_back("failed " + std::to_string(updates) + " " + names(stocks));
    }
    // Symbols are joined with no separator, in the order given. The lists here hold one stock, so
    // the text stays unambiguous.
    static std::string names(const std::vector<std::shared_ptr<Stock>>& stocks) {
        std::string out;
        for (const auto& s : stocks)
            out += s->symbol();
        return out;
    }
    std::vector<std::string> events;
};

TEST(StockStatistics, UpdatesAreAnnouncedWithTheirFlagsAndFailuresReported) {
    StocksEnvironment env;
    StocksEnvironment::setList({"ALPH"});
    auto stock = StockManager::sharedManager().stocksList().front();
    auto observer = std::make_shared<RecordingObserver>();
    auto& updates = StockUpdateManager::sharedManager();
    updates.addUpdateObserver(observer);

    // Empty means the completion has not run yet, which a plain bool could not tell from a
    // failure.
    std::optional<bool> done;
    updates.updateStockComprehensive(stock, [&](bool ok) { done = ok; });
    ASSERT_TRUE(env.runUntil([&] { return done.has_value(); }));
    // The number is the update flag: 2 for a comprehensive update, 1 for the basic one further
    // down.
    EXPECT_EQ(observer->events, (std::vector<std::string>{"requested 2 ALPH", "updated 2 ALPH"}));
    EXPECT_FALSE(Stock::isBlankValue(stock->statisticString(StockStatistic::Open)));
    // The statistic keeps plain digits; a short form such as "1.25M" is made from it separately.
    EXPECT_EQ(stock->statisticString(StockStatistic::Volume), "1250000");
    EXPECT_FALSE(stock->doesMetadataNeedUpdate());

    observer->events.clear();
    // Without this reset the wait below would end at once on the first update's result.
    done.reset();
    env.server.setFailure(quoteserver::QuoteServer::Failure::ServerError, "quotes");
    updates.updateAllStocksBasicWithCompletion([&](bool ok) { done = ok; });
    ASSERT_TRUE(env.runUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_EQ(observer->events, (std::vector<std::string>{"requested 1 ALPH", "failed 1 ALPH"}));
}

TEST(StockStatistics, MarketStatusAndPrecisionComeWithTheQuote) {
    StocksEnvironment env;
    Stock stock("CRLN");
    EXPECT_EQ(stock.marketStatusDescription(), std::nullopt) << "no quote yet";
    EXPECT_TRUE(stock.doesQuoteNeedUpdate());
    StockQuote quote;
    quote.symbol = "CRLN";
    quote.price = 0.75;
    quote.exchange = {"Halvern", false, 0};
    stock.applyQuote(quote);
    EXPECT_EQ(stock.marketStatusDescription(), "MARKET_CLOSED") << "no table here: the key shows";
    EXPECT_EQ(stock.pricePrecision(), 4);
    EXPECT_FALSE(stock.doesQuoteNeedUpdate());
    // The quote's age follows the manual clock, and a quote exactly one lifetime old already
    // counts as stale.
    env.clock->advance(Stock::kDefaultQuoteLifetime);
    EXPECT_TRUE(stock.doesQuoteNeedUpdate());
}

}  // namespace
