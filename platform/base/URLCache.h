#pragma once
// Responses kept by URL: in memory up to a byte limit (the least recently used
// go first) and, when given a folder, on disk up to a second limit (the oldest
// go first). Each entry knows until when it is fresh. Not a caching policy:
// HttpClient decides which responses to store and whether a stored one may be
// used. Safe to use from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Date.h"
#include "base/URL.h"

namespace base {

class URLCache {
  public:
    struct CachedResponse {
        explicit CachedResponse(URL url) : url(std::move(url)) {}

        URL url;
        int statusCode = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        Date storedAt;
        Date expiresAt;  // fresh before this date

        bool isFresh(Date now) const { return now < expiresAt; }
    };

    // Capacities in bytes; 0 turns that level off. Without a disk path the disk
    // capacity is unused; a relative one is a folder in <data dir>/Caches.
    URLCache(size_t memoryCapacity,
             size_t diskCapacity,
             std::optional<std::filesystem::path> diskPath = std::nullopt);
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    // The process's cache, which HttpClient uses: 4 MB in memory, none on disk,
    // until an app installs its own.
    static std::shared_ptr<URLCache> shared();
    static void setShared(std::shared_ptr<URLCache> cache);

    // The stored response for url, fresh or not; none when nothing is stored.
    std::optional<CachedResponse> cachedResponse(const URL& url);
    // Stores (or replaces) the response for its URL. One larger than a level's
    // capacity is not kept at that level.
    void storeCachedResponse(CachedResponse response);
    void removeCachedResponse(const URL& url);
    void removeAllCachedResponses();

    size_t memoryCapacity() const;
    size_t diskCapacity() const;
    void setMemoryCapacity(size_t bytes);
    void setDiskCapacity(size_t bytes);
    size_t currentMemoryUsage() const;
    size_t currentDiskUsage() const;
    const std::optional<std::filesystem::path>& diskPath() const { return diskPath_; }

  private:
    struct MemoryEntry {
        CachedResponse response;
        size_t cost;
    };
    struct DiskEntry {
        size_t size;
        uint64_t order;  // lower was written earlier
    };

    static size_t costOf(const CachedResponse& response);
    std::filesystem::path fileFor(const std::string& key) const;
    void trimMemoryLocked();
    void trimDiskLocked();
    void loadDiskIndexLocked();
    void writeToDiskLocked(const CachedResponse& response);
    std::optional<CachedResponse> readFromDiskLocked(const std::string& key);
    void removeFromDiskLocked(const std::string& file);

    mutable std::mutex mutex_;
    size_t memoryCapacity_;
    size_t diskCapacity_;
    std::optional<std::filesystem::path> diskPath_;

    // Most recently used first.
    std::list<std::pair<std::string, MemoryEntry>> memory_;
    std::unordered_map<std::string, decltype(memory_)::iterator> memoryIndex_;
    size_t memoryUsage_ = 0;

    std::map<std::string, DiskEntry> diskIndex_;  // by file name
    size_t diskUsage_ = 0;
    uint64_t diskOrder_ = 0;
};

}  // namespace base
