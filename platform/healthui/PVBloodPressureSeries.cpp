/*
 * Draws blood pressure points with cairo as a filled band between two arrow images. The arrows are
 * rendered through arrowImage, either for one drawPoints pass, once per style, or singly for a
 * data label. The drawing loop then maps each point to pixels, thins out points that share a pixel
 * column, fills the band and stamps the arrows over it. Style sizes are in points and are
 * multiplied by the transform's scale.
 */
#include "healthui/PVBloodPressureSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "gfx/ImageContext.h"

namespace healthui {

namespace {

// A chevron `size` wide and tall, pointing down (or up), stroked in the style.
std::shared_ptr<const gfx::Image> arrowImage(const PVBloodPressureSeriesPresentationStyle& style,
                                             bool up,
                                             double scale,
                                             bool dark) {
    // A stroke spreads half its width to either side of the line, and round caps do the same at
    // the ends, so this margin keeps the chevron from being clipped. The default 8 by 5 arrow with
    // stroke 2 needs a 12 by 9 image.
    const double pad = style.arrowStrokeWidth;
    const gfx::Size size{style.arrowSize.width + 2 * pad, style.arrowSize.height + 2 * pad};
    return gfx::ImageContext::render(size, scale, false, [&](gfx::Context& ctx) {
        ctx.setStrokeColor(style.arrowColor.resolved(dark));
        ctx.setLineWidth(style.arrowStrokeWidth);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.setLineJoin(gfx::LineJoin::Round);
        const double top = pad;
        const double bottom = pad + style.arrowSize.height;
        // Image y grows downward, so the upward arrow has its tip at the smaller y: 2 against a
        // tail at 7 with the default style.
        const double tip = up ? top : bottom;
        const double tail = up ? bottom : top;
        ctx.strokeLine({pad, tail}, {size.width / 2, tip});
        ctx.strokeLine({size.width / 2, tip}, {size.width - pad, tail});
    });
}

}  // namespace

std::shared_ptr<const gfx::Image> PVBloodPressureDownArrowImage(
    const PVBloodPressureSeriesPresentationStyle& style,
    double scale,
    bool dark) {
    return arrowImage(style, false, scale, dark);
}

std::shared_ptr<const gfx::Image> PVBloodPressureUpArrowImage(
    const PVBloodPressureSeriesPresentationStyle& style,
    double scale,
    bool dark) {
    return arrowImage(style, true, scale, dark);
}

std::shared_ptr<const gfx::Image> PVBloodPressureSeries::dataLabelForUpArrow(
    bool upArrow,
    gfx::Color foregroundColor) const {
    // Works on a copy, so the label takes the unselected style's size and stroke while the series
    // keeps its own arrow colour.
    PVBloodPressureSeriesPresentationStyle style = unselected_;
    style.arrowColor = foregroundColor;
    return arrowImage(style, upArrow, 3, false);
}

void PVBloodPressureSeries::drawPoints(cairo_t* cr,
                                       const std::vector<PVChartPointPtr>& points,
                                       const PVGraphSeriesTransform& transform,
                                       const DrawState& state) const {
    const double scale = transform.scale;
    const auto stamp = [&](const gfx::Image& image, double x, double y) {
        // Centres the image on the value and rounds to whole pixels so the bitmap is not smeared
        // between them: 36 pixels wide at x 100.4 starts at 82.
        const double ox = std::round(x - image.pixelWidth() / 2.0);
        const double oy = std::round(y - image.pixelHeight() / 2.0);
        cairo_set_source_surface(cr, image.bitmap().surface(), ox, oy);
        cairo_rectangle(cr, ox, oy, image.pixelWidth(), image.pixelHeight());
        cairo_fill(cr);
    };
    // The order matches the index k below: 0 is unselected, 1 is selected.
    const PVBloodPressureSeriesPresentationStyle* styles[] = {&unselected_, &selected_};
    std::shared_ptr<const gfx::Image> down[2];
    std::shared_ptr<const gfx::Image> up[2];
    for (int i = 0; i < 2; ++i) {
        down[i] = PVBloodPressureDownArrowImage(*styles[i], scale, transform.dark);
        up[i] = PVBloodPressureUpArrowImage(*styles[i], scale, transform.dark);
    }
    double lastColumn = -1;
    cairo_save(cr);
    for (const PVChartPointPtr& point : points) {
        const auto systolic = point->maxYValue();
        const auto diastolic = point->minYValue();
        if (!systolic || !diastolic)
            continue;
        const double x = transform.x(point->xValueAsGenericType());
        // Selection is matched by exact equality, so selectedX must hold the very x values of the
        // points.
        const bool selected = std::find(state.selectedX.begin(), state.selectedX.end(),
                                        point->xValueAsGenericType()) != state.selectedX.end();
        // Compares with the last drawn column alone, so thinning relies on points ordered by x. At
        // 40.2 and 40.7 both fall in column 40 and the second is dropped, unless it is selected,
        // in which case it is drawn over the first.
        if (std::floor(x) == lastColumn && !selected)
            continue;
        lastColumn = std::floor(x);
        const int k = selected ? 1 : 0;
        const PVBloodPressureSeriesPresentationStyle& style = *styles[k];
        const double top = transform.y(*systolic);
        const double bottom = transform.y(*diastolic);
        const gfx::Color fill = style.fillColor.resolved(transform.dark);
        // Has to be set again for each point, because stamp replaces the cairo source with an
        // image.
        cairo_set_source_rgba(cr, fill.redComponent(), fill.greenComponent(), fill.blueComponent(),
                              fill.alpha());
        const double width = style.arrowSize.width * scale;
        cairo_rectangle(cr, x - width / 2, top, width, bottom - top);
        cairo_fill(cr);
        // Stamped after the fill so that the arrows lie on top of the band, centred on its edges.
        stamp(*down[k], x, top);
        stamp(*up[k], x, bottom);
    }
    cairo_restore(cr);
}

}  // namespace healthui
