/*
 * Draws one chart marker into its own small image, which the series code then stamps on every
 * point. The image is twice the radius on each side, and strokes are kept inside that square by
 * insetting the shape by half the line width. A null result means no marker, so callers must test
 * for it before drawing.
 */
#include "Charts/Chart Series/VLChartSeriesPointMarker.h"

#include "gfx/ImageContext.h"
#include "gfx/Path.h"

std::shared_ptr<gfx::Image> VLChartSeriesPointMarker::chartPointWithColor(const gfx::Color& color,
                                                                          double radius,
                                                                          double lineWidth,
                                                                          int64_t style,
                                                                          double scale) {
    if (style == None)
        return nullptr;
    const double w = 2 * radius, h = 2 * radius, lw = lineWidth;
    return gfx::ImageContext::render({w, h}, scale, false, [&](gfx::Context& ctx) {
        switch (style) {
            case Solid:
                ctx.setFillColor(color);
                ctx.fillEllipse({0, 0, w, h});
                break;
            case Hollow:
                ctx.setStrokeColor(color);
                ctx.setLineWidth(lw);
                // With radius 5 and line width 1 the ellipse is 9 wide starting at 0.5, so its
                // stroke just reaches the edges 0 and 10.
                ctx.strokeEllipse({lw / 2, lw / 2, w - lw, h - lw});
                break;
            case UpChevron:
            case DownChevron: {
                // The down chevron; the up one is the same shape upside down.
                gfx::Point a(lw / 2, lw / 2 + 0.15 * h);
                gfx::Point b(w / 2, h - lw / 2 - 0.15 * h);
                gfx::Point c(w - lw / 2, lw / 2 + 0.15 * h);
                // With radius 5 and line width 1 the ends sit at y 2 and the tip at y 8; mirroring
                // in the height of 10 swaps these to 8 and 2.
                if (style == UpChevron) {
                    a.y = h - a.y;
                    b.y = h - b.y;
                    c.y = h - c.y;
                }
                gfx::Path path;
                path.moveTo(a);
                path.lineTo(b);
                path.lineTo(c);
                gfx::StrokeStyle stroke;
                stroke.lineWidth = lw;
                stroke.lineCap = gfx::LineCap::Round;
                stroke.lineJoin = gfx::LineJoin::Round;
                ctx.setStrokeColor(color);
                ctx.strokePath(path, stroke);
                break;
            }
            default:
                break;
        }
    });
}
