#pragma once
// A series' data source that serves blocks out of a chart cache, so one cache
// can feed every series (and every scope) of a display type.

#include <memory>
#include <optional>

#include "healthui/PVChartCache.h"
#include "healthui/PVGraphSeriesDataSource.h"

namespace healthui {

class PVCacheBackedChartSeriesDataSource : public PVGraphSeriesDataSource {
  public:
    void setChartCache(PVChartCachePtr cache) { cache_ = std::move(cache); }
    const PVChartCachePtr& chartCache() const { return cache_; }

    // PVGraphSeriesDataSource:
    void blocksRequestedFromPath(const PVGraphSeriesDataBlockPath& from,
                                 const PVGraphSeriesDataBlockPath& to) override {
        if (cache_)
            cache_->blocksRequestedFromPath(from, to);
    }
    std::optional<PVGraphSeriesDataBlock> cachedBlockForPath(const PVGraphSeriesDataBlockPath& path,
                                                             const std::any& /*context*/) override {
        return cache_ ? cache_->cachedBlockForPath(path) : std::nullopt;
    }

  private:
    PVChartCachePtr cache_;
};

}  // namespace healthui
