#pragma once
// For each dictionary point, a bar from its minimum ("min") to its maximum
// ("max") with a marker at both ends, or one marker at the middle when the two
// lie closer than a marker's width; values above the y range are held at the
// top and marked with an up chevron. Bars go into the fill, markers into the
// chart.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Charts/Chart Series/VLChartSeries.h"
#include "gfx/Path.h"

extern const char* const VLMinMaxSeriesMinKey;  // "min"
extern const char* const VLMinMaxSeriesMaxKey;  // "max"

// A prepared point: both positions and which values lie above the y range.
struct VLMinMaxSeriesChartPoint {
    enum Options : uint64_t { MinAboveRange = 1, MaxAboveRange = 2 };
    uint64_t minMaxOptions = 0;
    gfx::Point absoluteMinPoint;
    gfx::Point absoluteMaxPoint;
};

class VLMinMaxSeries : public VLChartSeries {
  public:
    VLMinMaxSeries() = default;

    const std::vector<VLMinMaxSeriesChartPoint>& dataPoints() const { return dataPoints_; }

    int64_t maxPointStyle() const { return maxPointStyle_; }
    void setMaxPointStyle(int64_t s) { maxPointStyle_ = s; }
    int64_t minPointStyle() const { return minPointStyle_; }
    void setMinPointStyle(int64_t s) { minPointStyle_ = s; }
    const gfx::Color& pointColor() const { return pointColor_; }
    void setPointColor(const gfx::Color& c) { pointColor_ = c; }
    const gfx::Color& fillColor() const { return fillColor_; }
    void setFillColor(const gfx::Color& c) { fillColor_ = c; }
    double pointRadius() const { return pointRadius_; }
    void setPointRadius(double r) { pointRadius_ = r; }
    double pointLineWidth() const { return pointLineWidth_; }
    void setPointLineWidth(double w) { pointLineWidth_ = w; }

    using CentreHandler = std::function<void(const VLMinMaxSeriesChartPoint&, gfx::Point mid)>;
    using MinMaxHandler = std::function<void(const VLMinMaxSeriesChartPoint&)>;
    // Sorts the prepared points into centre points and min-max points; a
    // missing handler skips its kind.
    void enumeratePoints(const CentreHandler& centre, const MinMaxHandler& minMax) const;
    // The bars, one segment per min-max point.
    gfx::Path barPath() const;
    // The shapes the bars keep clear of (even-odd with the plane around them).
    gfx::Path markerClipPath() const;

    // VLChartSeries:
    void prepareForRenderingWithSize(gfx::Size size,
                                     std::optional<base::Date> minXValue,
                                     std::optional<base::Date> maxXValue,
                                     std::optional<double> minYValue,
                                     std::optional<double> maxYValue,
                                     gfx::EdgeInsets insets,
                                     std::shared_ptr<VLChartDataSet> dataSet) override;
    void renderFillInContext(gfx::Context& context) override;
    void renderChartInContext(gfx::Context& context) override;
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;

  private:
    void addMarkerShape(gfx::Path& path, gfx::Point p, int64_t style, bool isMinimum) const;

    std::vector<VLMinMaxSeriesChartPoint> dataPoints_;
    int64_t maxPointStyle_ = 0;
    int64_t minPointStyle_ = 0;
    gfx::Color pointColor_ = gfx::Color::white();
    gfx::Color fillColor_ = gfx::Color::white().withAlpha(0.5);
    double pointRadius_ = 5;
    double pointLineWidth_ = 1;
};
