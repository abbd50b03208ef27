#pragma once
// Fetches the headlines of one stock at a time and keeps the last answer on
// disk per symbol (<data dir>/Caches/News/<symbol>.json) so the news page has
// something to show at launch. A new fetch ends the one before it (with
// failure). Links other than http and https never get through. Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "stocks/StockNewsItem.h"

class NewsUpdaterDelegate;
class ServiceRequest;
class Stock;

class NewsUpdater : public std::enable_shared_from_this<NewsUpdater> {
  public:
    using Completion = std::function<void(bool success, const std::vector<StockNewsItem>& items)>;
    // Seconds after which news is fetched again on resume.
    static constexpr double kReloadOnResumeAge = 300;

    static NewsUpdater& sharedNewsUpdater();
    static void resetSharedNewsUpdater();

    NewsUpdater() = default;
    NewsUpdater(const NewsUpdater&) = delete;
    NewsUpdater& operator=(const NewsUpdater&) = delete;

    std::shared_ptr<NewsUpdaterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NewsUpdaterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void fetchNewsForStock(const std::shared_ptr<Stock>& stock, Completion completion);
    // Ends the running fetch with failure; the delegate hears nothing.
    void cancel();
    // Ends the running fetch with the error; the delegate hears it.
    void failWithError(const base::Error& error);
    bool isLoading() const { return request_ != nullptr; }

    // The items of the last answer (or of the disk cache) and their symbol.
    const std::vector<StockNewsItem>& newsItems() const { return items_; }
    const std::optional<std::string>& newsSymbol() const { return itemsSymbol_; }

    // Reads the symbol's cached items; false when there are none.
    bool loadNewsCacheFromDiskForSymbol(const std::string& symbol);
    // Writes the last answer to the disk cache.
    void saveLastResponse();
    void clearNewsCacheOnDisk();
    // No answer yet, the last one failed, or it is older than kReloadOnResumeAge.
    bool shouldReloadOnResume() const;
    void resetLocale() {}

    static std::filesystem::path cacheDirectory();

  private:
    void end(bool success, std::optional<base::Error> error, bool tellDelegate);

    std::weak_ptr<NewsUpdaterDelegate> delegate_;
    std::shared_ptr<ServiceRequest> request_;
    Completion completion_;
    std::string requestSymbol_;
    std::vector<StockNewsItem> items_;
    std::optional<std::string> itemsSymbol_;
    std::optional<double> lastSuccessUptime_;
    bool lastFailed_ = false;
};
