#pragma once
// The frame every chart series kind shares: it is given the image size, the x
// range (dates), the y range, the insets and a data set before each drawing
// pass, turns chart points into positions in the image (y down, x floored and
// not clamped, y floored and held inside the drawing area) and draws a fill, a
// secondary fill and a chart. The base draws nothing. Providers keep a styled
// series; the renderer draws a copy of it per pass.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartDataSet.h"
#include "base/Date.h"
#include "gfx/Context.h"
#include "gfx/Geometry.h"

class VLChartSeries : public std::enable_shared_from_this<VLChartSeries> {
  public:
    VLChartSeries() = default;
    virtual ~VLChartSeries() = default;

    // Stores the size, the drawing area (size less insets), the insets, the
    // ranges and the data set; kinds then build their positions.
    virtual void prepareForRenderingWithSize(gfx::Size size,
                                             std::optional<base::Date> minXValue,
                                             std::optional<base::Date> maxXValue,
                                             std::optional<double> minYValue,
                                             std::optional<double> maxYValue,
                                             gfx::EdgeInsets insets,
                                             std::shared_ptr<VLChartDataSet> dataSet);
    virtual void renderChartInContext(gfx::Context&) {}
    virtual void renderFillInContext(gfx::Context&) {}
    virtual void renderSecondaryFillInContext(gfx::Context&) {}

    // A fresh instance of the same kind with its style (no prepared state).
    virtual std::shared_ptr<VLChartSeries> copy() const;
    virtual void selectedPointIndexesUpdated(const std::vector<uint64_t>&) {}

    // Position of a point: x from its date, y from the last of its y values.
    virtual gfx::Point getPointFromChartPoint(const VLChartPoint& point) const;
    virtual gfx::Point getPointFromChartPoint(const VLChartPoint& point,
                                              const std::string& key) const;
    // Whether the value lies above the y maximum.
    virtual bool yValueIsClamped(std::optional<double> value) const;
    // Larger values higher up unless this answers true.
    virtual bool shouldInvertAxis() const { return false; }
    virtual double getXValueForPointFromChartPoint(const VLChartPoint& point) const;
    // No number counts as 0.
    virtual double getYValueForPointFromChartPointValue(std::optional<double> value) const;

    std::optional<base::Date> minXValue() const { return minX_; }
    std::optional<base::Date> maxXValue() const { return maxX_; }
    std::optional<double> minYValue() const { return minY_; }
    std::optional<double> maxYValue() const { return maxY_; }
    gfx::Size renderSize() const { return renderSize_; }
    gfx::EdgeInsets insets() const { return insets_; }
    const std::shared_ptr<VLChartDataSet>& dataSet() const { return dataSet_; }
    gfx::Size imageSize() const { return imageSize_; }

  protected:
    // The kind's fresh instance, which copy() fills with the style.
    virtual std::shared_ptr<VLChartSeries> newInstance() const;
    // The data set's points (none without a data set).
    const VLChartDataSet::PointList& points() const;

  private:
    std::optional<base::Date> minX_;
    std::optional<base::Date> maxX_;
    std::optional<double> minY_;
    std::optional<double> maxY_;
    gfx::Size renderSize_;
    gfx::EdgeInsets insets_;
    std::shared_ptr<VLChartDataSet> dataSet_;
    gfx::Size imageSize_;
};
