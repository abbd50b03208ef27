#pragma once
// What a chart renderer draws, asked on its client queue: the series, their
// points (series i is data set i), whether the data has loaded, and how the
// y bounds are rounded for the axis labels. The data source owns the renderer.

#include <cstdint>
#include <memory>

namespace healthui {
class PVDisplayType;
class PVUnitPreferenceController;
}  // namespace healthui

class VLChartPoint;
class VLChartRenderer;
class VLChartSeries;

class VLChartRendererDataSource {
  public:
    virtual ~VLChartRendererDataSource() = default;

    // Whether the data behind the chart has been loaded at least once.
    virtual bool dataForChartRendererIsFinishedLoading(const VLChartRenderer& renderer) = 0;
    virtual uint64_t numberOfSeriesInChartRenderer(const VLChartRenderer& renderer) = 0;
    // May answer nullptr for a series that is not there; it is then not drawn.
    virtual std::shared_ptr<VLChartSeries> chartRendererSeriesAtIndex(
        const VLChartRenderer& renderer,
        uint64_t seriesIndex) = 0;
    virtual uint64_t chartRendererNumberOfDataPointsForSeriesAtIndex(
        const VLChartRenderer& renderer,
        uint64_t seriesIndex) = 0;
    virtual std::shared_ptr<VLChartPoint> chartRendererDataPointAtIndex(
        const VLChartRenderer& renderer,
        uint64_t pointIndex,
        uint64_t seriesIndex) = 0;
    // Writes the bounds to draw with and the decimals of their labels; the
    // outputs start as (min, max, 0).
    virtual void adjustChartBoundsWithMin(double min,
                                          double max,
                                          double& minOut,
                                          double& maxOut,
                                          int64_t& decimalPrecision) = 0;
    virtual std::shared_ptr<healthui::PVDisplayType> displayType() = 0;
    virtual std::shared_ptr<healthui::PVUnitPreferenceController> unitController() = 0;
};
