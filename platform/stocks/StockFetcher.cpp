/*
 * Resolves a symbol in stages, the cheapest first: normalizing it, looking in the manager's list,
 * then asking for a quote. The first stage with an answer calls the completion and ends the work.
 */
#include "stocks/StockFetcher.h"

#include "base/DispatchQueue.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"

void StockFetcher::fetchStockWithSymbol(const std::string& symbol, Completion completion) {
    auto normalized = Stock::normalizedSymbol(symbol);
    if (!normalized) {
        // Queued rather than called directly, so the completion never runs inside the caller's own
        // call.
        base::DispatchQueue::main()->async([completion] { completion(nullptr, false); });
        return;
    }
    if (auto listed = StockManager::sharedManager().stockWithSymbol(*normalized)) {
        base::DispatchQueue::main()->async([completion, listed] { completion(listed, true); });
        return;
    }
    auto request = ServiceRequest::quotesRequest({*normalized}, false);
    request_ = request;
    std::string wanted = *normalized;
    // Captures no pointer to the fetcher, so the answer does not depend on its members.
    request->start([completion, wanted](base::Result<ServiceRequest::Response> result) {
        if (!result.ok()) {
            completion(nullptr, false);
            return;
        }
        // The list may have gained the stock while the request ran.
        if (auto listed = StockManager::sharedManager().stockWithSymbol(wanted)) {
            completion(listed, true);
            return;
        }
        for (const auto& quote : result->quotes) {
            if (quote.symbol == wanted) {
                auto stock = std::make_shared<Stock>(wanted);
                stock->applyQuote(quote);
                // The new stock is not added to the list; that is left to the receiver.
                completion(stock, false);
                return;
            }
        }
        completion(nullptr, false);
    });
}
