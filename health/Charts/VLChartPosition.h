#pragma once
// The position arithmetic of chart planes: where a value falls between the ends
// of a range (relative, 0…1) and where that lands in a drawing area (absolute,
// in points, y growing downward). Plain functions; no drawing.

#include "base/Date.h"
#include "gfx/Geometry.h"

namespace ui {
class View;
}

// (v - lo) / (hi - lo); 0.5 when the span is 0.
double VLChartRelativePosition(double v, double lo, double hi);
double VLChartRelativePositionForXPlaneValue(double v, double lo, double hi);
// Measured from the top: larger values higher up unless inverted.
double VLChartRelativePositionForYPlaneValue(bool inverted, double v, double lo, double hi);

// floor(relative × width); not clamped, so values past the range lie outside.
double VLChartAbsoluteXPosition(double relative, gfx::Size size);
// floor(relative × height) held inside 0…height; NaN gives the height.
double VLChartAbsoluteYPosition(double relative, gfx::Size size);

// v rounded to the view's device pixels (the main screen's without a scale of its own).
double VLRoundToViewScale(const ui::View& view, double v);
// relative × extent + the rectangle's minimum, rounded to the view's device pixels.
double VLChartAbsolutePositionForXPlaneValue(const ui::View& view, double relative, gfx::Rect rect);
double VLChartAbsolutePositionForYPlaneValue(const ui::View& view, double relative, gfx::Rect rect);

// v raised to lo, then lowered to hi (hi wins when lo > hi; NaN gives hi).
double VLChartClampPosition(double v, double lo, double hi);

// Dates on the x axis are seconds since 2001-01-01 00:00 UTC.
double VLChartXAxisDoubleValue(base::Date date);
