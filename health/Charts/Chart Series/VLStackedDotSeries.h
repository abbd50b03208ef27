#pragma once
// A stacked-value series that marks its points along their rows: a point sits
// in every row whose value its y dictionary answers true for, so one point can
// show in several rows. Labels, then dots, in the chart.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Charts/Chart Series/VLStackedValueSeries.h"

class VLStackedDotSeries : public VLStackedValueSeries {
  public:
    VLStackedDotSeries() = default;

    const std::optional<gfx::Color>& pointColor() const { return pointColor_; }
    void setPointColor(std::optional<gfx::Color> c) { pointColor_ = c; }
    int64_t pointStyle() const { return pointStyle_; }
    void setPointStyle(int64_t s) { pointStyle_ = s; }
    double pointRadius() const { return pointRadius_; }
    void setPointRadius(double r) { pointRadius_ = r; }
    double pointLineWidth() const { return pointLineWidth_; }
    void setPointLineWidth(double w) { pointLineWidth_ = w; }

    // The key under which a point answers for a category value ("1", "2.5").
    static std::string keyForValue(double value);

    // VLStackedValueSeries:
    PositionsByValue createChartPointsByValueFromDataSet() const override;
    // VLChartSeries:
    void renderChartInContext(gfx::Context& context) override;
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;

  private:
    std::optional<gfx::Color> pointColor_;
    int64_t pointStyle_ = 0;
    double pointRadius_ = 0;
    double pointLineWidth_ = 0;
};
