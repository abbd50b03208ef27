#pragma once
// Made-up data of the gallery: a data source that serves blocks straight from
// a sorted list, and the lists (two years up to the host's now).

#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVChartPoint.h"
#include "healthui/PVGraphSeriesDataSource.h"

namespace graphdemo {

// Serves each block at once from a list sorted by x.
class ListDataSource : public healthui::PVGraphSeriesDataSource {
  public:
    explicit ListDataSource(std::vector<healthui::PVChartPointPtr> points)
        : points_(std::move(points)) {}

    // healthui::PVGraphSeriesDataSource:
    void blocksRequestedFromPath(const healthui::PVGraphSeriesDataBlockPath&,
                                 const healthui::PVGraphSeriesDataBlockPath&) override {}
    std::optional<healthui::PVGraphSeriesDataBlock> cachedBlockForPath(
        const healthui::PVGraphSeriesDataBlockPath& path,
        const std::any& context) override;

  private:
    std::vector<healthui::PVChartPointPtr> points_;
};

// Points of the kinds, one per bucket of `bucket` seconds up to `end`.
enum class DemoData { Wave, Ranges, Counts, Pressure, Sleep, Doses, Categories, Periods };
std::vector<healthui::PVChartPointPtr> demoPoints(DemoData kind, double end, double bucket);

}  // namespace graphdemo
