#pragma once
// The base of the sleep room's series: rounded bars of one chart type's
// points (see PVSleepChartPoint), one default fill per segment and the same
// segment's highlighted fill for selected nights, and a goal-line stroke.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVBarSeries.h"
#include "healthui/PVFillStyle.h"
#include "healthui/PVSleepAnalysisDataSource.h"
#include "healthui/PVSleepChartPoint.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

class PVSleepSeries : public PVBarSeries {
  public:
    using Fills = std::vector<std::shared_ptr<const PVFillStyle>>;

    const PVSleepAnalysisDataSourceContext& context() const { return context_; }
    void setContext(PVSleepAnalysisDataSourceContext context) { context_ = context; }
    const Fills& defaultFillStyles() const { return defaultFills_; }
    void setDefaultFillStyles(Fills fills) { defaultFills_ = std::move(fills); }
    const Fills& highlightedFillStyles() const { return highlightedFills_; }
    void setHighlightedFillStyles(Fills fills) { highlightedFills_ = std::move(fills); }
    const std::optional<PVStrokeStyle>& goalLineStrokeStyle() const { return goalLineStroke_; }
    void setGoalLineStokeStyle(PVStrokeStyle style) { goalLineStroke_ = style; }

    // PVBarSeries:
    void drawWithBlockCoordinates(cairo_t* cr,
                                  const std::vector<BarCoordinate>& bars,
                                  const PVGraphSeriesTransform& transform,
                                  const DrawState& state) const override;

  protected:
    std::vector<PVChartPointPtr> ownPoints(const std::vector<PVChartPointPtr>& points) const {
        return PVSleepChartPointsOfChartType(points, context_.chartType);
    }
    // A bar per point over its x span (70% of it, at least a pixel).
    static std::pair<double, double> barColumn(const PVChartPoint& point,
                                               const PVGraphSeriesTransform& transform);

  private:
    PVSleepAnalysisDataSourceContext context_;
    Fills defaultFills_;
    Fills highlightedFills_;
    std::optional<PVStrokeStyle> goalLineStroke_;
};

}  // namespace healthui
