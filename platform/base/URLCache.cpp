/*
 * Keeps each response as a node in a recency list with a hash index into it and, when there is a
 * folder, as a file named by a hash of the URL. A lookup tries memory, then the index of the
 * folder, then the file, and a disk hit is copied back into memory. Storing drops the old copy,
 * writes the file, then moves the response into memory; each level is trimmed to its byte limit as
 * it grows. Methods ending in Locked expect the caller to hold mutex_, which is not recursive, so
 * they must not call the public methods that lock it.
 */
#include "base/URLCache.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "base/Logger.h"

namespace base {

namespace {

constexpr std::string_view kMagic = "SUC1";
constexpr std::string_view kExtension = ".cache";
constexpr size_t kEntryOverhead = 64;

const Logger& logger() {
    static const Logger log("base", "urlcache");
    return log;
}

// Mixes each byte into a 64-bit value with xor and a wrapping multiply, so the name has no
// characters a file system could refuse. Different URLs can get the same name, which is why
// readFromDiskLocked compares the stored URL. Changing the mixing makes existing files unfindable
// by URL.
std::string fileNameFor(const std::string& key) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits, padded with zeros, and the terminator.
    char name[17];
    std::snprintf(name, sizeof(name), "%016llx", static_cast<unsigned long long>(hash));
    return std::string(name) + std::string(kExtension);
}

// Lays out the magic, a 4-byte length, that many bytes of JSON, then the raw body up to the end.
// Outside the JSON the body can hold arbitrary bytes unescaped. decodeEntry must change together
// with this layout.
std::string encodeEntry(const URLCache::CachedResponse& response) {
    nlohmann::json headers = nlohmann::json::array();
    // An array of pairs, not an object, keeps repeated header names and their order.
    for (const auto& [name, value] : response.headers)
        headers.push_back({name, value});
    nlohmann::json meta = {
        {"url", response.url.absoluteString()},
        {"status", response.statusCode},
        {"headers", headers},
        {"storedAt", response.storedAt.timeIntervalSinceReferenceDate()},
        {"expiresAt", response.expiresAt.timeIntervalSinceReferenceDate()},
    };
    std::string metaText = meta.dump();
    std::string out(kMagic);
    uint32_t length = static_cast<uint32_t>(metaText.size());
    // Lowest byte first on every machine: a length of 300 is 0x12C and becomes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    out += metaText;
    out += response.body;
    return out;
}

std::optional<URLCache::CachedResponse> decodeEntry(std::string_view bytes) {
    if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    uint32_t length = 0;
    // Without the cast to unsigned char, bytes from 0x80 up could be sign-extended into the higher
    // bits.
    for (int i = 0; i < 4; ++i)
        length |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    bytes.remove_prefix(4);
    // substr would clamp an overlong length for the JSON, then throw for a body starting past the
    // end.
    if (length > bytes.size())
        return std::nullopt;
    // The false turns exceptions off, so bad JSON comes back as a discarded value.
    auto meta = nlohmann::json::parse(bytes.substr(0, length), nullptr, false);
    if (meta.is_discarded() || !meta.is_object())
        return std::nullopt;
    const auto url = meta.find("url");
    const auto status = meta.find("status");
    const auto headers = meta.find("headers");
    const auto storedAt = meta.find("storedAt");
    const auto expiresAt = meta.find("expiresAt");
    // Types are checked first because the get calls below throw on a mismatch.
    if (url == meta.end() || !url->is_string() || status == meta.end() ||
        !status->is_number_integer() || headers == meta.end() || !headers->is_array() ||
        storedAt == meta.end() || !storedAt->is_number() || expiresAt == meta.end() ||
        !expiresAt->is_number())
        return std::nullopt;
    auto parsed = URL::parse(url->get<std::string>());
    if (!parsed)
        return std::nullopt;
    URLCache::CachedResponse response(*parsed);
    response.statusCode = status->get<int>();
    for (const auto& header : *headers) {
        if (!header.is_array() || header.size() != 2 || !header[0].is_string() ||
            !header[1].is_string())
            return std::nullopt;
        response.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
    }
    response.storedAt = Date(storedAt->get<double>());
    response.expiresAt = Date(expiresAt->get<double>());
    response.body = std::string(bytes.substr(length));
    return response;
}

std::mutex gSharedMutex;
// Callers hold gSharedMutex while using the reference. The slot is allocated once and not freed,
// so it outlasts the destruction of other static objects.
std::shared_ptr<URLCache>& sharedSlot() {
    static auto* slot =
        new std::shared_ptr<URLCache>(std::make_shared<URLCache>(4 * 1024 * 1024, 0));
    return *slot;
}

}  // namespace

URLCache::URLCache(size_t memoryCapacity,
                   size_t diskCapacity,
                   std::optional<std::filesystem::path> diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {
    if (diskPath_ && diskPath_->is_relative())
        diskPath_ = applicationDataDirectory() / "Caches" / *diskPath_;
    if (diskPath_) {
        std::lock_guard lock(mutex_);
        loadDiskIndexLocked();
    }
}

// Returns a shared owner, so a cache replaced through setShared lives on until its last user lets
// go.
std::shared_ptr<URLCache> URLCache::shared() {
    std::lock_guard lock(gSharedMutex);
    return sharedSlot();
}

void URLCache::setShared(std::shared_ptr<URLCache> cache) {
    std::lock_guard lock(gSharedMutex);
    sharedSlot() = cache ? std::move(cache) : std::make_shared<URLCache>(4 * 1024 * 1024, 0);
}

// The flat 64 makes even an empty response count. A 30-byte URL, a 1000-byte body and one header
// of 12 + 9 bytes cost 1115. Disk usage counts file sizes instead.
size_t URLCache::costOf(const CachedResponse& response) {
    size_t cost = kEntryOverhead + response.url.absoluteString().size() + response.body.size();
    for (const auto& [name, value] : response.headers)
        cost += name.size() + value.size();
    return cost;
}

std::filesystem::path URLCache::fileFor(const std::string& key) const {
    return *diskPath_ / fileNameFor(key);
}

// MARK: - Lookup and storage

std::optional<URLCache::CachedResponse> URLCache::cachedResponse(const URL& url) {
    const std::string& key = url.absoluteString();
    std::lock_guard lock(mutex_);
    if (auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
        // splice relinks the node without invalidating its iterator, so memoryIndex_ needs no
        // update.
        memory_.splice(memory_.begin(), memory_, it->second);
        return it->second->second.response;
    }
    auto fromDisk = readFromDiskLocked(key);
    if (!fromDisk)
        return std::nullopt;
    // Read once from disk, then served from memory.
    size_t cost = costOf(*fromDisk);
    // The failed lookup above, under the same lock, means there is no older node to replace. An
    // entry that fits by itself survives the trim, which takes from the other end.
    if (cost <= memoryCapacity_) {
        memory_.emplace_front(key, MemoryEntry{*fromDisk, cost});
        memoryIndex_[key] = memory_.begin();
        memoryUsage_ += cost;
        trimMemoryLocked();
    }
    return fromDisk;
}

void URLCache::storeCachedResponse(CachedResponse response) {
    // A copy, because response is moved away before the key is last used.
    const std::string key = response.url.absoluteString();
    size_t cost = costOf(response);
    std::lock_guard lock(mutex_);
    // The old copy goes even if the new response proves too large to keep, so a lookup can't
    // return the replaced one from memory.
    if (auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
        memoryUsage_ -= it->second->second.cost;
        memory_.erase(it->second);
        memoryIndex_.erase(it);
    }
    // Must come before the memory step, which moves response away.
    if (diskPath_ && diskCapacity_ > 0)
        writeToDiskLocked(response);
    if (cost <= memoryCapacity_) {
        memory_.emplace_front(key, MemoryEntry{std::move(response), cost});
        memoryIndex_[key] = memory_.begin();
        memoryUsage_ += cost;
        trimMemoryLocked();
    }
}

void URLCache::removeCachedResponse(const URL& url) {
    const std::string& key = url.absoluteString();
    std::lock_guard lock(mutex_);
    if (auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
        memoryUsage_ -= it->second->second.cost;
        memory_.erase(it->second);
        memoryIndex_.erase(it);
    }
    if (diskPath_)
        removeFromDiskLocked(fileNameFor(key));
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    memoryIndex_.clear();
    memoryUsage_ = 0;
    if (diskPath_) {
        // begin() is fetched anew each time because the call erases that entry.
        while (!diskIndex_.empty())
            removeFromDiskLocked(diskIndex_.begin()->first);
    }
}

// MARK: - Capacities

size_t URLCache::memoryCapacity() const {
    std::lock_guard lock(mutex_);
    return memoryCapacity_;
}

size_t URLCache::diskCapacity() const {
    std::lock_guard lock(mutex_);
    return diskCapacity_;
}

void URLCache::setMemoryCapacity(size_t bytes) {
    std::lock_guard lock(mutex_);
    memoryCapacity_ = bytes;
    trimMemoryLocked();
}

void URLCache::setDiskCapacity(size_t bytes) {
    std::lock_guard lock(mutex_);
    diskCapacity_ = bytes;
    if (diskPath_)
        trimDiskLocked();
}

size_t URLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return memoryUsage_;
}

size_t URLCache::currentDiskUsage() const {
    std::lock_guard lock(mutex_);
    return diskUsage_;
}

// With a limit of 1000 and costs of 300, 400 and 500 from front to back, usage is 1200; dropping
// the 500 leaves 700 and stops the loop.
void URLCache::trimMemoryLocked() {
    while (memoryUsage_ > memoryCapacity_ && !memory_.empty()) {
        auto& last = memory_.back();
        memoryUsage_ -= last.second.cost;
        memoryIndex_.erase(last.first);
        memory_.pop_back();
    }
}

// MARK: - Disk

void URLCache::loadDiskIndexLocked() {
    // With no listing the index starts empty; writeToDiskLocked creates the folder when it is
    // needed.
    auto names = contentsOfDirectory(*diskPath_);
    if (!names)
        return;
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    for (const auto& name : *names) {
        if (!name.ends_with(kExtension))
            continue;
        std::error_code error;
        auto path = *diskPath_ / name;
        auto size = std::filesystem::file_size(path, error);
        if (error)
            continue;
        auto time = std::filesystem::last_write_time(path, error);
        if (error)
            continue;
        found.emplace_back(time, name);
        diskIndex_[name] = DiskEntry{static_cast<size_t>(size), 0};
        diskUsage_ += static_cast<size_t>(size);
    }
    // Modification times restore the write order: files from 9:00, 10:00 and 11:00 get orders 1, 2
    // and 3, and the next write gets 4. Equal times are ordered by name.
    std::sort(found.begin(), found.end());
    for (const auto& [time, name] : found)
        diskIndex_[name].order = ++diskOrder_;
    trimDiskLocked();
}

// Evicts by write order, since reading an entry doesn't change its order. Each pass scans the
// whole index for the lowest one.
void URLCache::trimDiskLocked() {
    while (diskUsage_ > diskCapacity_ && !diskIndex_.empty()) {
        auto oldest = std::min_element(
            diskIndex_.begin(), diskIndex_.end(),
            [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        removeFromDiskLocked(oldest->first);
    }
}

// The argument may refer to a key inside diskIndex_, as in trimDiskLocked, so it must not be used
// after the erase. The index entry goes even when the file can't be deleted, which lets the
// callers' loops end.
void URLCache::removeFromDiskLocked(const std::string& file) {
    std::error_code error;
    std::filesystem::remove(*diskPath_ / file, error);
    if (auto it = diskIndex_.find(file); it != diskIndex_.end()) {
        diskUsage_ -= it->second.size;
        diskIndex_.erase(it);
    }
}

void URLCache::writeToDiskLocked(const CachedResponse& response) {
    const std::string name = fileNameFor(response.url.absoluteString());
    // Removing the old entry first keeps usage from counting both, and a response that is too
    // large or can't be written doesn't leave the replaced one indexed.
    removeFromDiskLocked(name);
    std::string bytes = encodeEntry(response);
    if (bytes.size() > diskCapacity_)
        return;
    if (auto error = createDirectories(*diskPath_)) {
        logger().error("cannot make the cache folder: " + error->localizedDescription());
        return;
    }
    if (auto error = writeFileAtomically(*diskPath_ / name, bytes, 0600)) {
        logger().error("cannot write a cache entry: " + error->localizedDescription());
        return;
    }
    // Indexed only once the file is written. With the highest order and a size within the
    // capacity, the new entry outlasts the trim.
    diskIndex_[name] = DiskEntry{bytes.size(), ++diskOrder_};
    diskUsage_ += bytes.size();
    trimDiskLocked();
}

std::optional<URLCache::CachedResponse> URLCache::readFromDiskLocked(const std::string& key) {
    if (!diskPath_ || diskCapacity_ == 0)
        return std::nullopt;
    const std::string name = fileNameFor(key);
    // The index answers a miss without reading the disk, so files put in the folder by others
    // after construction are not seen.
    if (!diskIndex_.count(name))
        return std::nullopt;
    // A failed read ends like a failed decode: the entry is removed. A readable file that holds a
    // different URL stays, since it still serves that one.
    auto bytes = readFile(*diskPath_ / name, diskCapacity_);
    std::optional<CachedResponse> response;
    if (bytes)
        response = decodeEntry(*bytes);
    if (!response) {
        // Damaged or cut short: of no use to anyone.
        removeFromDiskLocked(name);
        return std::nullopt;
    }
    // Another URL with the same file name.
    if (response->url.absoluteString() != key)
        return std::nullopt;
    return response;
}

}  // namespace base
