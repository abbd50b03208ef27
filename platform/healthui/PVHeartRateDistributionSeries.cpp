#include "healthui/PVHeartRateDistributionSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/TextLayout.h"
#include "healthui/PVGraphPixelGrid.h"

namespace healthui {

void PVHeartRateDistributionSeries::drawPoints(cairo_t* cr,
                                               const std::vector<PVChartPointPtr>& points,
                                               const PVGraphSeriesTransform& transform,
                                               const DrawState& state) const {
    const std::optional<PVStrokeStyle>& base = state.inactive ? inactive_ : unselected_;
    if (!base)
        return;
    std::vector<PVGraphPixelGrid::ColumnSpan> spans;
    std::vector<PVGraphPixelGrid::ColumnSpan> chosen;
    spans.reserve(points.size());
    for (const PVChartPointPtr& point : points) {
        const auto low = point->minYValue();
        const auto high = point->maxYValue();
        if (!low || !high)
            continue;
        const double x = point->xValueAsGenericType();
        PVGraphPixelGrid::ColumnSpan span{transform.x(x), transform.y(*high), transform.y(*low)};
        spans.push_back(span);
        if (!state.inactive &&
            std::find(state.selectedX.begin(), state.selectedX.end(), x) != state.selectedX.end())
            chosen.push_back(span);
    }
    // Capsules never grow wider than their buckets' spacing: overlapping they
    // would only smear into one band (and cost cairo dearly).
    double spacing = 0;
    if (points.size() > 1)
        spacing = (transform.x(points.back()->xValueAsGenericType()) -
                   transform.x(points.front()->xValueAsGenericType())) /
                  static_cast<double>(points.size() - 1);
    const auto stroke = [&](const std::vector<PVGraphPixelGrid::ColumnSpan>& list,
                            const PVStrokeStyle& style) {
        cairo_save(cr);
        style.applyToCairo(cr, transform.scale, transform.dark);
        if (spacing > 0)
            cairo_set_line_width(
                cr, std::min(style.lineWidth() * transform.scale, std::max(1.0, spacing * 0.8)));
        for (const auto& span : PVGraphPixelGrid::reduceSpans(list)) {
            cairo_move_to(cr, span.x, span.top);
            // A single reading still shows as a dot.
            cairo_line_to(cr, span.x, std::max(span.bottom, span.top + 0.01));
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    stroke(spans, *base);
    if (selected_ && !chosen.empty())
        stroke(chosen, *selected_);
}

void PVHeartRateDistributionSeries::drawActiveRangeAnnotations(
    gfx::Context& context,
    const std::vector<PVChartPointPtr>& activePoints,
    const PVGraphSeriesTransform& transform) const {
    const PVChartPoint* lowest = nullptr;
    const PVChartPoint* highest = nullptr;
    for (const PVChartPointPtr& point : activePoints) {
        if (!point->minYValue() || !point->maxYValue())
            continue;
        if (!lowest || *point->minYValue() < *lowest->minYValue())
            lowest = point.get();
        if (!highest || *point->maxYValue() > *highest->maxYValue())
            highest = point.get();
    }
    if (!lowest || !highest)
        return;
    const auto mark = [&](const PVChartPoint& point, double value, bool above) {
        const gfx::Point centre{transform.x(point.xValueAsGenericType()), transform.y(value)};
        context.setFillColor(pointStyle_.color);
        const double r = pointStyle_.radius;
        context.fillEllipse({centre.x - r, centre.y - r, 2 * r, 2 * r});
        if (!valueStyle_)
            return;
        std::string text;
        if (valueStyle_->numberFormatter)
            text = valueStyle_->numberFormatter->stringFromNumber(value, nullptr, nullptr)
                       .value_or("");
        if (text.empty()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", value);
            text = buffer;
        }
        gfx::TextAttributes attributes;
        attributes.font = valueStyle_->font;
        attributes.color = valueStyle_->color;
        auto layout = gfx::TextLayout::cached(gfx::AttributedText(text, attributes));
        const gfx::Size size = layout->size();
        const double y = above ? centre.y - r - 4 - size.height : centre.y + r + 4;
        layout->draw(context, gfx::Point{centre.x - size.width / 2, y});
    };
    mark(*highest, *highest->maxYValue(), true);
    mark(*lowest, *lowest->minYValue(), false);
}

}  // namespace healthui
