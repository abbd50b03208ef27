// Feeds arbitrary bytes to the quote service's answer readers (quotes, chart,
// news, symbol search). Every answer is checked before use, so any crash or
// sanitizer report is a finding, and an accepted quote always names a symbol.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stocks/ServiceRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto quotes = ServiceRequest::parseQuotes(body);
    if (quotes.ok()) {
        for (const auto& quote : *quotes) {
            if (quote.symbol.empty())
                std::abort();
        }
    }
    (void)ServiceRequest::parseChart(body);
    (void)ServiceRequest::parseNews(body);
    (void)ServiceRequest::parseSearch(body);
    return 0;
}
