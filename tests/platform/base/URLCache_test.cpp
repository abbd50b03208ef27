/*
 * Exercises a response cache with a memory tier and a disk tier, each held to its own byte limit.
 * Several tests give one tier a capacity of 0 so that the other can be watched alone. Responses
 * are stored through entry and looked up through urlOf, which build the same URL text from the
 * same path, while cacheFiles looks at the folder itself, independently of what the cache reports.
 * The disk tests let one cache object go out of scope and open another on the same folder, so
 * whatever is found then must come from files. The data directory and the shared cache are
 * process-wide, so the tests that change them reset them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/FileSystem.h"
#include "base/URLCache.h"
#include "support/TempDir.h"

namespace {

using base::URL;
using base::URLCache;

URLCache::CachedResponse entry(const std::string& path, size_t bodySize, double expires = 100) {
    // The parse result is dereferenced unchecked, so path must already be valid URL text, with a
    // query allowed, as in "/quote?s=AAPL".
    URLCache::CachedResponse response(*URL::parse("https://svc.example" + path));
    response.headers = {{"Content-Type", "text/plain"}, {"Cache-Control", "max-age=60"}};
    response.body = std::string(bodySize, 'x');
    response.storedAt = base::Date(0);
    response.expiresAt = base::Date(expires);
    return response;
}

URL urlOf(const std::string& path) {
    return *URL::parse("https://svc.example" + path);
}

std::vector<std::filesystem::path> cacheFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        // Counting by extension keeps unrelated files out of the totals. The iterator does not
        // descend into subfolders, and it throws if the folder does not exist.
        if (item.path().extension() == ".cache")
            files.push_back(item.path());
    }
    return files;
}

TEST(URLCache, MemoryKeepsTheRecentlyUsedWithinItsByteLimit) {
    URLCache cache(2500, 0);
    cache.storeCachedResponse(entry("/a", 1000));
    cache.storeCachedResponse(entry("/b", 1000));
    EXPECT_TRUE(cache.cachedResponse(urlOf("/a")));  // a is now the more recent
    // The third body brings the total above 3000 bytes against a limit of 2500, so one entry must
    // go. The lookup of /a left /b as the least recently used.
    cache.storeCachedResponse(entry("/c", 1000));

    EXPECT_TRUE(cache.cachedResponse(urlOf("/a")));
    EXPECT_FALSE(cache.cachedResponse(urlOf("/b")));
    EXPECT_TRUE(cache.cachedResponse(urlOf("/c")));
    EXPECT_LE(cache.currentMemoryUsage(), cache.memoryCapacity());
    // The two remaining bodies make exactly 2000 bytes, so a larger figure shows that usage counts
    // more than the body.
    EXPECT_GT(cache.currentMemoryUsage(), 2000u);

    // Too large to keep at all; replacing an entry does not count it twice.
    cache.storeCachedResponse(entry("/huge", 3000));
    EXPECT_FALSE(cache.cachedResponse(urlOf("/huge")));
    size_t before = cache.currentMemoryUsage();
    cache.storeCachedResponse(entry("/a", 1000));
    EXPECT_EQ(cache.currentMemoryUsage(), before);

    auto read = cache.cachedResponse(urlOf("/a"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->headers.size(), 2u);
    EXPECT_TRUE(read->isFresh(base::Date(99)));
    // The expiry moment is exclusive: with expiresAt at 100, the response is fresh at 99 and stale
    // at 100.
    EXPECT_FALSE(read->isFresh(base::Date(100)));

    // Lowering the limit evicts at once, without waiting for the next store: two entries above
    // 2000 bytes cannot stay within 1100.
    cache.setMemoryCapacity(1100);
    EXPECT_LE(cache.currentMemoryUsage(), 1100u);
    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
    EXPECT_FALSE(cache.cachedResponse(urlOf("/a")));
}

TEST(URLCache, DiskEntriesOutliveTheCacheObjectAndGoOldestFirst) {
    testing_support::TempDir dir;
    auto folder = dir.path() / "Caches" / "http";
    {
        URLCache cache(0, 1 << 20, folder);
        auto stored = entry("/quote?s=AAPL", 500, 42);
        stored.statusCode = 203;
        // The length is passed because the body holds a zero byte; without it the string would end
        // after "bin".
        stored.body = std::string("bin\0ary", 7);
        cache.storeCachedResponse(stored);
        EXPECT_EQ(cache.currentMemoryUsage(), 0u);
        EXPECT_GT(cache.currentDiskUsage(), 7u);
    }
    URLCache reopened(1 << 20, 1 << 20, folder);
    auto read = reopened.cachedResponse(urlOf("/quote?s=AAPL"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->statusCode, 203);
    EXPECT_EQ(read->body, std::string("bin\0ary", 7));
    EXPECT_EQ(read->expiresAt, base::Date(42));
    EXPECT_EQ(read->headers[1].second, "max-age=60");
    EXPECT_GT(reopened.currentMemoryUsage(), 0u);  // promoted after the disk read
    EXPECT_FALSE(reopened.cachedResponse(urlOf("/quote?s=MSFT")));

    // Over the disk limit, the oldest files go.
    reopened.removeAllCachedResponses();
    EXPECT_TRUE(cacheFiles(folder).empty());
    URLCache small(0, 3000, folder);
    small.storeCachedResponse(entry("/1", 1000));
    small.storeCachedResponse(entry("/2", 1000));
    // Each entry takes more than its 1000-byte body, so three exceed 3000 and one has to go. All
    // three have storedAt 0, so that field cannot decide which.
    small.storeCachedResponse(entry("/3", 1000));
    EXPECT_LE(small.currentDiskUsage(), 3000u);
    EXPECT_FALSE(small.cachedResponse(urlOf("/1")));
    EXPECT_TRUE(small.cachedResponse(urlOf("/3")));
    EXPECT_EQ(cacheFiles(folder).size(), 2u);

    small.removeCachedResponse(urlOf("/3"));
    EXPECT_FALSE(small.cachedResponse(urlOf("/3")));
    EXPECT_EQ(cacheFiles(folder).size(), 1u);
}

TEST(URLCache, DamagedDiskEntriesAreDroppedNotTrusted) {
    testing_support::TempDir dir;
    {
        URLCache cache(0, 1 << 20, dir.path());
        cache.storeCachedResponse(entry("/a", 100));
        cache.storeCachedResponse(entry("/b", 100));
        cache.storeCachedResponse(entry("/c", 100));
    }
    auto files = cacheFiles(dir.path());
    ASSERT_EQ(files.size(), 3u);
    const std::string damage[] = {"", "SUC1\xff\xff\xff\x7f{", "SUC1\x05\0\0\0{\"x\":"};
    for (size_t i = 0; i < files.size(); ++i) {
        // The temporary stream closes at the end of the statement, so the damage is on disk before
        // the next cache opens. Directory order is unspecified, so any entry may get any damage,
        // and all three are checked.
        std::ofstream(files[i], std::ios::binary | std::ios::trunc) << damage[i];
    }
    URLCache cache(0, 1 << 20, dir.path());
    for (const char* path : {"/a", "/b", "/c"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(cache.cachedResponse(urlOf(path)));
    }
    EXPECT_TRUE(cacheFiles(dir.path()).empty());
    EXPECT_EQ(cache.currentDiskUsage(), 0u);
}

TEST(URLCache, ARelativeDiskPathIsUnderTheDataDirectory) {
    testing_support::TempDir dir;
    base::setApplicationDataDirectory(dir.path());
    URLCache cache(0, 1 << 20, "quotes");
    EXPECT_EQ(cache.diskPath(), dir.path() / "Caches" / "quotes");
    cache.storeCachedResponse(entry("/a", 10));
    EXPECT_EQ(cacheFiles(dir.path() / "Caches" / "quotes").size(), 1u);
    // Clears the process-wide setting, which would otherwise point later tests at a folder that
    // belongs to this one.
    base::setApplicationDataDirectory({});
}

TEST(URLCache, TheSharedCacheCanBeReplaced) {
    auto original = URLCache::shared();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->diskCapacity(), 0u);
    auto own = std::make_shared<URLCache>(512000, 0);
    // The original is still held here, so it survives the replacement and can be put back.
    URLCache::setShared(own);
    EXPECT_EQ(URLCache::shared(), own);
    URLCache::setShared(original);
}

}  // namespace
