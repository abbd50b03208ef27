#pragma once
// A series' data source for data the app already holds: each block is asked
// of a delegate as the points of the block's dates at its zoom (an empty list
// while the delegate has nothing yet). The delegate tells its update delegate
// when its data changed; the source then tells its observers to draw again.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVGraphSeriesDataSource.h"
#include "healthui/PVValueRange.h"

namespace healthui {

class PVDateRangeDataUpdateDelegate {
  public:
    virtual ~PVDateRangeDataUpdateDelegate() = default;
    virtual void dateRangeDataUpdated() = 0;
};

class PVDateRangeDataSourceDelegate {
  public:
    virtual ~PVDateRangeDataSourceDelegate() = default;
    virtual std::vector<PVChartPointPtr> dataForDateRange(const PVDateRange& range,
                                                          int64_t timeScope) = 0;
    virtual void setUpdateDelegate(std::weak_ptr<PVDateRangeDataUpdateDelegate> delegate) = 0;
};

class PVDateRangeDataSource : public PVGraphSeriesDataSource,
                              public PVDateRangeDataUpdateDelegate,
                              public std::enable_shared_from_this<PVDateRangeDataSource> {
  public:
    explicit PVDateRangeDataSource(std::shared_ptr<PVDateRangeDataSourceDelegate> sourceDelegate);
    // Hands itself to the delegate as its update delegate.
    void didCreate();

    const std::shared_ptr<PVDateRangeDataSourceDelegate>& sourceDelegate() const {
        return delegate_;
    }
    // Told (with no argument) when the delegate's data changed.
    void setDataUpdatedHandler(std::function<void()> handler) { updated_ = std::move(handler); }

    // PVGraphSeriesDataSource:
    void blocksRequestedFromPath(const PVGraphSeriesDataBlockPath&,
                                 const PVGraphSeriesDataBlockPath&) override {}
    std::optional<PVGraphSeriesDataBlock> cachedBlockForPath(const PVGraphSeriesDataBlockPath& path,
                                                             const std::any& context) override;

    // PVDateRangeDataUpdateDelegate:
    void dateRangeDataUpdated() override;

  private:
    std::shared_ptr<PVDateRangeDataSourceDelegate> delegate_;
    std::function<void()> updated_;
};

}  // namespace healthui
