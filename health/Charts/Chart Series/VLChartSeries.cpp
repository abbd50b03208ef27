/*
 * Maps chart points to positions in the image for the series kinds built on it. Preparation stores
 * the size, insets, bounds and data set, and the position methods read them on each call, so it
 * must come before them and again whenever one of these changes.
 */
#include "Charts/Chart Series/VLChartSeries.h"

#include <cmath>

#include "Charts/VLChartPosition.h"
#include "base/Make.h"
#include "healthui/PVUIObjectComparison.h"

void VLChartSeries::prepareForRenderingWithSize(gfx::Size size,
                                                std::optional<base::Date> minXValue,
                                                std::optional<base::Date> maxXValue,
                                                std::optional<double> minYValue,
                                                std::optional<double> maxYValue,
                                                gfx::EdgeInsets insets,
                                                std::shared_ptr<VLChartDataSet> dataSet) {
    imageSize_ = size;
    // The area left inside the insets: a width of 200 with insets of 10 left and 20 right gives
    // 170.
    renderSize_ = gfx::Size(size.width - insets.left - insets.right,
                            size.height - insets.top - insets.bottom);
    insets_ = insets;
    minX_ = minXValue;
    maxX_ = maxXValue;
    minY_ = minYValue;
    maxY_ = maxYValue;
    dataSet_ = std::move(dataSet);
}

std::shared_ptr<VLChartSeries> VLChartSeries::newInstance() const {
    return base::make<VLChartSeries>();
}

std::shared_ptr<VLChartSeries> VLChartSeries::copy() const {
    // newInstance() is virtual, so the copy has the kind of the original. Nothing prepared is
    // carried over; the copy needs its own preparation.
    return newInstance();
}

const VLChartDataSet::PointList& VLChartSeries::points() const {
    // Static, because the method returns a reference; callers can loop over it without a null
    // check.
    static const VLChartDataSet::PointList kNone;
    if (!dataSet_ || !dataSet_->pointList())
        return kNone;
    return *dataSet_->pointList();
}

double VLChartSeries::getXValueForPointFromChartPoint(const VLChartPoint& point) const {
    // An absent date or bound counts as the reference date, as an absent number counts as 0.
    auto seconds = [](const std::optional<base::Date>& d) {
        return d ? VLChartXAxisDoubleValue(*d) : 0.0;
    };
    double r = VLChartRelativePositionForXPlaneValue(seconds(point.xValue()), seconds(minX_),
                                                     seconds(maxX_));
    // Rounded down before the inset is added: a relative position of 0.5 in a width of 75 with a
    // left inset of 10 gives 37 + 10 = 47.
    return std::floor(r * renderSize_.width) + insets_.left;
}

double VLChartSeries::getYValueForPointFromChartPointValue(std::optional<double> value) const {
    // Absent numbers (the value or a bound) count as 0: a range with no minimum starts at 0.
    double r = VLChartRelativePositionForYPlaneValue(shouldInvertAxis(), value.value_or(0),
                                                     minY_.value_or(0), maxY_.value_or(0));
    // The position is worked out within the inner area, then moved down by the top inset into
    // image coordinates.
    return VLChartAbsoluteYPosition(r, renderSize_) + insets_.top;
}

gfx::Point VLChartSeries::getPointFromChartPoint(const VLChartPoint& point) const {
    // The last of the values decides, not the largest: values 8 and 3 place the point at 3. With
    // no values, y stays absent and is placed as 0.
    auto values = point.allYValues();
    std::optional<double> y;
    if (!values.empty())
        y = values.back();
    return {getXValueForPointFromChartPoint(point), getYValueForPointFromChartPointValue(y)};
}

gfx::Point VLChartSeries::getPointFromChartPoint(const VLChartPoint& point,
                                                 const std::string& key) const {
    // x does not depend on the key, so the values of one point stand above each other.
    return {getXValueForPointFromChartPoint(point),
            getYValueForPointFromChartPointValue(point.yValueForKey(key))};
}

bool VLChartSeries::yValueIsClamped(std::optional<double> value) const {
    // Compares with the upper bound only; a value below minY_ is not looked for.
    return healthui::PVUIObjectIsLarger(value, maxY_);
}
