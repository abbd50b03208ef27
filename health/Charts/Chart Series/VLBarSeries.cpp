/*
 * Turns chart points into image positions once, when prepared, and builds the bar path from those
 * stored positions at drawing time. A change of points or of the baseline adjustment therefore
 * needs a new preparation.
 */
#include "Charts/Chart Series/VLBarSeries.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"

std::shared_ptr<VLChartSeries> VLBarSeries::newInstance() const {
    return base::make<VLBarSeries>();
}

void VLBarSeries::prepareForRenderingWithSize(gfx::Size size,
                                              std::optional<base::Date> minXValue,
                                              std::optional<base::Date> maxXValue,
                                              std::optional<double> minYValue,
                                              std::optional<double> maxYValue,
                                              gfx::EdgeInsets insets,
                                              std::shared_ptr<VLChartDataSet> dataSet) {
    // Must come first: points() and getPointFromChartPoint read the size, bounds and data set
    // stored here.
    VLChartSeries::prepareForRenderingWithSize(size, minXValue, maxXValue, minYValue, maxYValue,
                                               insets, std::move(dataSet));
    dataPoints_.clear();
    for (const auto& point : points()) {
        gfx::Point p = getPointFromChartPoint(*point);
        // baseY() moves up by the same amount, so bars keep their length: with an adjustment of 2,
        // a bar from 90 to 40 runs from 88 to 38.
        p.y -= baselineAdjustment();
        if (std::isfinite(p.y))
            dataPoints_.push_back(p);
    }
}

double VLBarSeries::baseY() const {
    return imageSize().height - bottomPadding() - baselineAdjustment();
}

gfx::Path VLBarSeries::barPath() const {
    gfx::Path path;
    const double base = baseY();
    for (const gfx::Point& p : dataPoints_) {
        path.moveTo({p.x, base});
        // y grows downwards, so a point below the base gives a segment of no length, not a bar
        // hanging down.
        path.lineTo({p.x, std::min(p.y, base)});
    }
    return path;
}
