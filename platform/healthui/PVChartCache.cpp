/*
 * Answers block lookups from a map and turns misses into fetches whose results come back on the
 * main queue. A request goes through request(), directly or by way of flushBuffer(), to
 * startFetch(), and ends in fetchFinished() or discardFetch(). Three maps are kept in step: the
 * cached blocks, the fetch id that owns each path being read, and the fetches by id. The cache
 * must be owned by a shared_ptr, because flushes and completions reach it through weak_from_this()
 * and do nothing when that is empty.
 */
#include "healthui/PVChartCache.h"

#include <algorithm>

#include "base/DispatchQueue.h"

namespace healthui {

PVHealthQueryFetchOperationPtr PVChartCacheDataSource::makeBlocksFetchOperation(
    std::shared_ptr<health::PVHealthStore> store,
    BlocksCompletion completion) {
    return std::make_shared<PVHealthQueryFetchOperation>(
        std::move(store),
        [completion = std::move(completion)](PVHealthQueryFetchOperation&, std::any results,
                                             std::optional<base::Error> error) {
            // The pointer form of any_cast gives null for another type instead of throwing, so an
            // unexpected result reaches the completion as no blocks and no error.
            auto* blocks = std::any_cast<std::vector<PVGraphSeriesDataBlock>>(&results);
            if (error || !blocks)
                completion(std::nullopt, error);
            else
                completion(std::move(*blocks), std::nullopt);
        });
}

// Completions hold only a weak pointer, so one already on its way finds no cache and ends there.
PVChartCache::~PVChartCache() {
    for (auto& [id, fetch] : fetches_) {
        if (fetch.operation)
            manager().removeFetchOperation(fetch.operation);
    }
}

// Blocks and running fetches came from the former source, so none of them may outlive the change.
void PVChartCache::setDataSource(std::shared_ptr<PVChartCacheDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    invalidateCache();
}

// Set this before the first fetch: discardFetch() removes an operation from the manager in place
// at that moment, not from the one it was added to.
void PVChartCache::setOperationManager(
    std::shared_ptr<PVOutstandingFetchOperationManager> manager) {
    manager_ = std::move(manager);
}

PVOutstandingFetchOperationManager& PVChartCache::manager() const {
    return manager_ ? *manager_ : *PVOutstandingFetchOperationManager::sharedOperationManager();
}

std::optional<PVGraphSeriesDataBlock> PVChartCache::cachedBlockForPath(
    const PVGraphSeriesDataBlockPath& path) {
    auto found = blocks_.find(path);
    if (found != blocks_.end())
        return found->second;
    request(path, kVisiblePriority);
    return std::nullopt;
}

// The ends may come in either order and both are included; a run across two zooms is ignored.
void PVChartCache::blocksRequestedFromPath(const PVGraphSeriesDataBlockPath& from,
                                           const PVGraphSeriesDataBlockPath& to) {
    if (from.zoom != to.zoom)
        return;
    for (int64_t i = std::min(from.index, to.index); i <= std::max(from.index, to.index); ++i) {
        PVGraphSeriesDataBlockPath path{i, from.zoom};
        if (!blocks_.count(path))
            request(path, kAheadPriority);
    }
}

void PVChartCache::request(const PVGraphSeriesDataBlockPath& path, int64_t priority) {
    if (!dataSource_ || fetching_.count(path))
        return;
    if (!buffer_) {
        startFetch(path, path, priority);
        return;
    }
    auto [it, inserted] = buffered_.emplace(path, priority);
    // A waiting request can only gain priority: read ahead at 0 and then asked for as visible, it
    // goes out at 1.
    if (!inserted)
        it->second = std::max(it->second, priority);
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    std::weak_ptr<PVChartCache> weak = weak_from_this();
    base::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock())
            self->flushBuffer();
    });
}

void PVChartCache::flushBuffer() {
    // Cleared before any fetch starts, so a request made while this runs schedules a flush of its
    // own.
    flushScheduled_ = false;
    std::vector<std::pair<PVGraphSeriesDataBlockPath, int64_t>> buffered(buffered_.begin(),
                                                                         buffered_.end());
    buffered_.clear();
    // By zoom, then index, so that each run of adjacent blocks lies together.
    std::sort(buffered.begin(), buffered.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.zoom, a.first.index) < std::pair(b.first.zoom, b.first.index);
    });
    auto it = buffered.begin();
    // Indexes 3, 4, 5 and 8 of one zoom become the runs 3 to 5 and 8 alone. A run takes the
    // highest priority among its blocks.
    while (it != buffered.end()) {
        PVGraphSeriesDataBlockPath first = it->first;
        PVGraphSeriesDataBlockPath last = first;
        int64_t priority = it->second;
        for (++it; it != buffered.end() && it->first.zoom == last.zoom &&
                   it->first.index == last.index + 1;
             ++it) {
            last = it->first;
            priority = std::max(priority, it->second);
        }
        // A block that arrived or began reading meanwhile splits the run.
        std::optional<PVGraphSeriesDataBlockPath> runStart;
        // Going one past the last index closes a run that is still open. For 3 to 6 with 5 already
        // cached, 3 to 4 starts at i = 5 and 6 alone starts at i = 7.
        for (int64_t i = first.index; i <= last.index + 1; ++i) {
            PVGraphSeriesDataBlockPath path{i, first.zoom};
            bool wanted = i <= last.index && !blocks_.count(path) && !fetching_.count(path);
            if (wanted && !runStart)
                runStart = path;
            if (!wanted && runStart) {
                startFetch(*runStart, {i - 1, first.zoom}, priority);
                runStart.reset();
            }
        }
    }
}

void PVChartCache::startFetch(const PVGraphSeriesDataBlockPath& first,
                              const PVGraphSeriesDataBlockPath& last,
                              int64_t priority) {
    uint64_t id = nextFetchId_++;
    std::weak_ptr<PVChartCache> weak = weak_from_this();
    auto completion = [weak, id](std::optional<std::vector<PVGraphSeriesDataBlock>> blocks,
                                 std::optional<base::Error> error) {
        // Always queued, even from the main thread, so a source that completes at once still finds
        // the fetch fully registered.
        base::DispatchQueue::main()->async(
            [weak, id, blocks = std::move(blocks), error = std::move(error)]() mutable {
                if (auto self = weak.lock())
                    self->fetchFinished(id, std::move(blocks), std::move(error));
            });
    };
    Fetch fetch;
    fetch.id = id;
    // The paths are claimed before the source is called, so a request for one of them meanwhile
    // starts no second fetch.
    for (int64_t i = first.index; i <= last.index; ++i) {
        fetch.paths.push_back({i, first.zoom});
        fetching_[{i, first.zoom}] = id;
    }
    auto& stored = fetches_[id] = std::move(fetch);
    auto operation = dataSource_->fetchOperationForBlocks(first, last, completion);
    // Without an operation nothing would ever complete, so the paths are released and a later
    // request can try again.
    if (!operation) {
        discardFetch(id);
        return;
    }
    operation->setOperationPriority(priority);
    stored.operation = operation;
    manager().addFetchOperation(operation);
}

// Blocks are matched to paths by position. If four paths get three blocks, the fourth stays
// uncached but is released, so it can be requested again. The fetch is erased before observers are
// told, and they hear nothing when no block arrived.
void PVChartCache::fetchFinished(uint64_t id,
                                 std::optional<std::vector<PVGraphSeriesDataBlock>> blocks,
                                 std::optional<base::Error> error) {
    auto found = fetches_.find(id);
    if (found == fetches_.end())
        return;  // invalidated while it ran
    Fetch fetch = std::move(found->second);
    fetches_.erase(found);
    std::vector<PVGraphSeriesDataBlockPath> arrived;
    for (size_t k = 0; k < fetch.paths.size(); ++k) {
        const auto& path = fetch.paths[k];
        auto owner = fetching_.find(path);
        if (owner == fetching_.end() || owner->second != id)
            continue;
        fetching_.erase(owner);
        // A failed read stores nothing; the next request of the block tries again.
        if (!error && blocks && k < blocks->size()) {
            blocks_[path] = (*blocks)[k];
            arrived.push_back(path);
        }
    }
    if (arrived.empty())
        return;
    for (const auto& observer : observers_.allObjects())
        observer->chartCacheDidUpdateBlocks(*this, arrived);
}

// Ids are not reused, so a completion that comes after this finds no entry in fetchFinished() and
// is dropped.
void PVChartCache::discardFetch(uint64_t id) {
    auto found = fetches_.find(id);
    if (found == fetches_.end())
        return;
    for (const auto& path : found->second.paths) {
        auto owner = fetching_.find(path);
        if (owner != fetching_.end() && owner->second == id)
            fetching_.erase(owner);
    }
    if (found->second.operation)
        manager().removeFetchOperation(found->second.operation);
    fetches_.erase(found);
}

void PVChartCache::invalidateCache() {
    blocks_.clear();
    buffered_.clear();
    // The ids are copied first because discardFetch() erases from the map being walked.
    std::vector<uint64_t> ids;
    for (const auto& [id, fetch] : fetches_)
        ids.push_back(id);
    for (uint64_t id : ids)
        discardFetch(id);
    tellInvalidated();
}

void PVChartCache::invalidateResultsForIdentifiers(
    const std::set<PVGraphSeriesDataBlockPath>& paths) {
    // A set, since several paths may belong to one fetch. If a fetch reads 3 to 5 and only 4 is
    // invalidated, 3 and 5 lose their read too.
    std::set<uint64_t> ids;
    for (const auto& path : paths) {
        blocks_.erase(path);
        buffered_.erase(path);
        auto owner = fetching_.find(path);
        if (owner != fetching_.end())
            ids.insert(owner->second);
    }
    // A fetch that read an invalidated block is stale as a whole: the others of
    // its run are asked for again with it.
    for (uint64_t id : ids)
        discardFetch(id);
    tellInvalidated();
}

void PVChartCache::tellInvalidated() {
    // A dropped read is never answered: without this nobody would ask again.
    for (const auto& observer : observers_.allObjects())
        observer->chartCacheDidInvalidate(*this);
}

}  // namespace healthui
