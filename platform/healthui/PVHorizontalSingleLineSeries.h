#pragma once
// Periods on one horizontal row (at the top inset, a fraction of the plot's
// height): each point's x span as a capsule in the base colour, optionally
// joined to the next by a thin line.

#include <optional>
#include <vector>

#include "healthui/PVGraphSeries.h"

namespace healthui {

class PVHorizontalSingleLineSeries : public PVGraphSeries {
  public:
    const gfx::Color& baseColor() const { return baseColor_; }
    void setBaseColor(gfx::Color color) { baseColor_ = color; }
    bool shouldConnectPoints() const { return connect_; }
    void setShouldConnectPoints(bool connect) { connect_ = connect; }
    double topInsetPercentage() const { return topInset_; }
    void setTopInsetPercentage(double inset) { topInset_ = inset; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    // The capsules' width under a selection; none keeps the line width.
    std::optional<double> selectedLineWidth() const { return selectedLineWidth_; }
    void setSelectedLineWidth(double width) { selectedLineWidth_ = width; }
    // The dot of points that ask for a mark.
    double markRadius() const { return markRadius_; }
    void setMarkRadius(double radius) { markRadius_ = radius; }

    // PVGraphSeries:
    bool isHorizontal() const override { return true; }
    bool supportsRangeSelection() const override { return true; }
    ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>&) const override { return {}; }
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

  private:
    gfx::Color baseColor_ = gfx::Color::black();
    bool connect_ = false;
    double topInset_ = 0.5;
    double lineWidth_ = 8;
    std::optional<double> selectedLineWidth_;
    double markRadius_ = 0;
};

}  // namespace healthui
