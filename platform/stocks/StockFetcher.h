#pragma once
// Fetches one stock by symbol for a launch URL: the listed stock when the
// list has it (the flag says so), else a new stock with its first quote. An
// invalid symbol or one the service does not know gives no stock. The
// symbol is checked before any request is made. Main thread.

#include <functional>
#include <memory>
#include <string>

class ServiceRequest;
class Stock;

class StockFetcher : public std::enable_shared_from_this<StockFetcher> {
  public:
    using Completion = std::function<void(std::shared_ptr<Stock> stock, bool isInList)>;

    StockFetcher() = default;
    StockFetcher(const StockFetcher&) = delete;
    StockFetcher& operator=(const StockFetcher&) = delete;

    // The completion runs later on the main queue, once.
    void fetchStockWithSymbol(const std::string& symbol, Completion completion);

  private:
    std::shared_ptr<ServiceRequest> request_;
};
