/*
 * Turns symbols, links, archive dictionaries, search results and quote records into the state of
 * one stock, and that state into texts. Input enters through the two factories and applyQuote; the
 * quote time set there decides both staleness and whether the price texts show a number or a dash.
 * Statistics take a two-step path: applyQuote stores them as locale-independent decimal texts, and
 * the static formatters later parse those texts and write them for the current locale. The price
 * text is cached, so whatever changes the price or the locale has to drop it.
 */
#include "stocks/Stock.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/Locale.h"
#include "base/NumberFormatter.h"
#include "base/StringFormat.h"
#include "base/Utf16.h"
#include "stocks/StocksBundles.h"

namespace {

// Writes the shortest text that reads back as the same double, with a point in every locale.
// to_chars picks the shorter of fixed and scientific notation, so 182.1 gives "182.1" but 1000000
// gives "1e+06"; readDecimalText takes both. A missing or non-finite value gives none, which
// statisticString turns into the blank.
std::optional<std::string> decimalText(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
    return std::string(buffer, result.ptr);
}

std::optional<double> readDecimalText(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" parses as 12 but stops before the end, so it is
    // refused. The finite check is needed because from_chars also accepts "inf" and "nan".
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

// Takes the symbol as it is. The factories pass a normalized one, and other callers should too,
// because applyQuote compares symbols exactly, case included.
Stock::Stock(std::string symbol) : symbol_(std::move(symbol)) {}

bool Stock::isValidSymbol(std::string_view symbol) {
    if (symbol.empty() || symbol.size() > kMaxSymbolLength)
        return false;
    // The loop variable is unsigned because isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (unsigned char c : symbol) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '^' && c != '=')
            return false;
    }
    return true;
}

std::optional<std::string> Stock::normalizedSymbol(std::string_view symbol) {
    if (!isValidSymbol(symbol))
        return std::nullopt;
    std::string upper(symbol);
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The first source present decides, even when its symbol turns out invalid: a "symbol" item with a
// bad or missing value gives none and does not fall back to the host, nor does a non-empty host
// fall back to the path.
std::optional<std::string> Stock::symbolForURL(const base::URL& url) {
    base::URLComponents components(url);
    if (auto items = components.queryItems()) {
        for (const auto& item : *items) {
            if (item.name == "symbol")
                return item.value ? normalizedSymbol(*item.value) : std::nullopt;
        }
    }
    if (auto host = url.host(); host && !host->empty())
        return normalizedSymbol(*host);
    std::string path = url.path();
    size_t start = path.find_first_not_of('/');
    if (start == std::string::npos)
        return std::nullopt;
    size_t end = path.find('/', start);
    // For "/aapl/news" start is 1 and end is 5, so four characters are taken and the result is
    // "AAPL". Without a second slash, npos as the count takes the rest of the path.
    return normalizedSymbol(path.substr(start, end == std::string::npos ? end : end - start));
}

std::optional<base::URL> Stock::webURL(const std::optional<base::URL>& url) {
    if (!url || !url->host() || url->host()->empty())
        return std::nullopt;
    std::string scheme = url->scheme().value_or("");
    // Schemes are case-insensitive, so "HTTPS" has to pass as well; only this copy is lowered and
    // the link is returned unchanged.
    for (auto& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return url;
}

// Rebuilds a stock from stored values, which are checked again since they may not come from
// archiveDictionary. Statistics are not archived, so isStatisticsStale is true until a
// comprehensive quote is applied.
std::shared_ptr<Stock> Stock::stockWithArchiveDictionary(const base::Value& dictionary) {
    auto symbol = normalizedSymbol(dictionary["symbol"].asString());
    if (!symbol)
        return nullptr;
    auto stock = std::make_shared<Stock>(*symbol);
    stock->companyName_ = dictionary["companyName"].asString();
    if (auto s = dictionary["shortName"].getString())
        stock->shortName_ = *s;
    stock->exchange_.name = dictionary["exchange"].asString();
    stock->exchange_.streamInterval_ = dictionary["streamInterval"].asDouble();
    stock->exchange_.marketOpen = dictionary["marketOpen"].asBool();
    // A non-finite number becomes 0. For the quote time that means no quote at all, so the price
    // texts show a dash and the quote counts as stale.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    stock->price_ = finite(dictionary["price"].asDouble());
    stock->change_ = finite(dictionary["change"].asDouble());
    stock->changePercent_ = finite(dictionary["changePercent"].asDouble());
    // The key is tested first so that an unknown market cap stays none instead of turning into 0.
    if (dictionary.contains("marketCap"))
        stock->marketCap_ = finite(dictionary["marketCap"].asDouble());
    stock->timeQuoteLastUpdated_ = finite(dictionary["timeQuoteLastUpdated"].asDouble());
    if (auto link = dictionary["infoURL"].getString())
        stock->infoURL_ = webURL(base::URL::parse(*link));
    return stock;
}

std::string Stock::listName() const {
    if (shortName_ && !shortName_->empty())
        return *shortName_;
    return companyName_.empty() ? symbol_ : companyName_;
}

bool Stock::isQuoteStale() const {
    if (timeQuoteLastUpdated_ == 0)
        return true;
    // With a stream interval of 15 the quote is stale once 15 seconds have passed; with 0 it is
    // stale after kDefaultQuoteLifetime.
    double lifetime =
        exchange_.streamInterval() > 0 ? exchange_.streamInterval() : kDefaultQuoteLifetime;
    return base::Date::now().timeIntervalSinceReferenceDate() - timeQuoteLastUpdated_ >= lifetime;
}

bool Stock::isStatisticsStale() const {
    if (!statistics_ || timeStatisticsLastUpdated_ == 0)
        return true;
    return base::Date::now().timeIntervalSinceReferenceDate() - timeStatisticsLastUpdated_ >=
           kStatisticsLifetime;
}

// False means either that the symbol did not match and nothing was changed, or that the quote was
// applied and the short name stayed the same. An empty company name, a missing link or missing
// statistics leave the earlier values in place, while the short name and market cap are
// overwritten even with none.
bool Stock::applyQuote(const StockQuote& quote) {
    if (quote.symbol != symbol_)
        return false;
    // Compared before shortName_ is overwritten below; afterwards the two would be equal.
    bool shortNameChanged = quote.shortName != shortName_;
    if (!quote.companyName.empty())
        companyName_ = quote.companyName;
    shortName_ = quote.shortName;
    exchange_ = quote.exchange;
    price_ = quote.price;
    change_ = quote.change;
    changePercent_ = quote.changePercent;
    marketCap_ = quote.marketCap;
    if (quote.infoURL)
        infoURL_ = webURL(quote.infoURL);
    double now = base::Date::now().timeIntervalSinceReferenceDate();
    timeQuoteLastUpdated_ = now;
    if (quote.statistics) {
        statistics_ = quote.statistics;
        timeStatisticsLastUpdated_ = now;
        const auto& st = *quote.statistics;
        auto set = [&](StockStatistic which, const std::optional<double>& value) {
            statisticStrings_[static_cast<size_t>(which)] = decimalText(value);
        };
        set(StockStatistic::Open, st.open);
        set(StockStatistic::High, st.high);
        set(StockStatistic::Low, st.low);
        set(StockStatistic::Volume, st.volume);
        set(StockStatistic::PERatio, st.peRatio);
        set(StockStatistic::YearHigh, st.yearHigh);
        set(StockStatistic::YearLow, st.yearLow);
        set(StockStatistic::AverageVolume, st.averageVolume);
        set(StockStatistic::DividendYield, st.dividendYield);
    }
    // Set outside the statistics block because the market cap belongs to the quote itself and
    // changes with plain quotes too.
    statisticStrings_[static_cast<size_t>(StockStatistic::MarketCap)] = decimalText(marketCap_);
    formattedPrice_.reset();
    return shortNameChanged;
}

base::Value::Dictionary Stock::archiveDictionary() const {
    base::Value::Dictionary d{{"symbol", base::Value(symbol_)}};
    if (!companyName_.empty())
        d["companyName"] = companyName_;
    if (shortName_)
        d["shortName"] = *shortName_;
    if (!exchange_.name.empty())
        d["exchange"] = exchange_.name;
    d["streamInterval"] = exchange_.streamInterval();
    d["marketOpen"] = exchange_.marketOpen;
    // The quote's numbers are written only together with its time, so the zeros of a stock never
    // quoted are not stored as a price.
    if (timeQuoteLastUpdated_ != 0) {
        d["price"] = price_;
        d["change"] = change_;
        d["changePercent"] = changePercent_;
        d["timeQuoteLastUpdated"] = timeQuoteLastUpdated_;
    }
    if (marketCap_)
        d["marketCap"] = *marketCap_;
    if (infoURL_)
        d["infoURL"] = infoURL_->absoluteString();
    return d;
}

// The new stock has no quote time, so it is stale and its price texts show a dash until applyQuote
// runs.
std::shared_ptr<Stock> Stock::stockWithSearchResult(const SymbolSearchResult& result) {
    auto symbol = normalizedSymbol(result.symbol);
    if (!symbol)
        return nullptr;
    auto stock = std::make_shared<Stock>(*symbol);
    stock->setCompanyName(result.companyName);
    Exchange exchange;
    exchange.name = result.exchange;
    stock->setExchange(std::move(exchange));
    stock->setIndex(result.isIndex);
    return stock;
}

std::string Stock::formattedPrice() const {
    if (!hasQuote())
        return "-";
    // Filled on first use and kept until applyQuote or resetLocale clears it; the member is
    // mutable so that this const method can store it.
    if (!formattedPrice_)
        formattedPrice_ = base::localizedFormat(base::Locale::current(), "%'.2f", price_);
    return *formattedPrice_;
}

std::string Stock::formattedChange() const {
    if (!hasQuote())
        return "-";
    return base::localizedFormat(base::Locale::current(), "%+'.2f", change_);
}

std::string Stock::formattedChangePercent() const {
    if (!hasQuote())
        return "-";
    // The value is already in percent and is not scaled: 1.5 gives "+1.50%" in an English locale.
    return base::localizedFormat(base::Locale::current(), "%+.2f%%", changePercent_);
}

// Divides by the largest unit that the absolute value reaches: 3456000000 becomes 3.456 and then
// "3.5B". Below a million there is no suffix.
std::string Stock::formattedMarketCap() const {
    if (!marketCap_)
        return "-";
    double value = *marketCap_;
    const char* suffix = "";
    if (std::fabs(value) >= 1e12) {
        value /= 1e12;
        suffix = "T";
    } else if (std::fabs(value) >= 1e9) {
        value /= 1e9;
        suffix = "B";
    } else if (std::fabs(value) >= 1e6) {
        value /= 1e6;
        suffix = "M";
    }
    return base::localizedFormat(base::Locale::current(), "%.1f", value) + suffix;
}

void Stock::resetLocale() {
    // Only the price text is cached in a locale's form. The other display texts are made on each
    // call, and the statistic texts do not depend on the locale.
    formattedPrice_.reset();
}

// The address of this one string is what marks a value as blank, so it must be returned and passed
// on by reference; a copy reads the same but fails isBlankValue.
const std::string& Stock::BlankValueString() {
    static const std::string blank = "-";
    return blank;
}

const std::string& Stock::statisticString(StockStatistic statistic) const {
    const auto& text = statisticStrings_[static_cast<size_t>(statistic)];
    // Both branches are const lvalues, so the reference leads to the member or to the shared blank
    // itself, never to a temporary. A text reference should not be kept across applyQuote, which
    // replaces the texts.
    return text ? *text : BlankValueString();
}

int Stock::pricePrecision() const {
    return hasQuote() && std::fabs(price_) < 1 ? 4 : 2;
}

std::optional<std::string> Stock::marketStatusDescription() const {
    if (!hasQuote() || exchange_.name.empty())
        return std::nullopt;
    return StocksBundles::localizedString(exchange_.marketOpen ? "MARKET_OPEN" : "MARKET_CLOSED");
}

std::string Stock::formattedStringForNumber(double value, int fractionDigits, bool percentStyle) {
    base::NumberFormatter formatter;
    formatter.setNumberStyle(percentStyle ? base::NumberFormatter::Style::Percent
                                          : base::NumberFormatter::Style::Decimal);
    formatter.setUsesGroupingSeparator(true);
    // Equal minimum and maximum give a fixed number of digits, padded with zeros; a negative count
    // is treated as 0.
    formatter.setMinimumFractionDigits(std::max(0, fractionDigits));
    formatter.setMaximumFractionDigits(std::max(0, fractionDigits));
    return formatter.stringFromNumber(value);
}

// Returns by value, so isBlankValue has to be asked of the input, not of the result. A copied "-"
// is no longer the blank by identity, but it fails to parse and still comes out as "-".
std::string Stock::formattedStringForString(const std::string& value,
                                            int fractionDigits,
                                            bool percentStyle,
                                            int lengthLimit) {
    if (isBlankValue(value))
        return value;
    auto number = readDecimalText(value);
    if (!number)
        return BlankValueString();
    std::string text = formattedStringForNumber(*number, fractionDigits, percentStyle);
    // Each round formats the original number again, so rounding does not build up. With 2 digits
    // and a limit of 5, 1234.56 goes from "1,234.56" to "1,234.6" to "1,235". At 0 digits the loop
    // ends even if the text is still too long.
    while (lengthLimit >= 0 && fractionDigits > 0 && base::utf16Length(text) > lengthLimit) {
        --fractionDigits;
        text = formattedStringForNumber(*number, fractionDigits, percentStyle);
    }
    return text;
}

std::string Stock::localizedMagnitudeAbbreviatedStringWithString(const std::string& value) {
    if (isBlankValue(value))
        return value;
    auto number = readDecimalText(value);
    if (!number)
        return BlankValueString();
    struct Step {
        double size;
        const char* key;
        const char* fallback;  // without a string table
    };
    // Ordered from largest to smallest, because the loop uses the first step that the number
    // reaches; in another order a trillion could be shown in thousands.
    static constexpr Step steps[] = {{1e12, "MAGNITUDE_TRILLION-%@", "%@T"},
                                     {1e9, "MAGNITUDE_BILLION-%@", "%@B"},
                                     {1e6, "MAGNITUDE_MILLION-%@", "%@M"},
                                     {1e3, "MAGNITUDE_THOUSAND-%@", "%@K"}};
    for (const auto& step : steps) {
        if (std::fabs(*number) < step.size)
            continue;
        double scaled = *number / step.size;
        // Three significant digits at most: 1.25M, 12.5M, 125M.
        int digits = std::fabs(scaled) >= 100 ? 0 : std::fabs(scaled) >= 10 ? 1 : 2;
        base::NumberFormatter formatter;
        formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
        // Only a maximum is set, so trailing zeros are not forced: 1250000 scales to 1.25 and
        // keeps two digits, while 2000000 gives "2M".
        formatter.setMaximumFractionDigits(digits);
        std::string format = StocksBundles::localizedString(step.key);
        // Getting the key back means that the table has no entry, so the built-in pattern is used.
        if (format == step.key)
            format = step.fallback;
        return base::localizedFormat(base::Locale::current(), format,
                                     formatter.stringFromNumber(scaled));
    }
    // Reached only below 1000 in absolute value: the number is rounded to a whole one and has no
    // suffix.
    return formattedStringForNumber(*number, 0, false);
}
