/*
 * Converts chart values to relative positions and these to points; the two steps are separate
 * calls, so the caller carries the relative result from one to the other.
 */
#include "Charts/VLChartPosition.h"

#include <algorithm>
#include <cmath>

#include "ui/views/Screen.h"
#include "ui/views/View.h"

double VLChartRelativePosition(double v, double lo, double hi) {
    double span = hi - lo;
    // With lo 50 and hi 90, 60 gives 0.25; 100 gives 1.25, as nothing is clamped here.
    return span == 0 ? 0.5 : (v - lo) / span;
}

double VLChartRelativePositionForXPlaneValue(double v, double lo, double hi) {
    return VLChartRelativePosition(v, lo, hi);
}

double VLChartRelativePositionForYPlaneValue(bool inverted, double v, double lo, double hi) {
    if (hi - lo == 0)
        return 0.5;
    // With lo 0 and hi 100, 75 lies 0.25 from the top, or 0.75 when inverted.
    return inverted ? (v - lo) / (hi - lo) : (v - hi) / (lo - hi);
}

double VLChartAbsoluteXPosition(double relative, gfx::Size size) {
    return std::floor(relative * size.width);
}

double VLChartAbsoluteYPosition(double relative, gfx::Size size) {
    double y = std::floor(relative * size.height);
    // Tested separately because std::max and std::min, called in this order, would both hand the
    // NaN through.
    if (std::isnan(y))
        return size.height;
    return std::min(std::max(y, 0.0), size.height);
}

double VLRoundToViewScale(const ui::View& view, double v) {
    double scale = view.traitCollection().displayScale();
    if (scale <= 0)
        scale = ui::Screen::main()->scale();
    // At scale 3, 10.4 becomes 31.2, then pixel 31, then about 10.33 points.
    return std::round(v * scale) / scale;
}

double VLChartAbsolutePositionForXPlaneValue(const ui::View& view,
                                             double relative,
                                             gfx::Rect rect) {
    return VLRoundToViewScale(view, relative * rect.width() + rect.minX());
}

double VLChartAbsolutePositionForYPlaneValue(const ui::View& view,
                                             double relative,
                                             gfx::Rect rect) {
    return VLRoundToViewScale(view, relative * rect.height() + rect.minY());
}

double VLChartClampPosition(double v, double lo, double hi) {
    // Written so that NaN falls through to hi.
    double raised = v < lo ? lo : v;
    // With lo 10 and hi 8, 5 is raised to 10 and then lowered to 8.
    return raised > hi || std::isnan(raised) ? hi : raised;
}

double VLChartXAxisDoubleValue(base::Date date) {
    return date.timeIntervalSinceReferenceDate();
}
