#pragma once
// One stock's record in a quote-service answer, already checked: the symbol
// is valid and every number present is finite. Statistics are present only in
// comprehensive answers. Not a stock: Stock::applyQuote copies it into one.

#include <optional>
#include <string>

#include "base/Date.h"
#include "base/URL.h"
#include "stocks/Exchange.h"

struct StockStatistics {
    std::optional<double> open, high, low, volume, averageVolume, peRatio, dividendYield, yearHigh,
        yearLow;
};

struct StockQuote {
    std::string symbol;
    std::string companyName;
    std::optional<std::string> shortName;
    Exchange exchange;
    double price = 0;
    double change = 0;
    double changePercent = 0;
    std::optional<double> marketCap;
    std::optional<base::Date> time;
    std::optional<base::URL> infoURL;  // http or https only
    std::optional<StockStatistics> statistics;
};
