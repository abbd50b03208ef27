#pragma once
// Keeps the blocks of one series' data, read on demand from a data source
// through the shared fetch-operation manager: visible blocks first, one fetch per
// block at a time. Observers hear on the main thread which blocks arrived.
// Invalidating a block drops it and discards a fetch of it still running;
// observers hear of it, so the blocks they show are asked for again.
// With buffering on, the requests of one run-loop turn become one fetch per run
// of adjacent blocks. Used from the main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/Error.h"
#include "base/WeakSet.h"
#include "healthui/PVGraphSeriesDataBlock.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"
#include "healthui/PVOutstandingFetchOperationManager.h"

namespace healthui {

class PVChartCache;

// Reads a run of adjacent blocks of one zoom. The operation it makes calls
// completion once, on any thread, with one block per path from first to last.
class PVChartCacheDataSource {
  public:
    using BlocksCompletion = std::function<void(std::optional<std::vector<PVGraphSeriesDataBlock>>,
                                                std::optional<base::Error>)>;
    virtual ~PVChartCacheDataSource() = default;
    virtual PVHealthQueryFetchOperationPtr fetchOperationForBlocks(
        const PVGraphSeriesDataBlockPath& first,
        const PVGraphSeriesDataBlockPath& last,
        BlocksCompletion completion) = 0;

    // An operation on the store whose owner answers with the blocks (a
    // std::vector<PVGraphSeriesDataBlock>) through completedWithResults.
    static PVHealthQueryFetchOperationPtr makeBlocksFetchOperation(
        std::shared_ptr<health::PVHealthStore> store,
        BlocksCompletion completion);
};

class PVChartCacheObserver {
  public:
    virtual ~PVChartCacheObserver() = default;
    virtual void chartCacheDidUpdateBlocks(
        PVChartCache& cache,
        const std::vector<PVGraphSeriesDataBlockPath>& paths) = 0;
    // Blocks were dropped, and any read of them with them: whoever shows
    // them asks again for what it shows.
    virtual void chartCacheDidInvalidate(PVChartCache& /*cache*/) {}
};

class PVChartCache : public std::enable_shared_from_this<PVChartCache> {
  public:
    // Operation priorities: what the graph shows before what it may scroll to.
    static constexpr int64_t kVisiblePriority = 1;
    static constexpr int64_t kAheadPriority = 0;

    PVChartCache() = default;
    PVChartCache(const PVChartCache&) = delete;
    PVChartCache& operator=(const PVChartCache&) = delete;
    ~PVChartCache();

    void setDataSource(std::shared_ptr<PVChartCacheDataSource> dataSource);
    const std::shared_ptr<PVChartCacheDataSource>& dataSource() const { return dataSource_; }
    // The shared manager unless set.
    void setOperationManager(std::shared_ptr<PVOutstandingFetchOperationManager> manager);
    void setShouldBufferFetchOperations(bool buffer) { buffer_ = buffer; }
    bool shouldBufferFetchOperations() const { return buffer_; }

    void addObserver(const std::shared_ptr<PVChartCacheObserver>& observer) {
        observers_.add(observer);
    }
    void removeObserver(const std::shared_ptr<PVChartCacheObserver>& observer) {
        observers_.remove(observer);
    }

    // The block when it is cached; otherwise none, and a fetch of it is started
    // (visible priority) unless one is running.
    std::optional<PVGraphSeriesDataBlock> cachedBlockForPath(
        const PVGraphSeriesDataBlockPath& path);
    // Reads ahead every block of the run that is neither cached nor being read.
    void blocksRequestedFromPath(const PVGraphSeriesDataBlockPath& from,
                                 const PVGraphSeriesDataBlockPath& to);

    void invalidateCache();
    void invalidateResultsForIdentifiers(const std::set<PVGraphSeriesDataBlockPath>& paths);

    bool hasCachedBlockForPath(const PVGraphSeriesDataBlockPath& path) const {
        return blocks_.count(path) > 0;
    }
    bool isFetchingBlockForPath(const PVGraphSeriesDataBlockPath& path) const {
        return fetching_.count(path) > 0;
    }

  private:
    struct Fetch {
        uint64_t id = 0;
        PVHealthQueryFetchOperationPtr operation;
        std::vector<PVGraphSeriesDataBlockPath> paths;
    };

    void request(const PVGraphSeriesDataBlockPath& path, int64_t priority);
    void flushBuffer();
    void startFetch(const PVGraphSeriesDataBlockPath& first,
                    const PVGraphSeriesDataBlockPath& last,
                    int64_t priority);
    void fetchFinished(uint64_t id,
                       std::optional<std::vector<PVGraphSeriesDataBlock>> blocks,
                       std::optional<base::Error> error);
    void discardFetch(uint64_t id);
    void tellInvalidated();
    PVOutstandingFetchOperationManager& manager() const;

    std::shared_ptr<PVChartCacheDataSource> dataSource_;
    std::shared_ptr<PVOutstandingFetchOperationManager> manager_;
    bool buffer_ = false;
    base::WeakSet<PVChartCacheObserver> observers_;

    std::map<PVGraphSeriesDataBlockPath, PVGraphSeriesDataBlock> blocks_;
    std::map<PVGraphSeriesDataBlockPath, uint64_t> fetching_;  // path -> fetch id
    std::map<uint64_t, Fetch> fetches_;
    uint64_t nextFetchId_ = 1;
    // Requests waiting for the end of the run-loop turn, with their priority.
    std::map<PVGraphSeriesDataBlockPath, int64_t> buffered_;
    bool flushScheduled_ = false;
};

using PVChartCachePtr = std::shared_ptr<PVChartCache>;

}  // namespace healthui
