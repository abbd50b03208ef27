#pragma once
// Bars of several values stacked from zero, one fill style per value (the
// point's y values in order: the first at the bottom).

#include <memory>
#include <vector>

#include "healthui/PVBarSeries.h"

namespace healthui {

class PVStackedBarSeries : public PVBarSeries {
  public:
    const std::vector<std::shared_ptr<const PVFillStyle>>& unselectedFillStyles() const {
        return fills_;
    }
    void setUnselectedFillStyles(std::vector<std::shared_ptr<const PVFillStyle>> fills) {
        fills_ = std::move(fills);
    }

    // PVBarSeries:
    ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>& points) const override;
    std::vector<BarCoordinate> enumerateCoordinatesWithTransform(
        const std::vector<PVChartPointPtr>& points,
        const PVGraphSeriesTransform& transform) const override;
    void drawWithBlockCoordinates(cairo_t* cr,
                                  const std::vector<BarCoordinate>& bars,
                                  const PVGraphSeriesTransform& transform,
                                  const DrawState& state) const override;

  private:
    std::vector<std::shared_ptr<const PVFillStyle>> fills_;
};

}  // namespace healthui
