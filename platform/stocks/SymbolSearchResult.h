#pragma once
// One answer of a symbol search: symbol, company name, exchange and whether
// it is an index. A value; Stock::stockWithSearchResult makes a stock of it.

#include <string>

struct SymbolSearchResult {
    std::string symbol;
    std::string companyName;
    std::string exchange;
    bool isIndex = false;
    bool operator==(const SymbolSearchResult&) const = default;
};
