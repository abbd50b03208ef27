/*
 * Fetches and parses a playlist the first time one of the getters needs it, blocking the caller
 * until the answer is in. loadIfNeeded leaves either playlist_ or error_ set, and the getters then
 * read those under the mutex.
 */
#include "media/Asset.h"

#include <string>

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/Semaphore.h"

namespace media {
namespace {

// Durations are kept on a timescale fine enough for segment lengths in ms.
constexpr int32_t kDurationTimescale = 600;

}  // namespace

Asset::Asset(base::URL url) : url_(std::move(url)) {}

// Starting as loaded keeps the getters from ever fetching the address.
Asset::Asset(base::URL url, Playlist playlist)
    : url_(std::move(url)), loaded_(true), playlist_(std::move(playlist)) {}

void Asset::loadIfNeeded() const {
    // The lock is held through the whole request, so a second thread waits here and then finds the
    // finished result.
    std::lock_guard lock(mutex_);
    if (loaded_)
        return;
    // Set before the request, so a failed load is remembered and not tried again.
    loaded_ = true;
    base::HttpRequest request(url_);
    request.timeoutInterval = 10;
    request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
    auto done = std::make_shared<base::Semaphore>();
    // The completion writes to this local by reference. That works because each branch fills it
    // before signalling and this function does not go on until the signal. The semaphore is shared
    // instead, so it outlives a signal() still returning.
    std::optional<base::Result<std::string>> outcome;
    // The completion runs on a global queue, since the waiting caller may be blocking the main
    // one.
    auto task =
        base::HttpClient::shared().send(std::move(request), base::DispatchQueue::global(),
                                        [&outcome, done](base::Result<base::HttpResponse> result) {
                                            if (!result)
                                                outcome.emplace(result.error());
                                            else if (result->statusCode != 200)
                                                outcome.emplace(base::Error::withDescription(
                                                    kMediaErrorDomain, kMediaErrorLoadFailed,
                                                    "The playlist answered with status " +
                                                        std::to_string(result->statusCode) + "."));
                                            else
                                                outcome.emplace(std::move(result->body));
                                            done->signal();
                                        });
    done->wait();
    if (!outcome->ok()) {
        error_ = outcome->error();
        return;
    }
    auto parsed = Playlist::parse(outcome->value(), url_);
    if (parsed)
        playlist_ = std::move(*parsed);
    else
        error_ = parsed.error();
}

MediaTime Asset::duration() const {
    // loadIfNeeded takes the non-recursive mutex itself, so the lock here must come after it.
    loadIfNeeded();
    std::lock_guard lock(mutex_);
    if (!playlist_)
        return MediaTime::zero();
    return MediaTime::withSeconds(playlist_->duration(), kDurationTimescale);
}

std::optional<Playlist> Asset::playlist() const {
    loadIfNeeded();
    std::lock_guard lock(mutex_);
    return playlist_;
}

std::optional<base::Error> Asset::loadError() const {
    loadIfNeeded();
    std::lock_guard lock(mutex_);
    return error_;
}

MediaTime PlayerItem::duration() const {
    return asset_ ? asset_->duration() : MediaTime::zero();
}

}  // namespace media
