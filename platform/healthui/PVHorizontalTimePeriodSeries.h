#pragma once
// Periods of category values as horizontal bars, one row per value: a point
// spans its x range and its y value names the category. Rows sit at fractions
// of the plot's height from the top inset, the line spacing apart, in the
// enumeration order given.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "healthui/PVGraphSeries.h"

namespace healthui {

class PVHorizontalTimePeriodSeries : public PVGraphSeries {
  public:
    const gfx::Color& fillColor() const { return fillColor_; }
    void setFillColor(gfx::Color color) { fillColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    const std::map<int64_t, std::string>& valueLabels() const { return valueLabels_; }
    void setValueLabels(std::map<int64_t, std::string> labels) { valueLabels_ = std::move(labels); }
    const std::vector<int64_t>& enumerationValueOrdering() const { return ordering_; }
    void setEnumerationValueOrdering(std::vector<int64_t> ordering) {
        ordering_ = std::move(ordering);
    }
    double topInsetPercentage() const { return topInset_; }
    void setTopInsetPercentage(double inset) { topInset_ = inset; }
    double lineSpacingPercentage() const { return lineSpacing_; }
    void setLineSpacingPercentage(double spacing) { lineSpacing_ = spacing; }

    // The row (from 0) of a category value; -1 when it has none.
    int64_t rowForValue(int64_t value) const;
    // The row's centre in device pixels.
    double rowY(int64_t row, const PVGraphSeriesTransform& transform) const;

    // PVGraphSeries:
    bool isHorizontal() const override { return true; }
    bool supportsRangeSelection() const override { return true; }
    ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>&) const override { return {}; }
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

  private:
    gfx::Color fillColor_ = gfx::Color::black();
    double lineWidth_ = 9;
    std::map<int64_t, std::string> valueLabels_;
    std::vector<int64_t> ordering_;
    double topInset_ = 0.5;
    double lineSpacing_ = 0.6;
};

}  // namespace healthui
