/*
 * Draws from the prepared points on each rendering and keeps no positions of its own. Both passes
 * pick their points through enumeratePointsWithValue, the fill taking value 0 and the chart value
 * 1, so the series must have been prepared with its size and data set first.
 */
#include "Charts/Chart Series/VLCenteredHorizontalLineSeries.h"

#include <cmath>

#include "base/Assert.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

std::shared_ptr<VLChartSeries> VLCenteredHorizontalLineSeries::newInstance() const {
    return base::make<VLCenteredHorizontalLineSeries>();
}

std::shared_ptr<VLChartSeries> VLCenteredHorizontalLineSeries::copy() const {
    // Valid because newInstance() makes this class; a subclass must override it with its own kind.
    auto c = std::static_pointer_cast<VLCenteredHorizontalLineSeries>(VLChartSeries::copy());
    c->fillColor_ = fillColor_;
    c->lineWidth_ = lineWidth_;
    c->accentColor_ = accentColor_;
    return c;
}

void VLCenteredHorizontalLineSeries::enumeratePointsWithValue(
    int64_t value,
    const std::function<void(gfx::Point)>& handler) const {
    BASE_ASSERT(handler != NULL);
    const double midY = imageSize().height / 2;
    for (const auto& point : points()) {
        auto y = VLChartYValueNumber(point->yValue());
        // The cast drops the fraction: 0.7 and -0.5 both count as 0, and 1.9 as 1. Non-finite
        // values are ruled out first, as converting them to an integer is undefined.
        if (!y || !std::isfinite(*y) || static_cast<int64_t>(*y) != value)
            continue;
        handler({getPointFromChartPoint(*point).x, midY});
    }
}

void VLCenteredHorizontalLineSeries::renderFillInContext(gfx::Context& context) {
    gfx::Path path;
    bool starts = true;
    enumeratePointsWithValue(0, [&](gfx::Point p) {
        if (starts)
            path.moveTo(p);
        else
            path.lineTo(p);
        // Alternates between opening and closing a segment, so points a, b, c, d give a-b and c-d.
        // An odd last point adds a move but no line.
        starts = !starts;
    });
    context.save();
    gfx::StrokeStyle stroke;
    stroke.lineWidth = lineWidth_;
    stroke.lineCap = gfx::LineCap::Round;
    context.setStrokeColor(fillColor_);
    context.strokePath(path, stroke);
    context.restore();
}

void VLCenteredHorizontalLineSeries::renderChartInContext(gfx::Context& context) {
    context.save();
    gfx::Path dots;
    enumeratePointsWithValue(1, [&](gfx::Point p) {
        // A segment of no length still paints with round caps: a dot as wide as the line.
        dots.moveTo(p);
        dots.lineTo(p);
    });
    const gfx::Size size = imageSize();
    if (!dots.isEmpty() && !size.isEmpty()) {
        // The mask paints everywhere but the hole: a round dot half as wide.
        auto mask =
            gfx::ImageContext::render(size, context.baseScale(), false, [&](gfx::Context& m) {
                m.setFillColor(gfx::Color::white());
                m.fillRect({0, 0, size.width, size.height});
                gfx::StrokeStyle hole;
                hole.lineWidth = lineWidth_ / 2;
                hole.lineCap = gfx::LineCap::Round;
                // Set after the white fill, so that the strokes that follow erase from it.
                m.setBlendMode(gfx::BlendMode::Clear);
                m.strokePath(dots, hole);
            });
        // Must precede the stroke below, which then loses its centre. With a line width of 3 the
        // hole is 1.5 across, leaving a band 0.75 wide.
        context.clipToMask({0, 0, size.width, size.height}, *mask);
        gfx::StrokeStyle ring;
        ring.lineWidth = lineWidth_;
        ring.lineCap = gfx::LineCap::Round;
        // Without an accent colour the rings are stroked clear and do not show.
        context.setStrokeColor(accentColor_.value_or(gfx::Color::clear()));
        context.strokePath(dots, ring);
    }
    context.restore();
}
