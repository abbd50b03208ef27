/*
 * Exercises a bounded cache through its public calls: writes and reads make a key the most recent,
 * and going over the count limit evicts from the least recent end. Most tests set up an order of
 * use and then list the surviving keys with a presence check that leaves that order alone. The
 * last one runs the same calls from several threads.
 */
#include "base/Cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using StringCache = base::Cache<std::string, int>;

std::vector<std::string> keysIn(const StringCache& cache, const std::vector<std::string>& all) {
    std::vector<std::string> present;
    for (const auto& key : all) {
        if (cache.contains(key))
            present.push_back(key);
    }
    return present;
}

TEST(Cache, EvictsLeastRecentlyUsedDownToTheLimit) {
    StringCache cache(3);
    cache.setObject("a", 1);
    cache.setObject("b", 2);
    cache.setObject("c", 3);
    EXPECT_EQ(cache.objectForKey("a"), 1);  // a is now the most recent
    cache.setObject("d", 4);                // evicts b
    EXPECT_EQ(keysIn(cache, {"a", "b", "c", "d"}), (std::vector<std::string>{"a", "c", "d"}));
    cache.setObject("c", 30);  // replacing refreshes too
    cache.setObject("e", 5);   // evicts a
    EXPECT_EQ(keysIn(cache, {"a", "c", "d", "e"}), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(cache.objectForKey("c"), 30);
    EXPECT_EQ(cache.objectForKey("a"), std::nullopt);

    cache.setCountLimit(1);  // lowering the limit trims at once
    EXPECT_EQ(keysIn(cache, {"c", "d", "e"}), (std::vector<std::string>{"c"}));
    // Zero means no limit: the surviving "c" plus 100 numbered keys make 101 entries.
    cache.setCountLimit(0);
    for (int i = 0; i < 100; ++i)
        cache.setObject(std::to_string(i), i);
    EXPECT_EQ(cache.count(), 101u);
}

TEST(Cache, ContainsDoesNotRefresh) {
    StringCache cache(2);
    cache.setObject("a", 1);
    cache.setObject("b", 2);
    EXPECT_TRUE(cache.contains("a"));
    // "a" is still the oldest despite the contains call, so it goes. Had contains refreshed it,
    // "b" would go, and keysIn would disturb the order it reports on.
    cache.setObject("c", 3);
    EXPECT_FALSE(cache.contains("a"));
}

TEST(Cache, PurgeKeepsTheMostRecentMinimum) {
    StringCache cache(10, 2);
    for (const char* key : {"a", "b", "c", "d"})
        cache.setObject(key, 0);
    cache.objectForKey("a");
    // Purging trims to the constructor's second argument, 2. The read just before makes "a" the
    // newest, ahead of "d".
    cache.purge();
    EXPECT_EQ(keysIn(cache, {"a", "b", "c", "d"}), (std::vector<std::string>{"a", "d"}));

    cache.removeAllObjectsExceptMostRecent(1);
    EXPECT_EQ(keysIn(cache, {"a", "d"}), (std::vector<std::string>{"a"}));
    cache.removeObjectForKey("a");
    cache.removeObjectForKey("missing");
    EXPECT_EQ(cache.count(), 0u);

    // The limit is hard: a kept minimum above it does not hold extra entries.
    StringCache small(2, 5);
    for (const char* key : {"a", "b", "c"})
        small.setObject(key, 0);
    EXPECT_EQ(small.count(), 2u);
}

TEST(Cache, SharedAcrossThreads) {
    base::Cache<int, std::shared_ptr<int>> cache(50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // 97 distinct keys against a limit of 50 keep eviction running while the threads
                // overlap.
                cache.setObject(i % 97, std::make_shared<int>(t));
                cache.objectForKey((i * 7) % 97);
                if (i % 500 == 0)
                    cache.purge();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(cache.count(), 50u);
}

}  // namespace
