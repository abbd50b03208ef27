#pragma once
// A series of ranges: per point a wide translucent capsule from its minimum to
// its maximum with a marker at each end. Capsules merge per pixel column.

#include <optional>
#include <vector>

#include "healthui/PVGraphSeries.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

class PVMinMaxSeries : public PVGraphSeries {
  public:
    const std::optional<PVChartSeriesPointMarker>& unselectedPointMarker() const {
        return unselectedMarker_;
    }
    void setUnselectedPointMarker(PVChartSeriesPointMarker marker) { unselectedMarker_ = marker; }
    const std::optional<PVStrokeStyle>& unselectedStrokeStyle() const { return unselectedStroke_; }
    void setUnselectedStrokeStyle(PVStrokeStyle style) { unselectedStroke_ = style; }
    const std::optional<PVStrokeStyle>& selectedStrokeStyle() const { return selectedStroke_; }
    void setSelectedStrokeStyle(PVStrokeStyle style) { selectedStroke_ = style; }

    // PVGraphSeries:
    std::vector<const PVStrokeStyle*> strokeStyles() const override {
        return {unselectedStroke_ ? &*unselectedStroke_ : nullptr,
                selectedStroke_ ? &*selectedStroke_ : nullptr};
    }
    bool supportsRangeSelection() const override { return true; }
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

  private:
    std::optional<PVChartSeriesPointMarker> unselectedMarker_;
    std::optional<PVStrokeStyle> unselectedStroke_;
    std::optional<PVStrokeStyle> selectedStroke_;
};

}  // namespace healthui
