#pragma once
// One answer of a symbol search: symbol, company name and exchange. A value.

#include <string>

struct SymbolSearchResult {
    std::string symbol;
    std::string companyName;
    std::string exchange;
    bool operator==(const SymbolSearchResult&) const = default;
};
