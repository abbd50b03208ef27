#pragma once
// Along the middle of the image: segments between pairs of points of value 0
// (first to second, third to fourth, …) in the fill, and a ring at every point
// of value 1 in the chart (outer diameter the line width, hole half of it).

#include <functional>
#include <memory>
#include <optional>

#include "Charts/Chart Series/VLChartSeries.h"

class VLCenteredHorizontalLineSeries : public VLChartSeries {
  public:
    VLCenteredHorizontalLineSeries() = default;

    const gfx::Color& fillColor() const { return fillColor_; }
    void setFillColor(const gfx::Color& c) { fillColor_ = c; }
    const std::optional<gfx::Color>& accentColor() const { return accentColor_; }
    void setAccentColor(std::optional<gfx::Color> c) { accentColor_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }

    // Every point whose value as an integer is `value`, at (its x, middle of
    // the image). BASE_ASSERTs without a handler.
    void enumeratePointsWithValue(int64_t value,
                                  const std::function<void(gfx::Point)>& handler) const;

    // VLChartSeries:
    void renderFillInContext(gfx::Context& context) override;
    void renderChartInContext(gfx::Context& context) override;
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;

  private:
    gfx::Color fillColor_ = gfx::Color::white().withAlpha(0.5);
    std::optional<gfx::Color> accentColor_;
    double lineWidth_ = 3;
};
