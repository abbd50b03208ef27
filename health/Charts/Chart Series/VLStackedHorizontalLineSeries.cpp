/*
 * Groups points by their y value and strokes each group as separate horizontal segments at the
 * row's height. Grouping happens during preparation and drawing reads the result; the stored
 * mid-height y is a placeholder that the row's own y replaces.
 */
#include "Charts/Chart Series/VLStackedHorizontalLineSeries.h"

#include "base/Make.h"
#include "gfx/Path.h"

std::shared_ptr<VLChartSeries> VLStackedHorizontalLineSeries::newInstance() const {
    return base::make<VLStackedHorizontalLineSeries>();
}

std::shared_ptr<VLChartSeries> VLStackedHorizontalLineSeries::copy() const {
    auto c = std::static_pointer_cast<VLStackedHorizontalLineSeries>(VLStackedValueSeries::copy());
    c->fillColor_ = fillColor_;
    c->lineWidth_ = lineWidth_;
    return c;
}

VLStackedValueSeries::PositionsByValue
VLStackedHorizontalLineSeries::createChartPointsByValueFromDataSet() const {
    PositionsByValue byValue;
    const double midY = imageSize().height / 2;
    for (const auto& point : points()) {
        // A point without a category has no row to join.
        auto category = VLChartYValueNumber(point->yValue());
        if (!category)
            continue;
        // Positions keep the order of points(), and that order decides which two become the ends
        // of one segment.
        byValue[*category].push_back({getPointFromChartPoint(*point).x, midY});
    }
    return byValue;
}

void VLStackedHorizontalLineSeries::renderFillInContext(gfx::Context& context) {
    enumerateChartPointsWithBlock([&](const std::vector<gfx::Point>* positions, double, double y) {
        if (!positions)
            return;
        gfx::Path path;
        // The bound i + 1 leaves out a last point without a partner: five positions give segments
        // 0-1 and 2-3, and the fifth draws nothing.
        for (size_t i = 0; i + 1 < positions->size(); i += 2) {
            path.moveTo({(*positions)[i].x, y});
            path.lineTo({(*positions)[i + 1].x, y});
        }
        context.save();
        gfx::StrokeStyle stroke;
        stroke.lineWidth = lineWidth_;
        stroke.lineCap = gfx::LineCap::Round;
        context.setStrokeColor(fillColor_.value_or(gfx::Color::clear()));
        context.strokePath(path, stroke);
        context.restore();
    });
}
