/*
 * Checks how the chart cache turns requests for blocks into fetches, stores the answers and tells
 * its observers. A request for a missing block returns nothing and starts a fetch at the data
 * source, or waits for the end of the turn when buffering is on. ManualSource holds that fetch
 * until the test answers it, and the result reaches the cache and the Recorder only after a hop to
 * the main queue. Tests therefore call settle() after an answer before looking at the outcome.
 */
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVChartCache.h"
#include "support/TempDir.h"

namespace healthui {
namespace {

using Path = PVGraphSeriesDataBlockPath;
using Blocks = std::vector<PVGraphSeriesDataBlock>;

// Answers by hand: each fetch waits until the test completes it.
class ManualSource : public PVChartCacheDataSource {
  public:
    explicit ManualSource(std::shared_ptr<health::PVHealthStore> store)
        : store_(std::move(store)) {}

    struct Fetch {
        Path first, last;
        PVHealthQueryFetchOperationPtr operation;
    };
    // Kept in the order the cache asked, so the position is the k passed to answer(). Fetches are
    // not removed once answered, which lets a test count the requests made so far.
    std::vector<Fetch> fetches;

    PVHealthQueryFetchOperationPtr fetchOperationForBlocks(const Path& first,
                                                           const Path& last,
                                                           BlocksCompletion completion) override {
        // The operation owns the completion and is shared with the cache; keeping it in the list
        // is what lets the test finish it later, or after the cache has given up on it.
        auto operation = makeBlocksFetchOperation(store_, std::move(completion));
        fetches.push_back({first, last, operation});
        return operation;
    }

    // Completes fetch k with one block per path, each holding as many empty
    // points as its index says.
    void answer(size_t k) {
        // Both ends are included. A fetch from {2, 2} to {4, 2} yields three blocks with 2, 3 and
        // 4 points, so a block's size shows whether it was filed under the right path.
        Blocks blocks;
        for (int64_t i = fetches[k].first.index; i <= fetches[k].last.index; ++i)
            blocks.emplace_back(std::vector<PVChartPointPtr>(static_cast<size_t>(i), nullptr));
        fetches[k].operation->completedWithResults(blocks, std::nullopt);
    }

  private:
    std::shared_ptr<health::PVHealthStore> store_;
};

class Recorder : public PVChartCacheObserver {
  public:
    void chartCacheDidUpdateBlocks(PVChartCache&, const std::vector<Path>& paths) override {
        EXPECT_TRUE(base::DispatchQueue::isMainThread());
        updates.push_back(paths);
    }
    void chartCacheDidInvalidate(PVChartCache&) override { ++invalidations; }
    std::vector<std::vector<Path>> updates;
    int invalidations = 0;
};

class ChartCache : public ::testing::Test {
  protected:
    void SetUp() override {
        cache->setDataSource(source);
        cache->setOperationManager(manager);
        cache->addObserver(recorder);
    }
    void settle() { base::RunLoop::main().runUntilIdle(); }

    // The order of these members matters: the store needs the folder's path and the source needs
    // the store, and members are initialised in the order they are declared.
    base::ScopedManualClock clock{base::Date(0)};
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store =
        std::make_shared<health::PVHealthStore>(dir.path());
    std::shared_ptr<ManualSource> source = std::make_shared<ManualSource>(store);
    std::shared_ptr<PVOutstandingFetchOperationManager> manager =
        std::make_shared<PVOutstandingFetchOperationManager>(16);
    PVChartCachePtr cache = base::make<PVChartCache>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ChartCache, FetchesAMissingBlockOnceAndTellsObservers) {
    PVCacheBackedChartSeriesDataSource series;
    series.setChartCache(cache);
    // The first request misses and starts a fetch. The second also finds nothing stored, but sees
    // the fetch under way and does not start another.
    EXPECT_FALSE(series.cachedBlockForPath({3, 2}, {}));
    EXPECT_FALSE(series.cachedBlockForPath({3, 2}, {}));
    ASSERT_EQ(source->fetches.size(), 1u);
    EXPECT_EQ(source->fetches[0].first, (Path{3, 2}));

    source->answer(0);
    EXPECT_TRUE(recorder->updates.empty());  // only on main, after the hop
    settle();
    ASSERT_EQ(recorder->updates.size(), 1u);
    EXPECT_EQ(recorder->updates[0], (std::vector<Path>{{3, 2}}));
    auto block = series.cachedBlockForPath({3, 2}, {});
    ASSERT_TRUE(block);
    EXPECT_EQ(block->chartPoints().size(), 3u);
    EXPECT_EQ(source->fetches.size(), 1u);
}

TEST_F(ChartCache, VisibleBlocksOutrankReadAhead) {
    // Read-ahead starts one fetch per block here, so two for this range, and the visible block
    // adds a third. Repeating the range adds none, as its blocks are already being fetched.
    cache->blocksRequestedFromPath({1, 0}, {2, 0});
    cache->cachedBlockForPath({5, 0});
    cache->blocksRequestedFromPath({1, 0}, {2, 0});  // already on their way
    ASSERT_EQ(source->fetches.size(), 3u);
    EXPECT_EQ(source->fetches[0].operation->operationPriority(), PVChartCache::kAheadPriority);
    EXPECT_EQ(source->fetches[2].operation->operationPriority(), PVChartCache::kVisiblePriority);
}

TEST_F(ChartCache, BufferingMergesOneTurnIntoOneFetchPerRun) {
    cache->setShouldBufferFetchOperations(true);
    // Requests are now collected until the main loop runs. Of these five, 2, 3 and 4 arrive out of
    // order yet join into one run; 7 stands apart because of the gap, and {3, 3} because its
    // second number differs.
    for (Path path : {Path{4, 2}, Path{2, 2}, Path{3, 2}, Path{7, 2}, Path{3, 3}})
        cache->cachedBlockForPath(path);
    EXPECT_TRUE(source->fetches.empty());
    settle();
    ASSERT_EQ(source->fetches.size(), 3u);
    struct Row {
        Path first, last;
    } expected[] = {{{2, 2}, {4, 2}}, {{7, 2}, {7, 2}}, {{3, 3}, {3, 3}}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(source->fetches[k].first, expected[k].first) << k;
        EXPECT_EQ(source->fetches[k].last, expected[k].last) << k;
    }
    source->answer(0);
    settle();
    ASSERT_EQ(recorder->updates.size(), 1u);
    // The merged fetch gives one update naming its three paths, and each block is stored under its
    // own path.
    EXPECT_EQ(recorder->updates[0], (std::vector<Path>{{2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(cache->cachedBlockForPath({4, 2})->chartPoints().size(), 4u);
}

TEST_F(ChartCache, InvalidationDropsBlocksAndDiscardsRunningFetches) {
    // Two separate fetches start, and only the first is answered. That leaves one block stored and
    // one still being read when the invalidation comes.
    cache->cachedBlockForPath({1, 1});
    cache->cachedBlockForPath({2, 1});
    source->answer(0);
    settle();
    ASSERT_TRUE(cache->hasCachedBlockForPath({1, 1}));

    // Block 2 changes while its read runs: the old answer must not land.
    cache->invalidateResultsForIdentifiers({{1, 1}, {2, 1}});
    EXPECT_FALSE(cache->hasCachedBlockForPath({1, 1}));
    EXPECT_FALSE(cache->isFetchingBlockForPath({2, 1}));
    EXPECT_EQ(recorder->invalidations, 1) << "observers ask again for what they show";
    // The late answer belongs to a fetch the cache has let go, so it neither stores a block nor
    // adds to the single update recorded before.
    source->answer(1);
    settle();
    EXPECT_FALSE(cache->hasCachedBlockForPath({2, 1}));
    EXPECT_EQ(recorder->updates.size(), 1u);

    // Invalidation also cleared the in-progress mark, so asking again starts a new fetch, whose
    // answer is accepted.
    EXPECT_FALSE(cache->cachedBlockForPath({2, 1}));
    ASSERT_EQ(source->fetches.size(), 3u);
    source->answer(2);
    settle();
    EXPECT_TRUE(cache->hasCachedBlockForPath({2, 1}));

    // Clearing the whole cache treats stored and running blocks alike: {2, 1} disappears at once,
    // and the answer for {9, 1} is ignored when it arrives.
    cache->cachedBlockForPath({9, 1});
    cache->invalidateCache();
    EXPECT_FALSE(cache->hasCachedBlockForPath({2, 1}));
    EXPECT_EQ(recorder->invalidations, 2);
    source->answer(3);
    settle();
    EXPECT_FALSE(cache->hasCachedBlockForPath({9, 1}));
}

TEST_F(ChartCache, AFailedReadStoresNothingAndIsTriedAgain) {
    cache->cachedBlockForPath({1, 4});
    // An error ends the fetch without an update. The path no longer counts as being fetched, so
    // the next request makes a second attempt.
    source->fetches[0].operation->completedWithResults({}, base::Error("PVErrorDomain", 1));
    settle();
    EXPECT_TRUE(recorder->updates.empty());
    EXPECT_FALSE(cache->cachedBlockForPath({1, 4}));
    EXPECT_EQ(source->fetches.size(), 2u);
}

}  // namespace
}  // namespace healthui
