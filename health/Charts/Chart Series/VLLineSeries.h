#pragma once
// A line through the valued points of a data set: solid where neighbouring
// points both have a value, dashed across gaps of missing values, with a
// gradient fill under the solid parts, a secondary one under the gaps, a round
// hole around every point and a marker on it. Wave forms: 0 smoothed with
// quadratic curves, 1 straight segments, 2 steps; any other draws nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Charts/Chart Series/VLChartSeries.h"
#include "Charts/Chart Series/VLGradientObject.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

class VLLineSeries : public VLChartSeries {
  public:
    VLLineSeries() = default;

    const std::vector<gfx::Point>& dataPoints() const { return dataPoints_; }

    int32_t waveForm() const { return waveForm_; }
    void setWaveForm(int32_t w) { waveForm_ = w; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    const std::optional<gfx::Color>& lineColor() const { return lineColor_; }
    void setLineColor(std::optional<gfx::Color> c) { lineColor_ = c; }
    const std::shared_ptr<VLGradientObject>& fillGradient() const { return fillGradient_; }
    void setFillGradient(std::shared_ptr<VLGradientObject> g) { fillGradient_ = std::move(g); }
    const std::shared_ptr<VLGradientObject>& secondaryFillGradient() const {
        return secondaryFillGradient_;
    }
    void setSecondaryFillGradient(std::shared_ptr<VLGradientObject> g) {
        secondaryFillGradient_ = std::move(g);
    }
    const gfx::Color& pointColor() const { return pointColor_; }
    void setPointColor(const gfx::Color& c) { pointColor_ = c; }
    int64_t pointStyle() const { return pointStyle_; }
    void setPointStyle(int64_t s) { pointStyle_ = s; }
    double pointRadius() const { return pointRadius_; }
    void setPointRadius(double r) { pointRadius_ = r; }
    double pointLineWidth() const { return pointLineWidth_; }
    void setPointLineWidth(double w) { pointLineWidth_ = w; }
    double sineWaveSmoothingFactor() const { return sineWaveSmoothingFactor_; }
    void setSineWaveSmoothingFactor(double s) { sineWaveSmoothingFactor_ = s; }

    // The stretches of the x axis, over the whole image height, where the
    // line is solid (connected) or dashed (gaps); stretches of one point have none.
    std::vector<gfx::Rect> connectedRegions() const;
    std::vector<gfx::Rect> gapRegions() const;
    // The line (open) or the outline of the fill (closed, down to the image bottom).
    gfx::Path linePath() const;
    gfx::Path fillPath() const;

    // VLChartSeries:
    void prepareForRenderingWithSize(gfx::Size size,
                                     std::optional<base::Date> minXValue,
                                     std::optional<base::Date> maxXValue,
                                     std::optional<double> minYValue,
                                     std::optional<double> maxYValue,
                                     gfx::EdgeInsets insets,
                                     std::shared_ptr<VLChartDataSet> dataSet) override;
    void renderChartInContext(gfx::Context& context) override;
    void renderFillInContext(gfx::Context& context) override;
    void renderSecondaryFillInContext(gfx::Context& context) override;
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;

  private:
    using RunHandler = std::function<void(const std::vector<const VLChartPoint*>& run)>;
    // Cuts the points into runs; boundary points belong to both neighbours.
    void enumerateRuns(const RunHandler& gap, const RunHandler& connected) const;
    std::vector<gfx::Rect> regions(bool connected) const;
    gfx::Path wavePath(bool closed) const;
    // Leaves a round hole of the point radius around every point.
    void clipAroundPoints(gfx::Context& context);
    void renderFill(gfx::Context& context,
                    const std::shared_ptr<VLGradientObject>& gradient,
                    bool connected);

    std::vector<gfx::Point> dataPoints_;
    int32_t waveForm_ = 1;
    double lineWidth_ = 2;
    std::optional<gfx::Color> lineColor_;
    std::shared_ptr<VLGradientObject> fillGradient_;
    std::shared_ptr<VLGradientObject> secondaryFillGradient_;
    gfx::Color pointColor_ = gfx::Color::white();
    int64_t pointStyle_ = 1;
    double pointRadius_ = 5;
    double pointLineWidth_ = 1;
    double sineWaveSmoothingFactor_ = 0.5;
    // Prepared state: the hole clip of this pass, at the scale it was made for.
    std::shared_ptr<gfx::Image> holeMask_;
    double holeMaskScale_ = 0;
};
