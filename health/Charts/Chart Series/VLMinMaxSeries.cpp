/*
 * Draws a minimum and a maximum per chart point, joined by a thick bar. Preparation stores both
 * positions together with flags for values above the y range, and must run before drawing. Both
 * drawing passes go through enumeratePoints(), which decides whether a pair is far enough apart
 * for a bar and two markers or is merged into one marker at its centre. The fill pass strokes the
 * bars and, if both ends have a marker style, cuts the marker shapes out of them; the chart pass
 * draws the markers themselves.
 */
#include "Charts/Chart Series/VLMinMaxSeries.h"

#include <cmath>

#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "base/Make.h"

const char* const VLMinMaxSeriesMinKey = "min";
const char* const VLMinMaxSeriesMaxKey = "max";

namespace {

constexpr int64_t kNoMarker = VLChartSeriesPointMarker::None;

bool isChevron(int64_t style) {
    return style == VLChartSeriesPointMarker::UpChevron ||
           style == VLChartSeriesPointMarker::DownChevron;
}

gfx::Rect planeAround(gfx::Size size) {
    return {-10000, -10000, size.width + 20000, size.height + 20000};
}

}  // namespace

std::shared_ptr<VLChartSeries> VLMinMaxSeries::newInstance() const {
    return base::make<VLMinMaxSeries>();
}

// Copies style only; the positions are rebuilt when the copy is prepared. A style field left out
// here would be lost in the drawn copy.
std::shared_ptr<VLChartSeries> VLMinMaxSeries::copy() const {
    auto c = std::static_pointer_cast<VLMinMaxSeries>(VLChartSeries::copy());
    c->maxPointStyle_ = maxPointStyle_;
    c->minPointStyle_ = minPointStyle_;
    c->pointColor_ = pointColor_;
    c->fillColor_ = fillColor_;
    c->pointRadius_ = pointRadius_;
    c->pointLineWidth_ = pointLineWidth_;
    return c;
}

void VLMinMaxSeries::prepareForRenderingWithSize(gfx::Size size,
                                                 std::optional<base::Date> minXValue,
                                                 std::optional<base::Date> maxXValue,
                                                 std::optional<double> minYValue,
                                                 std::optional<double> maxYValue,
                                                 gfx::EdgeInsets insets,
                                                 std::shared_ptr<VLChartDataSet> dataSet) {
    VLChartSeries::prepareForRenderingWithSize(size, minXValue, maxXValue, minYValue, maxYValue,
                                               insets, std::move(dataSet));
    dataPoints_.clear();
    for (const auto& point : points()) {
        gfx::Point lo = getPointFromChartPoint(*point, VLMinMaxSeriesMinKey);
        gfx::Point hi = getPointFromChartPoint(*point, VLMinMaxSeriesMaxKey);
        // Both ends need a finite position; a point with just one is dropped whole.
        if (!std::isfinite(lo.y) || !std::isfinite(hi.y))
            continue;
        VLMinMaxSeriesChartPoint p;
        p.absoluteMinPoint = lo;
        p.absoluteMaxPoint = hi;
        // The flag is taken from the value, since the position has already been held inside the
        // drawing area and no longer shows that the value was too large.
        if (yValueIsClamped(point->yValueForKey(VLMinMaxSeriesMinKey)))
            p.minMaxOptions |= VLMinMaxSeriesChartPoint::MinAboveRange;
        if (yValueIsClamped(point->yValueForKey(VLMinMaxSeriesMaxKey)))
            p.minMaxOptions |= VLMinMaxSeriesChartPoint::MaxAboveRange;
        dataPoints_.push_back(p);
    }
}

// Either handler may be null, which skips that kind of point; barPath() uses this to leave merged
// points without a bar.
void VLMinMaxSeries::enumeratePoints(const CentreHandler& centre,
                                     const MinMaxHandler& minMax) const {
    for (const auto& p : dataPoints_) {
        double apart = std::fabs(p.absoluteMinPoint.y - p.absoluteMaxPoint.y);
        // Markers closer than their own diameter would overlap. With radius 5, ends 8 apart are
        // merged at their midpoint, while ends exactly 10 apart stay separate.
        if (apart < 2 * pointRadius_) {
            gfx::Point mid((p.absoluteMinPoint.x + p.absoluteMaxPoint.x) / 2,
                           (p.absoluteMinPoint.y + p.absoluteMaxPoint.y) / 2);
            if (centre)
                centre(p, mid);
        } else if (minMax) {
            minMax(p);
        }
    }
}

gfx::Path VLMinMaxSeries::barPath() const {
    gfx::Path path;
    enumeratePoints(nullptr, [&](const VLMinMaxSeriesChartPoint& p) {
        gfx::Point from = p.absoluteMinPoint, to = p.absoluteMaxPoint;
        // Chevrons point past their position; the bar stops short of them.
        if (isChevron(minPointStyle_))
            from.y += 2;
        if (isChevron(maxPointStyle_))
            to.y -= 2;
        path.moveTo(from);
        path.lineTo(to);
    });
    return path;
}

// Adds the area to be cut out of the bar for one marker. Circles are cut whole. For a chevron, the
// cut runs from a flat edge c towards the other end of the bar, and its form depends on whether
// the chevron's tip points the same way.
void VLMinMaxSeries::addMarkerShape(gfx::Path& path,
                                    gfx::Point p,
                                    int64_t style,
                                    bool isMinimum) const {
    const double r = pointRadius_;
    const double d = std::round(r);
    switch (style) {
        case VLChartSeriesPointMarker::Solid:
        case VLChartSeriesPointMarker::Hollow:
            path.addOval({p.x - r, p.y - r, 2 * r, 2 * r});
            break;
        case VLChartSeriesPointMarker::UpChevron:
        case VLChartSeriesPointMarker::DownChevron: {
            // The shift of 2 equals the one barPath() gives this end, so the flat edge lines up
            // with the end of the bar.
            double c = isMinimum ? p.y + 2 : p.y - 2;
            double e = isMinimum ? c - d : c + d;
            // An up chevron at a minimum of (50,100) with radius 5 gives c 102 and e 97: a
            // triangle from (45,102) and (55,102) to the tip (50,97). The same chevron at a
            // maximum takes the other branch, with c 98 and e 103, which cuts the two outer
            // corners and keeps the bar beneath the tip.
            bool triangle = (style == VLChartSeriesPointMarker::UpChevron) == isMinimum;
            if (triangle) {
                path.moveTo({p.x - d, c});
                path.lineTo({p.x + d, c});
                path.lineTo({p.x, e});
                path.close();
            } else {
                path.moveTo({p.x - d, c});
                path.lineTo({p.x + d, c});
                path.lineTo({p.x + d, e});
                path.lineTo({p.x, c});
                path.lineTo({p.x - d, e});
                path.close();
            }
            break;
        }
        default:
            break;
    }
}

// Builds a clip that is open everywhere except in the marker shapes. A merged point uses the
// maximum's style, as it does when its marker is drawn in range. Ends above the range get no
// cut-out.
gfx::Path VLMinMaxSeries::markerClipPath() const {
    gfx::Path shapes;
    enumeratePoints([&](const VLMinMaxSeriesChartPoint&,
                        gfx::Point mid) { addMarkerShape(shapes, mid, maxPointStyle_, true); },
                    [&](const VLMinMaxSeriesChartPoint& p) {
                        if (!(p.minMaxOptions & VLMinMaxSeriesChartPoint::MinAboveRange) &&
                            minPointStyle_ != kNoMarker)
                            addMarkerShape(shapes, p.absoluteMinPoint, minPointStyle_, true);
                        if (!(p.minMaxOptions & VLMinMaxSeriesChartPoint::MaxAboveRange) &&
                            maxPointStyle_ != kNoMarker)
                            addMarkerShape(shapes, p.absoluteMaxPoint, maxPointStyle_, false);
                    });
    // Under the even-odd rule this rectangle makes the outside count once and stay open, while the
    // inside of a marker shape counts twice and is shut.
    shapes.addRect(planeAround(imageSize()));
    shapes.setFillRule(gfx::FillRule::EvenOdd);
    return shapes;
}

void VLMinMaxSeries::renderFillInContext(gfx::Context& context) {
    context.save();
    // One end without a marker is enough to drop the cut-outs for both. The bar then gets round
    // caps, which reach one point radius beyond each end.
    bool anyNone = minPointStyle_ == kNoMarker || maxPointStyle_ == kNoMarker;
    if (!anyNone)
        context.clip(markerClipPath(), gfx::FillRule::EvenOdd);
    gfx::StrokeStyle stroke;
    // The bar is as wide as a marker.
    stroke.lineWidth = 2 * pointRadius_;
    stroke.lineCap = anyNone ? gfx::LineCap::Round : gfx::LineCap::Butt;
    context.setStrokeColor(fillColor_);
    context.strokePath(barPath(), stroke);
    context.restore();
}

void VLMinMaxSeries::renderChartInContext(gfx::Context& context) {
    if (minPointStyle_ == kNoMarker && maxPointStyle_ == kNoMarker)
        return;
    context.save();
    const double scale = context.baseScale();
    auto maxMarker = VLChartSeriesPointMarker::chartPointWithColor(
        pointColor_, pointRadius_, pointLineWidth_, maxPointStyle_, scale);
    // Stands in for the normal marker wherever a value lies above the range, whatever style is set
    // for that end.
    auto chevron = VLChartSeriesPointMarker::chartPointWithColor(
        pointColor_, pointRadius_, pointLineWidth_, VLChartSeriesPointMarker::UpChevron, scale);
    // Equal styles share one image instead of rendering it twice.
    auto minMarker = minPointStyle_ == maxPointStyle_
                         ? maxMarker
                         : VLChartSeriesPointMarker::chartPointWithColor(
                               pointColor_, pointRadius_, pointLineWidth_, minPointStyle_, scale);
    auto draw = [&](const std::shared_ptr<gfx::Image>& image, gfx::Point at) {
        // The image is null for an end whose style is None, while the other end may still have a
        // marker.
        if (!image)
            return;
        gfx::Size s = image->size();
        context.drawImage(*image, {at.x - s.width / 2, at.y - s.height / 2, s.width, s.height});
    };
    enumeratePoints(
        [&](const VLMinMaxSeriesChartPoint& p, gfx::Point mid) {
            // A merged point has room for one marker, so the maximum alone decides whether it is
            // the chevron.
            bool above = p.minMaxOptions & VLMinMaxSeriesChartPoint::MaxAboveRange;
            draw(above ? chevron : maxMarker, mid);
        },
        [&](const VLMinMaxSeriesChartPoint& p) {
            bool maxAbove = p.minMaxOptions & VLMinMaxSeriesChartPoint::MaxAboveRange;
            bool minAbove = p.minMaxOptions & VLMinMaxSeriesChartPoint::MinAboveRange;
            draw(maxAbove ? chevron : maxMarker, p.absoluteMaxPoint);
            draw(minAbove ? chevron : minMarker, p.absoluteMinPoint);
        });
    context.restore();
}
