#pragma once
// Nights as vertical capsules over the time of day: a point's first span
// (its first two y values) is the time in bed, every later pair a time asleep.
// In bed takes the first title entry's dot colour, asleep the second's; the
// stroke style gives width and caps (and the colour when there is no legend).

#include <optional>
#include <vector>

#include "healthui/PVGraphSeries.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

class PVDailySleepSeries : public PVGraphSeries {
  public:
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
    std::optional<PVStrokeStyle> unselectedStroke_;
    std::optional<PVStrokeStyle> selectedStroke_;
};

}  // namespace healthui
