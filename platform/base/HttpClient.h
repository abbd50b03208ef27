#pragma once
// The HTTP client every platform library that reaches a service goes through:
// requests (method, URL, headers, body, time-out) run on one worker thread of
// libcurl; each completion runs once, on the queue the caller gives, with the
// response (any status) or an error in the URL error domain. A task can be
// cancelled. GET responses with a max-age are kept in the URL cache. Each
// service has a configurable base address. Only http and https.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"

namespace base {

class DispatchQueue;
class URLCache;

// Codes of kUrlErrorDomain.
enum UrlErrorCode : int64_t {
    kUrlErrorUnknown = 1,
    kUrlErrorCancelled = 2,
    kUrlErrorBadUrl = 3,
    kUrlErrorTimedOut = 4,
    kUrlErrorUnsupportedUrl = 5,
    kUrlErrorCannotFindHost = 6,
    kUrlErrorCannotConnectToHost = 7,
    kUrlErrorConnectionLost = 8,
    kUrlErrorTooManyRedirects = 9,
    kUrlErrorBadServerResponse = 10,
    kUrlErrorResponseTooLarge = 11,
    kUrlErrorSecureConnectionFailed = 12,
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    enum class CachePolicy { UseProtocolCachePolicy, ReloadIgnoringCacheData };

    explicit HttpRequest(URL url, std::string method = "GET")
        : url(std::move(url)), method(std::move(method)) {}

    URL url;
    std::string method;
    HttpHeaders headers;
    std::string body;
    double timeoutInterval = 60;  // seconds for the whole transfer; <= 0: none
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;

    // Replaces every header of that name (compared without case).
    void setHeader(std::string_view name, std::string value);
};

struct HttpResponse {
    explicit HttpResponse(URL url) : url(std::move(url)) {}

    URL url;  // after redirects
    int statusCode = 0;
    HttpHeaders headers;
    std::string body;
    bool fromCache = false;

    // The first header of that name (compared without case).
    std::optional<std::string> header(std::string_view name) const;
};

// One request in flight. Its completion runs exactly once: with the outcome,
// or with kUrlErrorCancelled when cancel() came first.
class HttpTask {
  public:
    enum class State { Running, Completed, Cancelled };

    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    // Any thread. Stops the transfer; does nothing once the task completed.
    void cancel();
    State state() const { return static_cast<State>(state_.load()); }

    // Used by HttpClient.
    struct Token {
        explicit Token() = default;
    };
    using Completion = std::function<void(Result<HttpResponse> result)>;
    HttpTask(Token,
             std::shared_ptr<DispatchQueue> queue,
             Completion completion,
             std::function<void()> onCancel);
    // Delivers the outcome unless the task already ended; answers whether it did.
    bool finish(Result<HttpResponse> result);

  private:
    std::atomic<int> state_{static_cast<int>(State::Running)};
    std::mutex mutex_;
    std::shared_ptr<DispatchQueue> queue_;
    Completion completion_;
    std::function<void()> onCancel_;
};

class HttpClient {
  public:
    using Completion = HttpTask::Completion;

    // Bodies larger than this end in kUrlErrorResponseTooLarge.
    static constexpr size_t kMaxResponseSize = 64 * 1024 * 1024;

    // The process's client.
    static HttpClient& shared();

    HttpClient();
    // Cancels what is still running and stops the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The base address of a service ("weather", "stocks", …): the one set here,
    // else the environment variable SUITE_<SERVICE>_BASE_URL (upper case, other
    // characters as "_"), else none.
    void setBaseURL(const std::string& service, std::optional<URL> url);
    std::optional<URL> baseURL(const std::string& service) const;
    static std::string baseURLEnvironmentName(const std::string& service);

    // The cache for GET responses; nullptr (the default) uses URLCache::shared().
    void setURLCache(std::shared_ptr<URLCache> cache);
    std::shared_ptr<URLCache> urlCache() const;

    // Starts the request; completion runs on queue (nullptr: the main queue).
    std::shared_ptr<HttpTask> send(HttpRequest request,
                                   std::shared_ptr<DispatchQueue> queue,
                                   Completion completion);

  private:
    struct Core;
    std::shared_ptr<Core> core_;

    mutable std::mutex mutex_;
    std::map<std::string, std::optional<URL>> baseURLs_;
    std::shared_ptr<URLCache> cache_;
};

}  // namespace base
