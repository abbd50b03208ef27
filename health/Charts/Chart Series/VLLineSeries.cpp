/*
 * Draws a line chart from two views of the same data. Preparation keeps the positions of the
 * valued points, and one path through them bridges the gaps; the full point list, missing values
 * included, is cut into runs that become clip rectangles. The path is stroked solid inside the
 * connected rectangles and dashed inside the gap ones, and the two fills are split the same way. A
 * mask with a hole at each point keeps line and fills out from under the markers. Preparation must
 * run before any drawing, since it sets the positions and discards the old mask.
 */
#include "Charts/Chart Series/VLLineSeries.h"

#include <cmath>

#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"

namespace {

bool hasY(const VLChartPoint* p) {
    return p && VLChartYValueIsPresent(p->yValue());
}

// Far enough past any chart image to stand for the whole plane.
gfx::Rect planeAround(gfx::Size size) {
    return {-10000, -10000, size.width + 20000, size.height + 20000};
}

}  // namespace

std::shared_ptr<VLChartSeries> VLLineSeries::newInstance() const {
    return base::make<VLLineSeries>();
}

// The cast holds because the base builds the copy through newInstance(). Only style is carried
// over; positions and mask stay empty until the copy is prepared. A new style field has to be
// added here, or the copy that gets drawn falls back to its default.
std::shared_ptr<VLChartSeries> VLLineSeries::copy() const {
    auto c = std::static_pointer_cast<VLLineSeries>(VLChartSeries::copy());
    c->waveForm_ = waveForm_;
    c->lineWidth_ = lineWidth_;
    c->lineColor_ = lineColor_;
    c->fillGradient_ = fillGradient_;
    c->secondaryFillGradient_ = secondaryFillGradient_;
    c->pointColor_ = pointColor_;
    c->pointStyle_ = pointStyle_;
    c->pointRadius_ = pointRadius_;
    c->sineWaveSmoothingFactor_ = sineWaveSmoothingFactor_;
    c->pointLineWidth_ = pointLineWidth_;
    return c;
}

void VLLineSeries::prepareForRenderingWithSize(gfx::Size size,
                                               std::optional<base::Date> minXValue,
                                               std::optional<base::Date> maxXValue,
                                               std::optional<double> minYValue,
                                               std::optional<double> maxYValue,
                                               gfx::EdgeInsets insets,
                                               std::shared_ptr<VLChartDataSet> dataSet) {
    VLChartSeries::prepareForRenderingWithSize(size, minXValue, maxXValue, minYValue, maxYValue,
                                               insets, std::move(dataSet));
    dataPoints_.clear();
    // The mask was cut around the previous positions and would put the holes in the wrong places.
    holeMask_.reset();
    for (const auto& point : points()) {
        if (!hasY(point.get()))
            continue;
        gfx::Point p = getPointFromChartPoint(*point);
        if (std::isfinite(p.y))
            dataPoints_.push_back(p);
    }
}

// Walks the points once, starting in a gap, and switches state where two neighbours both have a
// value or stop having one. For values A, B, none, D, E it reports gap {A}, connected {A, B}, gap
// {B, none, D}, connected {D, E} and finally gap {E}. The shared end points make neighbouring
// stretches meet without a break.
void VLLineSeries::enumerateRuns(const RunHandler& gap, const RunHandler& connected) const {
    const auto& all = points();
    bool inGap = true;
    std::vector<const VLChartPoint*> run;
    for (size_t i = 0; i < all.size(); ++i) {
        const VLChartPoint* point = all[i].get();
        const VLChartPoint* next = i + 1 < all.size() ? all[i + 1].get() : nullptr;
        if (inGap) {
            run.push_back(point);
            if (hasY(point) && hasY(next)) {
                gap(run);
                run = {point};
                inGap = false;
            }
        } else {
            if (hasY(point))
                run.push_back(point);
            // The last point has no successor, and hasY(nullptr) is false, so a connected run is
            // closed here at the end of the data too.
            if (!hasY(point) || !hasY(next)) {
                connected(run);
                run = {point};
                inGap = true;
            }
        }
    }
    if (!run.empty())
        (inGap ? gap : connected)(run);
}

std::vector<gfx::Rect> VLLineSeries::regions(bool wantConnected) const {
    std::vector<gfx::Rect> rects;
    auto collect = [&](const std::vector<const VLChartPoint*>& run) {
        // A lone point, such as the leading {A} of a run that starts at once, spans no width.
        if (run.size() < 2)
            return;
        double x0 = getXValueForPointFromChartPoint(*run.front());
        double x1 = getXValueForPointFromChartPoint(*run.back());
        // Standardizing turns a negative width into a positive one, should the run's last x lie
        // left of its first.
        rects.push_back(gfx::Rect(x0, 0, x1 - x0, imageSize().height).standardized());
    };
    auto skip = [](const std::vector<const VLChartPoint*>&) {};
    if (wantConnected)
        enumerateRuns(skip, collect);
    else
        enumerateRuns(collect, skip);
    return rects;
}

std::vector<gfx::Rect> VLLineSeries::connectedRegions() const {
    return regions(true);
}

std::vector<gfx::Rect> VLLineSeries::gapRegions() const {
    return regions(false);
}

gfx::Path VLLineSeries::wavePath(bool closed) const {
    gfx::Path path;
    const auto& p = dataPoints_;
    const size_t n = p.size();
    if (n == 0)
        return path;
    switch (waveForm_) {
        case 0: {
            const double s = sineWaveSmoothingFactor_;
            path.moveTo(p[0]);
            for (size_t i = 1; i + 1 < n; ++i) {
                // Each inner point becomes the control point of a curve between two spots on its
                // adjoining segments. With s 0.5 and points (0,0), (10,10), (20,0) the line goes
                // to (5,5) and curves to (15,5), passing (10,7.5) rather than the point itself. An
                // s of 0 gives plain corners.
                gfx::Point a = p[i] - (p[i] - p[i - 1]) * s;
                gfx::Point b = p[i] + (p[i + 1] - p[i]) * s;
                path.lineTo(a);
                path.quadCurveTo(p[i], b);
            }
            if (n > 1)
                path.lineTo(p[n - 1]);
            break;
        }
        case 1:
            // The fill needs one unbroken outline; separate segments would enclose no area once
            // fillPath() adds the bottom edge.
            if (closed) {
                path.moveTo(p[0]);
                for (size_t i = 1; i < n; ++i)
                    path.lineTo(p[i]);
            } else {
                // Separate segments, so a dash pattern starts afresh on each.
                for (size_t i = 1; i < n; ++i) {
                    path.moveTo(p[i - 1]);
                    path.lineTo(p[i]);
                }
            }
            break;
        case 2:
            path.moveTo(p[0]);
            for (size_t i = 1; i < n; ++i) {
                // The old y is held up to the new x, and only then does the line jump to the new
                // y.
                path.lineTo({p[i].x, p[i - 1].y});
                path.lineTo(p[i]);
            }
            break;
        default:
            break;
    }
    return path;
}

gfx::Path VLLineSeries::linePath() const {
    return wavePath(false);
}

gfx::Path VLLineSeries::fillPath() const {
    gfx::Path path = wavePath(true);
    // The path is also empty for an unknown wave form, and then there is no outline to close.
    if (dataPoints_.empty() || path.isEmpty())
        return gfx::Path();
    const double h = imageSize().height;
    path.lineTo({dataPoints_.back().x, h});
    path.lineTo({dataPoints_.front().x, h});
    path.close();
    return path;
}

void VLLineSeries::clipAroundPoints(gfx::Context& context) {
    const double r = pointRadius_;
    if (!(r > 0) || dataPoints_.empty())
        return;  // no hole to cut
    // The even-odd shape of the plane with a circle around every point, as a
    // mask: cairo fills that shape several times faster than it clips to it
    // (with thousands of overlapping circles the clip costs seconds), and one
    // mask serves the pass's three drawings.
    const double scale = context.baseScale() > 0 ? context.baseScale() : 1;
    // The mask depends on the scale as well as the positions, so a context with another scale gets
    // a new one. The point radius is not compared and must stay the same within a pass.
    if (!holeMask_ || holeMaskScale_ != scale) {
        gfx::Path shape;
        for (const gfx::Point& p : dataPoints_)
            shape.addOval({p.x - r, p.y - r, 2 * r, 2 * r});
        shape.addRect(planeAround(imageSize()));
        holeMask_ = gfx::ImageContext::render(imageSize(), scale, false, [&](gfx::Context& m) {
            m.setFillColor(gfx::Color::white());
            // A spot outside the circles lies in one shape, the rectangle, and is filled; a spot
            // within one circle lies in two and stays transparent, which makes the hole.
            m.fillPath(shape, gfx::FillRule::EvenOdd);
        });
        holeMaskScale_ = scale;
    }
    const gfx::Size size = imageSize();
    context.clipToMask({0, 0, size.width, size.height}, *holeMask_);
}

void VLLineSeries::renderChartInContext(gfx::Context& context) {
    context.save();
    clipAroundPoints(context);
    if (lineColor_) {
        gfx::Path line = linePath();
        gfx::StrokeStyle stroke;
        stroke.lineWidth = lineWidth_;
        context.setStrokeColor(*lineColor_);
        auto connected = connectedRegions();
        if (!connected.empty()) {
            context.save();
            // The clip picks the solid stretches out of the whole line; the same path is stroked
            // again below, dashed, for the gaps.
            context.clipToRects(connected);
            context.strokePath(line, stroke);
            context.restore();
        }
        auto gaps = gapRegions();
        if (!gaps.empty()) {
            context.save();
            context.clipToRects(gaps);
            gfx::StrokeStyle dashed = stroke;
            dashed.dashes = {3, 5};
            dashed.dashPhase = 0;
            context.strokePath(line, dashed);
            context.restore();
        }
    }
    // The hole clip has to end here, because the markers are drawn exactly where the holes are.
    context.restore();

    context.save();
    if (pointStyle_ != VLChartSeriesPointMarker::None) {
        // One image, made at the context's scale, serves all points and is centred on each.
        auto marker = VLChartSeriesPointMarker::chartPointWithColor(
            pointColor_, pointRadius_, pointLineWidth_, pointStyle_, context.baseScale());
        if (marker) {
            gfx::Size m = marker->size();
            for (const gfx::Point& p : dataPoints_)
                context.drawImage(*marker,
                                  {p.x - m.width / 2, p.y - m.height / 2, m.width, m.height});
        }
    }
    context.restore();
}

void VLLineSeries::renderFill(gfx::Context& context,
                              const std::shared_ptr<VLGradientObject>& gradient,
                              bool connected) {
    // A single point encloses no area.
    if (dataPoints_.size() < 2)
        return;
    context.save();
    clipAroundPoints(context);
    if (gradient && gradient->isValid()) {
        auto rects = regions(connected);
        if (!rects.empty()) {
            // The two clips intersect, leaving the area under the line within the wanted
            // stretches.
            context.clipToRects(rects);
            context.clip(fillPath());
            // The gradient spans the whole image height, not the height of the filled shape, so a
            // given y has the same colour wherever the fill reaches it.
            context.drawLinearGradient(gradient->newGradientRef(), {0, 0}, {0, imageSize().height});
        }
    }
    context.restore();
}

void VLLineSeries::renderFillInContext(gfx::Context& context) {
    renderFill(context, fillGradient_, true);
}

void VLLineSeries::renderSecondaryFillInContext(gfx::Context& context) {
    renderFill(context, secondaryFillGradient_, false);
}
