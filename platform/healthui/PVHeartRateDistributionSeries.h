/*
 * Holds the styles of the distribution chart and tells the base series what it supports. The
 * optional styles double as switches: an unset one leaves its part undrawn. The drawing methods
 * are const and read these members, so styles have to be set before a drawing pass to show in it.
 */
#pragma once
// Heart rate as a distribution: a capsule per bucket from its lowest to its
// highest reading, grey outside the active range; over the active range its
// minimum and maximum are marked with a dot and labelled with their values.

#include <optional>
#include <vector>

#include "healthui/PVAxisLabelStyle.h"
#include "healthui/PVGraphSeries.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

// The radius is half the dot's width, so 3.25 draws a dot 6.5 across. It also pushes the value
// label away from the centre.
struct PVHeartRateDistributionPointStyle {
    gfx::Color color = gfx::Color::white();
    double radius = 3.25;
};

class PVHeartRateDistributionSeries : public PVGraphSeries {
  public:
    const std::optional<PVStrokeStyle>& inactiveStrokeStyle() const { return inactive_; }
    void setInactiveStrokeStyle(PVStrokeStyle style) { inactive_ = style; }
    const std::optional<PVStrokeStyle>& unselectedStrokeStyle() const { return unselected_; }
    void setUnselectedStrokeStyle(PVStrokeStyle style) { unselected_ = style; }
    const std::optional<PVStrokeStyle>& selectedStrokeStyle() const { return selected_; }
    void setSelectedStrokeStyle(PVStrokeStyle style) { selected_ = style; }
    const std::optional<PVAxisLabelStyle>& minMaxLabelStyle() const { return labelStyle_; }
    void setMinMaxLabelStyle(PVAxisLabelStyle style) { labelStyle_ = std::move(style); }
    const std::optional<PVAxisLabelStyle>& minMaxValueStyle() const { return valueStyle_; }
    void setMinMaxValueStyle(PVAxisLabelStyle style) { valueStyle_ = std::move(style); }
    const PVHeartRateDistributionPointStyle& minMaxPointStyle() const { return pointStyle_; }
    void setMinMaxPointStyle(PVHeartRateDistributionPointStyle style) { pointStyle_ = style; }

    // PVGraphSeries:
    std::vector<const PVStrokeStyle*> strokeStyles() const override {
        // The three positions are fixed, with null for an unset style, so callers must check each
        // pointer. The pointers lead into this object and must not outlive it.
        return {inactive_ ? &*inactive_ : nullptr, unselected_ ? &*unselected_ : nullptr,
                selected_ ? &*selected_ : nullptr};
    }
    bool supportsRangeSelection() const override { return true; }
    // Goes with the inactive style: drawPoints uses that one when the state it gets is marked
    // inactive.
    bool dimsOutsideActiveRange() const override { return true; }
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;
    void drawActiveRangeAnnotations(gfx::Context& context,
                                    const std::vector<PVChartPointPtr>& activePoints,
                                    const PVGraphSeriesTransform& transform) const override;

  private:
    // Without it the inactive pass draws nothing; there is no fallback to the unselected style.
    std::optional<PVStrokeStyle> inactive_;
    std::optional<PVStrokeStyle> unselected_;
    // An addition to the unselected style, not a replacement: it is stroked over capsules already
    // drawn.
    std::optional<PVStrokeStyle> selected_;
    std::optional<PVAxisLabelStyle> labelStyle_;
    // Unset, the minimum and maximum get their dots but no text. Its number formatter may be
    // absent too, in which case the value is written as a whole number.
    std::optional<PVAxisLabelStyle> valueStyle_;
    PVHeartRateDistributionPointStyle pointStyle_;
};

}  // namespace healthui
