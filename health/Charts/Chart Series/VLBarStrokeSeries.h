#pragma once
// What the bar and the daily-sleep series share: bars drawn as strokes of one
// width and cap, in a colour or, with a fill style, as that style's image
// clipped to the bar outlines. Its kinds decide where the bars go
// (barPath); it draws only into the fill. Not drawn on its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "Charts/Chart Series/VLChartSeries.h"
#include "gfx/Path.h"
#include "healthui/PVFillStyle.h"

class VLBarStrokeSeries : public VLChartSeries {
  public:
    const std::vector<gfx::Point>& dataPoints() const { return dataPoints_; }

    // 0 butt, 1 round, 2 square.
    int32_t lineCapStyle() const { return lineCapStyle_; }
    void setLineCapStyle(int32_t c) { lineCapStyle_ = c; }
    const gfx::Color& fillColor() const { return fillColor_; }
    void setFillColor(const gfx::Color& c) { fillColor_ = c; }
    double barWidth() const { return barWidth_; }
    void setBarWidth(double w) { barWidth_ = w; }
    double bottomPadding() const { return bottomPadding_; }
    void setBottomPadding(double p) { bottomPadding_ = p; }
    double baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(double a) { baselineAdjustment_ = a; }
    const std::shared_ptr<const healthui::PVFillStyle>& fillStyle() const { return fillStyle_; }
    void setFillStyle(std::shared_ptr<const healthui::PVFillStyle> s) { fillStyle_ = std::move(s); }
    double fillAlpha() const { return fillAlpha_; }
    void setFillAlpha(double a) { fillAlpha_ = a; }

    // One segment per bar.
    virtual gfx::Path barPath() const = 0;

    // VLChartSeries:
    void renderFillInContext(gfx::Context& context) override;
    // Carries the colour, width, padding, cap and baseline (not the fill style or its alpha).
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    VLBarStrokeSeries() = default;
    gfx::LineCap lineCap() const;

    std::vector<gfx::Point> dataPoints_;

  private:
    int32_t lineCapStyle_ = 1;
    gfx::Color fillColor_ = gfx::Color::white().withAlpha(0.5);
    double barWidth_ = 10;
    double bottomPadding_ = 0;
    double baselineAdjustment_ = 0;
    std::shared_ptr<const healthui::PVFillStyle> fillStyle_;
    double fillAlpha_ = 0;
};
