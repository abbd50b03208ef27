/*
 * Fetches one stock's news, hands the outcome to a delegate and a completion, and reads and writes
 * a cache file per symbol. A started fetch finishes through end(), which clears the request, notes
 * success or failure for shouldReloadOnResume(), then tells the delegate and after it the
 * completion. The items and their symbol are replaced together, by a good answer or a good cache
 * file, so a failure leaves the earlier pair standing.
 */
#include "stocks/NewsUpdater.h"

#include <mutex>

#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Make.h"
#include "stocks/NewsUpdaterDelegate.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StocksUtilities.h"

namespace {
// Guards the shared pointer itself, not the updater it points to.
std::mutex sharedMutex;
std::shared_ptr<NewsUpdater> shared;
constexpr size_t kMaxCacheFileSize = 1 << 20;

// The keys and the date format must stay those that ServiceRequest::parseNews() reads, since the
// cache file is loaded through it. Empty or missing optional fields are left out, which the parser
// reads back as empty or none.
base::Value encodeItems(const std::string& symbol, const std::vector<StockNewsItem>& items) {
    base::Value::Array list;
    for (const auto& item : items) {
        base::Value d;
        d.set("title", item.title).set("source", item.source);
        if (!item.summary.empty())
            d.set("summary", item.summary);
        if (item.date)
            d.set("date", item.date->iso8601());
        if (item.url)
            d.set("url", item.url->absoluteString());
        list.push_back(std::move(d));
    }
    base::Value root;
    root.set("symbol", symbol).set("items", std::move(list));
    return root;
}
}  // namespace

NewsUpdater& NewsUpdater::sharedNewsUpdater() {
    std::lock_guard lock(sharedMutex);
    if (!shared)
        shared = base::make<NewsUpdater>();
    return *shared;
}

// Drops the shared owner, so a reference taken from sharedNewsUpdater() earlier must not be used
// afterwards unless something else owns the updater.
void NewsUpdater::resetSharedNewsUpdater() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

std::filesystem::path NewsUpdater::cacheDirectory() {
    return base::applicationDataDirectory() / "Caches" / "News";
}

void NewsUpdater::fetchNewsForStock(const std::shared_ptr<Stock>& stock, Completion completion) {
    if (request_)
        cancel();
    if (!stock) {
        if (completion)
            completion(false, {});
        return;
    }
    // Kept apart from itemsSymbol_ until the answer is in, so the old items are not labelled with
    // the new symbol meanwhile.
    requestSymbol_ = stock->symbol();
    completion_ = std::move(completion);
    request_ = ServiceRequest::newsRequest(stock->symbol());
    // The updater must be owned by a shared_ptr: otherwise this pointer is empty and the answer is
    // dropped.
    std::weak_ptr<NewsUpdater> weakSelf = weak_from_this();
    auto request = request_;
    request_->start([weakSelf, request](base::Result<ServiceRequest::Response> result) {
        auto self = weakSelf.lock();
        // A fetch that was replaced has already ended.
        if (!self || self->request_ != request)
            return;
        if (!result.ok()) {
            self->end(false, result.error(), true);
            return;
        }
        self->items_ = std::move(result->newsItems);
        self->itemsSymbol_ = self->requestSymbol_;
        self->end(true, std::nullopt, true);
    });
}

void NewsUpdater::cancel() {
    end(false, std::nullopt, false);
}

void NewsUpdater::failWithError(const base::Error& error) {
    if (!request_)
        return;
    end(false, error, true);
}

void NewsUpdater::end(bool success, std::optional<base::Error> error, bool tellDelegate) {
    if (!request_)
        return;
    // Request and completion are moved out before anything is called. The callback that cancel()
    // may trigger then sees a different request and returns, and the completion may start a new
    // fetch.
    auto request = std::move(request_);
    request_ = nullptr;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    request->cancel();  // does nothing once it finished
    if (success) {
        lastFailed_ = false;
        lastSuccessUptime_ = base::Clock::current().uptime();
    } else {
        // A cancelled fetch counts as failed too, so the next resume reloads.
        lastFailed_ = true;
    }
    if (tellDelegate) {
        if (auto delegate = delegate_.lock()) {
            if (success)
                delegate->newsUpdaterDidReceiveNewsItems(*this, items_);
            else
                delegate->newsUpdaterDidFailWithError(
                    *this, error.value_or(base::Error(StocksErrorDomain, StocksErrorCancelled)));
        }
    }
    // The completion gets its own copy of the items, or an empty list on failure.
    if (completion)
        completion(success, success ? items_ : std::vector<StockNewsItem>{});
}

bool NewsUpdater::loadNewsCacheFromDiskForSymbol(const std::string& symbol) {
    // The normalized form names the file, so differently typed forms that normalize alike share
    // one cache entry.
    auto normalized = Stock::normalizedSymbol(symbol);
    if (!normalized)
        return false;
    auto text = base::readFile(cacheDirectory() / (*normalized + ".json"), kMaxCacheFileSize);
    if (!text.ok())
        return false;
    // The cache is read back through the service's own checks.
    auto items = ServiceRequest::parseNews(*text);
    if (!items.ok())
        return false;
    // Reached only after the whole file parsed. The time of the last success is not touched, so
    // cached items alone do not stop a reload on resume.
    items_ = std::move(*items);
    itemsSymbol_ = *normalized;
    return true;
}

void NewsUpdater::saveLastResponse() {
    if (!itemsSymbol_)
        return;
    // The cache only spares a fetch: without it the news is fetched again.
    auto folder = cacheDirectory();
    auto error = base::createDirectories(folder);
    // The file is written only if the folder is there; a failure of either step ends in the one
    // log message below.
    if (!error) {
        error = base::writeFileAtomically(folder / (*itemsSymbol_ + ".json"),
                                          base::toJSON(encodeItems(*itemsSymbol_, items_)), 0600);
    }
    if (error)
        StocksLogForCategory(1).error("The news cache could not be saved: " +
                                      error->localizedDescription());
}

void NewsUpdater::clearNewsCacheOnDisk() {
    if (auto error = base::removeItem(cacheDirectory()))
        StocksLogForCategory(1).error("The news cache could not be removed: " +
                                      error->localizedDescription());
}

bool NewsUpdater::shouldReloadOnResume() const {
    if (!lastSuccessUptime_ || lastFailed_)
        return true;
    // After a success at uptime 1000 a reload is due from 1300 on.
    return base::Clock::current().uptime() - *lastSuccessUptime_ >= kReloadOnResumeAge;
}
