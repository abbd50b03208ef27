/*
 * Paints point markers by rendering one small image per distinct look and copying it to each
 * centre. A stamping call fetches its image once, from a process-wide cache guarded by a mutex,
 * then loops over the centres. Rendering works in points and a scale, stamping in device pixels.
 */
#include "healthui/PVChartSeriesPointMarker.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "gfx/ImageContext.h"

namespace healthui {

namespace {

using Key = std::tuple<double, double, double, double, double, int64_t, double>;

std::map<Key, std::shared_ptr<const gfx::Image>>& stampCache() {
    static std::map<Key, std::shared_ptr<const gfx::Image>> cache;
    return cache;
}

std::mutex& stampMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::shared_ptr<const gfx::Image> PVChartSeriesPointMarker::imageAtScale(double scale,
                                                                         bool dark) const {
    const gfx::Color c = color_.resolved(dark);
    // The key holds the resolved components, not the dynamic colour, so light and dark share an
    // entry when they resolve alike.
    const Key key{
        c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha(), radius_, style_, scale};
    // Held through the rendering too, so two threads asking for the same new stamp cannot both
    // draw it.
    std::lock_guard lock(stampMutex());
    auto& cache = stampCache();
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Leaves at least one point around the dot for its soft edge: radius 4 gives side 10, with the
    // circle from 1 to 9.
    const double side = std::ceil(radius_ * 2 + 2);
    auto image = gfx::ImageContext::render({side, side}, scale, false, [&](gfx::Context& ctx) {
        const gfx::Rect outer{side / 2 - radius_, side / 2 - radius_, radius_ * 2, radius_ * 2};
        ctx.setFillColor(c);
        ctx.fillEllipse(outer);
        if (style_ == 1) {
            // The ring is a white disc over the coloured one: radius 4 insets by 1.6, radius 2 by
            // the minimum of 1.
            const double inset = std::max(1.0, radius_ * 0.4);
            ctx.setFillColor(gfx::Color::white());
            ctx.fillEllipse(outer.insetBy(inset, inset));
        }
    });
    cache.emplace(key, image);
    return image;
}

void PVChartSeriesPointMarker::stampAtDevicePoints(cairo_t* cr,
                                                   const std::vector<gfx::Point>& centres,
                                                   double scale,
                                                   bool dark) const {
    // Written as a negated test so that a NaN radius is turned away along with zero and negative
    // ones.
    if (centres.empty() || !(radius_ > 0))
        return;
    auto image = imageAtScale(scale, dark);
    cairo_surface_t* surface = image->bitmap().surface();
    const double half = image->pixelWidth() / 2.0;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const gfx::Point& p : centres) {
        // Whole-pixel origins keep the stamp sharp and the copy cheap.
        const double x = std::round(p.x - half);
        // Source origin and rectangle must share x and y, or the copy would be cut off. A 20-pixel
        // image centred at 50.3 starts at 40.
        const double y = std::round(p.y - half);
        cairo_set_source_surface(cr, surface, x, y);
        cairo_rectangle(cr, x, y, image->pixelWidth(), image->pixelHeight());
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace healthui
