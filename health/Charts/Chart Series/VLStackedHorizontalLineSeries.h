#pragma once
// A stacked-value series that draws each row's points in pairs as horizontal
// segments (first to second, third to fourth, …) in the fill; the labels are
// the chart. A point's y value is its category.

#include <memory>
#include <optional>

#include "Charts/Chart Series/VLStackedValueSeries.h"

class VLStackedHorizontalLineSeries : public VLStackedValueSeries {
  public:
    VLStackedHorizontalLineSeries() = default;

    const std::optional<gfx::Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<gfx::Color> c) { fillColor_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }

    // VLStackedValueSeries:
    PositionsByValue createChartPointsByValueFromDataSet() const override;
    // VLChartSeries:
    void renderFillInContext(gfx::Context& context) override;
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;

  private:
    std::optional<gfx::Color> fillColor_;
    double lineWidth_ = 0;
};
