/*
 * Runs HTTP requests for many callers on one libcurl worker thread per client and posts each
 * outcome to the caller's queue. send() pairs the request with an HttpTask in a Transfer and
 * enqueues it under the Core mutex; the worker then validates it, answers from the cache or drives
 * it through the multi handle. The libcurl callbacks fill the Transfer's response, and complete()
 * turns the result into a response or an error. The task's atomic state decides whether finish()
 * or cancel() wins, so a completion is posted once at most. stop() must join the worker before
 * Core is destroyed.
 */
#include "base/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Logger.h"
#include "base/SelfReference.h"
#include "base/URLCache.h"

namespace base {

namespace {

const Logger& logger() {
    static const Logger log("base", "http");
    return log;
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char holds for non-ASCII bytes on many platforms.
std::string lowercased(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The lengths are compared first, so two lowercase copies are built only for texts that could
// match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lowercased(a) == lowercased(b);
}

// The end also loses CR and LF, because libcurl hands over header lines with their line ending
// still attached. The result is a view into the argument and must not outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// RFC 9110 token characters, for methods and header names.
bool isToken(std::string_view text) {
    if (text.empty())
        return false;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c))
            continue;
        // std::strchr also finds the terminating NUL of its list, so a NUL byte would pass as a
        // token character without the second test.
        if (!std::strchr("!#$%&'*+-.^_`|~", c) || c == 0)
            return false;
    }
    return true;
}

// A value may not end the header line early (no CR, LF or NUL).
bool isHeaderValue(std::string_view text) {
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // view would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The URL entry is added only when a URL is given; a cancelled task has none to pass.
Error urlError(int64_t code, const std::string& description, const std::optional<URL>& url) {
    std::map<std::string, std::string> info = {{Error::kDescriptionKey, description}};
    if (url)
        info[Error::kURLKey] = url->absoluteString();
    return Error(kUrlErrorDomain, code, std::move(info));
}

// Maps libcurl's result to a code of the URL error domain. Codes without a case keep
// kUrlErrorUnknown and take libcurl's own text as description.
Error errorForCurl(CURLcode code, const char* detail, const URL& url) {
    int64_t urlCode = kUrlErrorUnknown;
    std::string description;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            urlCode = kUrlErrorTimedOut;
            description = "The server took too long to answer.";
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            urlCode = kUrlErrorCannotFindHost;
            description = "No server of that name was found.";
            break;
        case CURLE_COULDNT_CONNECT:
            urlCode = kUrlErrorCannotConnectToHost;
            description = "The server refused the connection or cannot be reached.";
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            urlCode = kUrlErrorUnsupportedUrl;
            description = "the address is not an http or https address";
            break;
        case CURLE_URL_MALFORMAT:
            urlCode = kUrlErrorBadUrl;
            description = "the address is not valid";
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            urlCode = kUrlErrorTooManyRedirects;
            description = "the server redirected the request too many times";
            break;
        // All four mean that a connection existed and then failed partway, so they share one code.
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            urlCode = kUrlErrorConnectionLost;
            description = "The connection broke before the answer was complete.";
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            urlCode = kUrlErrorBadServerResponse;
            description = "The server\u2019s answer cannot be read.";
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            urlCode = kUrlErrorSecureConnectionFailed;
            description = "A secure connection to the server cannot be made.";
            break;
        default:
            description = curl_easy_strerror(code);
            break;
    }
    auto error = urlError(urlCode, description, url);
    // The buffer starts zeroed, so an empty string means libcurl left no detail. The info is a
    // copy, which is why the error is rebuilt around it.
    if (detail && *detail) {
        auto info = error.userInfo();
        info[Error::kFailureReasonKey] = detail;
        error = Error(error.domain(), error.code(), std::move(info));
    }
    return error;
}

// When a GET response may be kept: status 200, a positive max-age, neither
// no-store nor no-cache, and no Vary (the cache keys by URL alone).
std::optional<Date> freshUntil(const HttpResponse& response, Date now) {
    // Returns the moment the response goes stale, or nothing if it may not be kept. With
    // max-age=600 and Age: 100 it is 500 seconds from now.
    if (response.statusCode != 200)
        return std::nullopt;
    if (auto vary = response.header("Vary"); vary && !trimmed(*vary).empty())
        return std::nullopt;
    auto control = response.header("Cache-Control");
    if (!control)
        return std::nullopt;
    std::optional<long long> maxAge;
    // rest is a view into control, so control has to stay alive and unchanged during the loop.
    std::string_view rest = *control;
    while (!rest.empty()) {
        auto comma = rest.find(',');
        // Without a comma, substr(0, npos) takes all that remains, and the next line then empties
        // rest to end the loop.
        auto directive = lowercased(trimmed(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Either directive rules out storing at once, whatever max-age was read before it.
        if (directive == "no-store" || directive == "no-cache")
            return std::nullopt;
        if (directive.starts_with("max-age=")) {
            std::string value = directive.substr(8);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // A malformed max-age makes the response uncacheable. Ten digits at most, 9999999999,
            // fit a long long, so stoll cannot overflow or throw here.
            if (value.empty() || value.size() > 10 ||
                !std::all_of(value.begin(), value.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            maxAge = std::stoll(value);
        }
    }
    if (!maxAge || *maxAge <= 0)
        return std::nullopt;
    // A missing or unreadable Age counts as 0, unlike a bad max-age, which ends the function.
    long long age = 0;
    if (auto ageHeader = response.header("Age")) {
        std::string value(trimmed(*ageHeader));
        if (!value.empty() && value.size() <= 10 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            age = std::stoll(value);
    }
    // The response used up its lifetime before it arrived, for example Age: 600 with max-age=600.
    if (age >= *maxAge)
        return std::nullopt;
    return now.addingTimeInterval(static_cast<double>(*maxAge - age));
}

// start() asks this before reading the cache and complete() before writing to it, so both sides
// follow the same rule. The method is compared with case.
bool usesCache(const HttpRequest& request) {
    if (request.method != "GET" || !request.body.empty())
        return false;
    // Responses for one user's credentials are not kept by URL.
    for (const auto& [name, value] : request.headers) {
        if (equalsIgnoringCase(name, "Authorization") || equalsIgnoringCase(name, "Cookie"))
            return false;
    }
    return true;
}

}  // namespace

// MARK: - Request and response

void HttpRequest::setHeader(std::string_view name, std::string value) {
    // The old headers go first and the new one is appended, so a replaced header moves to the end
    // of the list.
    std::erase_if(headers,
                  [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

// MARK: - Task

HttpTask::HttpTask(Token,
                   std::shared_ptr<DispatchQueue> queue,
                   Completion completion,
                   std::function<void()> onCancel)
    : queue_(std::move(queue)),
      completion_(std::move(completion)),
      onCancel_(std::move(onCancel)) {}

// The exchange from Running succeeds for one caller only, so of finish() and cancel() the first
// wins and the other changes nothing. A false result means the task had already ended and the
// result was dropped.
bool HttpTask::finish(Result<HttpResponse> result) {
    int running = static_cast<int>(State::Running);
    if (!state_.compare_exchange_strong(running, static_cast<int>(State::Completed)))
        return false;
    Completion completion;
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lock(mutex_);
        // The members are moved out so that the task drops its hold on the callback and whatever
        // it captures, even if the caller keeps the task.
        completion = std::move(completion_);
        queue = std::move(queue_);
        onCancel_ = nullptr;
    }
    if (completion) {
        // The completion is posted to the queue rather than called here, so the worker thread does
        // not run caller code itself. The lambda is mutable so that it can move the result,
        // possibly a large body, out of its capture.
        queue->async([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
    }
    return true;
}

// Posts the cancelled error right away, without waiting for the transfer to stop. The worker frees
// the transfer later, when dropCancelled() sees the state.
void HttpTask::cancel() {
    int running = static_cast<int>(State::Running);
    if (!state_.compare_exchange_strong(running, static_cast<int>(State::Cancelled)))
        return;
    Completion completion;
    std::shared_ptr<DispatchQueue> queue;
    std::function<void()> onCancel;
    {
        std::lock_guard lock(mutex_);
        completion = std::move(completion_);
        queue = std::move(queue_);
        onCancel = std::move(onCancel_);
    }
    if (completion) {
        queue->async([completion = std::move(completion)] {
            completion(urlError(kUrlErrorCancelled, "cancelled", std::nullopt));
        });
    }
    // Called after the lock is released. It wakes the worker, which could otherwise sit in its
    // poll for up to a second before dropping the transfer.
    if (onCancel)
        onCancel();
}

// MARK: - The worker

namespace {

// Everything one request needs while libcurl works on it. libcurl keeps raw pointers to this
// object, its error buffer and the request body, so it is held by unique_ptr: moving it between
// pending and active leaves its address unchanged.
struct Transfer {
    std::shared_ptr<HttpTask> task;
    HttpRequest request;
    std::shared_ptr<URLCache> cache;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Initialised from request, so request must stay declared before it; members are initialised
    // in declaration order.
    HttpResponse response{request.url};
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer(std::shared_ptr<HttpTask> t, HttpRequest r, std::shared_ptr<URLCache> c)
        : task(std::move(t)), request(std::move(r)), cache(std::move(c)) {}
    // The easy handle goes before the header list it refers to. It must have left the multi handle
    // by then, which each path that drops an active transfer sees to first.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headerList)
            curl_slist_free_all(headerList);
    }
};

// libcurl's body callback, run on the worker inside curl_multi_perform. It may be called many
// times for one body.
size_t writeBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    size_t bytes = size * count;
    // A body of exactly kMaxResponseSize still passes. Returning fewer bytes than were offered
    // makes libcurl abort the transfer, and tooLarge tells complete() the reason.
    if (transfer->response.body.size() + bytes > HttpClient::kMaxResponseSize) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

// libcurl calls this with one complete header line at a time, status lines and the closing blank
// line included.
size_t writeHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    size_t bytes = size * count;
    std::string_view line(data, bytes);
    // Each response of a redirect chain (or an interim 100) starts over.
    if (line.starts_with("HTTP/")) {
        // Without this, headers of a redirect, such as its Cache-Control, would mix with those of
        // the final response.
        transfer->response.headers.clear();
        return bytes;
    }
    auto colon = line.find(':');
    // The blank line that ends a header block has no colon and is skipped. It must still be
    // reported as consumed, or libcurl would abort.
    if (colon == std::string_view::npos)
        return bytes;
    // Splits at the first colon only, so the value of "Date: 10:30:00" keeps its own colons.
    transfer->response.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                            std::string(trimmed(line.substr(colon + 1))));
    return bytes;
}

}  // namespace

// The client's engine. Callers touch only pending and stopping, both under the mutex, and wake the
// worker; other work on the multi handle belongs to the worker until it is joined.
struct HttpClient::Core {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> pending;
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread worker;
    // Keyed by easy handle, because that is what libcurl's messages name when a transfer ends.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only

    Core() {
        static std::once_flag once;
        // libcurl's global setup has to happen once, before other use of the library, even when
        // several clients are created at the same time.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // The thread starts in the constructor body, after all members are initialised, because
        // run() uses them immediately.
        worker = std::thread([this] { run(); });
    }

    // Requires stop() to have run: destroying a joinable std::thread ends the process, and the
    // worker must no longer use multi.
    ~Core() { curl_multi_cleanup(multi); }

    // One of the few multi calls allowed from any thread. A wakeup sent while the worker is not
    // polling makes its next poll return at once, so it is not lost.
    void wake() { curl_multi_wakeup(multi); }

    void stop() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex that run() holds when it checks the flag. A second stop() finds
            // nothing to join.
            stopping = true;
        }
        wake();
        if (worker.joinable())
            worker.join();
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex);
            pending.push_back(std::move(transfer));
        }
        wake();
    }

    // Each round takes the new requests, drops cancelled ones, lets libcurl work, collects
    // finished transfers and then sleeps until something happens.
    void run() {
        while (true) {
            std::vector<std::unique_ptr<Transfer>> starting;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                // The swap takes the whole batch and keeps the lock short, so callers of enqueue()
                // do not wait while transfers are set up.
                starting.swap(pending);
            }
            for (auto& transfer : starting)
                start(std::move(transfer));
            // Done before curl_multi_perform, so a cancelled transfer gets no further work in this
            // round.
            dropCancelled();
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                auto it = active.find(message->easy_handle);
                if (it == active.end())
                    continue;
                // Ownership leaves the map here, so the transfer lives through complete() and its
                // handle is freed at the end of this iteration.
                auto transfer = std::move(it->second);
                active.erase(it);
                curl_multi_remove_handle(multi, transfer->easy);
                complete(*transfer, message->data.result);
            }
            // Sleeps until a socket is ready, wake() is called or one second passes, whichever
            // comes first.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Whatever is left ends as cancelled.
        std::vector<std::unique_ptr<Transfer>> left;
        {
            std::lock_guard lock(mutex);
            left.swap(pending);
        }
        // The handles are detached first and freed by clear() afterwards. cancel() does nothing
        // for a task that has already ended, and the wake() it triggers takes no lock.
        for (auto& [easy, transfer] : active) {
            curl_multi_remove_handle(multi, easy);
            transfer->task->cancel();
        }
        active.clear();
        for (auto& transfer : left)
            transfer->task->cancel();
    }

    // The tasks have already posted their completion, so only the transfer is freed. erase()
    // returns the next iterator, which is why the loop header does not advance.
    void dropCancelled() {
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->task->state() == HttpTask::State::Cancelled) {
                curl_multi_remove_handle(multi, it->first);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
    }

    // If the task was cancelled in the meantime, finish() refuses the error and the cancellation
    // stands.
    void fail(Transfer& transfer, int64_t code, const std::string& description) {
        transfer.task->finish(urlError(code, description, transfer.request.url));
    }

    // Takes ownership. Each early return destroys the transfer, with any handle it has; only the
    // last line hands it on to active.
    void start(std::unique_ptr<Transfer> transfer) {
        // Cancelled while it waited in pending: its completion is already posted, so nothing is
        // left to report.
        if (transfer->task->state() != HttpTask::State::Running)
            return;
        const HttpRequest& request = transfer->request;
        const URL& url = request.url;
        const auto& scheme = url.scheme();
        if (!scheme ||
            (!equalsIgnoringCase(*scheme, "http") && !equalsIgnoringCase(*scheme, "https")))
            return fail(*transfer, kUrlErrorUnsupportedUrl,
                        "the address is not an http or https address");
        if (!url.host() || url.host()->empty())
            return fail(*transfer, kUrlErrorBadUrl, "the address is not valid");
        if (!isToken(request.method))
            return fail(*transfer, kUrlErrorBadUrl, "the request has an invalid method");
        // Checked before any line is built, since a CR or LF inside a name or value would split
        // one header into several.
        for (const auto& [name, value] : request.headers) {
            if (!isToken(name) || !isHeaderValue(value))
                return fail(*transfer, kUrlErrorBadUrl,
                            "the request has an invalid header " + name);
        }

        // ReloadIgnoringCacheData only skips the lookup below; complete() may still store the new
        // answer.
        const bool cacheable = transfer->cache && usesCache(request);
        if (cacheable && request.cachePolicy == HttpRequest::CachePolicy::UseProtocolCachePolicy) {
            // A stale entry is ignored and the request goes to the network in full.
            if (auto cached = transfer->cache->cachedResponse(url);
                cached && cached->isFresh(Clock::current().now())) {
                HttpResponse response(cached->url);
                response.statusCode = cached->statusCode;
                response.headers = std::move(cached->headers);
                response.body = std::move(cached->body);
                response.fromCache = true;
                transfer->task->finish(std::move(response));
                return;
            }
        }

        CURL* easy = curl_easy_init();
        if (!easy)
            return fail(*transfer, kUrlErrorUnknown, "cannot start the transfer");
        // From here the destructor frees the handle on every return.
        transfer->easy = easy;
        // The fragment is the client's business, not the server's.
        URLComponents components(url);
        components.setPercentEncodedFragment(std::nullopt);
        // If the components cannot be put together again, the full address is used. libcurl copies
        // string options, so target may go out of scope.
        std::string target = components.string().value_or(url.absoluteString());
        curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same two schemes as the first address.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // One redirect more than this ends in CURLE_TOO_MANY_REDIRECTS, which errorForCurl() maps
        // to its own code.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // Keeps libcurl from using signals for time-outs, which does not work in a process with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        // The option would override the environment, so local hosts are exempted from the proxy
        // only when neither variable is set.
        if (!std::getenv("no_proxy") && !std::getenv("NO_PROXY"))
            curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        if (request.timeoutInterval > 0) {
            // To libcurl 0 means no limit, so tiny intervals are raised to 1 ms: 0.25 s gives 250,
            // 0.0004 s gives 1.
            long ms = static_cast<long>(std::max(1.0, request.timeoutInterval * 1000));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
        }
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());

        const std::string& method = request.method;
        // NOBODY tells libcurl not to expect a body; changing only the method word would leave it
        // waiting for one.
        if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "GET" && request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            // POST, PUT and PATCH get an explicit zero length when the body is empty, while a
            // DELETE without a body sends none.
            if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                // libcurl does not copy this data; it stays valid because the request lives in the
                // transfer. The size set above lets the body contain NUL bytes.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        for (const auto& [name, value] : request.headers) {
            // "X-Flag:" would tell libcurl to leave the header out, while "X-Flag;" sends it with
            // an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
        }
        // No "Expect: 100-continue" pause before larger bodies.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
        // The list is not copied either, so the transfer owns it until the handle is gone.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            return fail(*transfer, kUrlErrorUnknown, "cannot start the transfer");
        // Moving the pointer does not move the Transfer, so the addresses given to libcurl stay
        // valid. The same round of run() starts the transfer.
        active.emplace(easy, std::move(transfer));
    }

    // Runs on the worker once libcurl reports the end. An HTTP status such as 404 still counts as
    // a response, not an error.
    void complete(Transfer& transfer, CURLcode code) {
        // Tested first, because the aborted write also arrives as a curl error and would be
        // reported as unknown.
        if (transfer.tooLarge)
            return fail(transfer, kUrlErrorResponseTooLarge, "the answer is larger than allowed");
        if (code != CURLE_OK) {
            transfer.task->finish(errorForCurl(code, transfer.errorBuffer, transfer.request.url));
            return;
        }
        // Must be a long, the type curl_easy_getinfo writes for this query.
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        transfer.response.statusCode = static_cast<int>(status);
        char* effective = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
        // The string belongs to the easy handle and is not freed here. If it cannot be parsed, the
        // request's URL stays in place.
        if (effective) {
            if (auto parsed = URL::parse(effective))
                transfer.response.url = *parsed;
        }
        if (transfer.cache && usesCache(transfer.request)) {
            Date now = Clock::current().now();
            if (auto until = freshUntil(transfer.response, now)) {
                // Stored under the request's URL, not the redirected one, because start() looks
                // entries up by the request's URL.
                URLCache::CachedResponse entry(transfer.request.url);
                entry.statusCode = transfer.response.statusCode;
                // Copied rather than moved, since the response itself still goes to the task
                // below.
                entry.headers = transfer.response.headers;
                entry.body = transfer.response.body;
                entry.storedAt = now;
                entry.expiresAt = *until;
                transfer.cache->storeCachedResponse(std::move(entry));
            }
        }
        transfer.task->finish(std::move(transfer.response));
    }
};

// MARK: - Client

HttpClient& HttpClient::shared() {
    // Never destroyed: completions may still be on their way at exit.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {}

HttpClient::~HttpClient() {
    // Ends open requests as cancelled and joins the worker before core_ is released.
    core_->stop();
}

// Example: "weather-map" gives SUITE_WEATHER_MAP_BASE_URL.
std::string HttpClient::baseURLEnvironmentName(const std::string& service) {
    std::string name = "SUITE_";
    for (char c : service)
        name +=
            std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
    return name + "_BASE_URL";
}

// Passing no URL removes the entry, so the environment variable counts again.
void HttpClient::setBaseURL(const std::string& service, std::optional<URL> url) {
    std::lock_guard lock(mutex_);
    if (url)
        baseURLs_[service] = std::move(url);
    else
        baseURLs_.erase(service);
}

// The lock covers only the map lookup. The environment is read anew on each call that finds no
// entry, and an empty variable counts as unset.
std::optional<URL> HttpClient::baseURL(const std::string& service) const {
    {
        std::lock_guard lock(mutex_);
        if (auto it = baseURLs_.find(service); it != baseURLs_.end())
            return it->second;
    }
    if (const char* value = std::getenv(baseURLEnvironmentName(service).c_str()); value && *value) {
        if (auto url = URL::parse(value))
            return url;
        // A malformed address is logged and then treated like a missing one.
        logger().error(baseURLEnvironmentName(service) + " is not a URL");
    }
    return std::nullopt;
}

void HttpClient::setURLCache(std::shared_ptr<URLCache> cache) {
    std::lock_guard lock(mutex_);
    cache_ = std::move(cache);
}

std::shared_ptr<URLCache> HttpClient::urlCache() const {
    std::lock_guard lock(mutex_);
    // The fallback is chosen on each call, so setting nullptr later returns to the shared cache.
    return cache_ ? cache_ : URLCache::shared();
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request,
                                           std::shared_ptr<DispatchQueue> queue,
                                           Completion completion) {
    // A strong pointer would close a cycle while the request is held: Core, Transfer, task,
    // onCancel_ and back to Core.
    std::weak_ptr<Core> weakCore = core_;
    auto task = std::make_shared<HttpTask>(
        HttpTask::Token{}, queue ? std::move(queue) : DispatchQueue::main(), std::move(completion),
        base::weakBlock(weakCore, [](const auto& core) { core->wake(); }));
    // The cache is picked now, so a later setURLCache() does not affect this request.
    core_->enqueue(std::make_unique<Transfer>(task, std::move(request), urlCache()));
    return task;
}

}  // namespace base
