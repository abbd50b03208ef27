#include "healthui/PVStrokeStyle.h"

#include <cairo.h>

namespace healthui {

PVStrokeStyle PVStrokeStyle::strokeStyleWithColor(gfx::Color color, double lineWidth) {
    PVStrokeStyle style;
    style.setStrokeColor(color);
    style.setLineWidth(lineWidth);
    return style;
}

void PVStrokeStyle::applyToCairo(cairo_t* cr, double scale, bool dark) const {
    const gfx::Color c = color_.resolved(dark);
    if (blendMode_ == kBlendModeDestinationIn) {
        // Destination-in kept to the stroke: what lies under it keeps the
        // stroke's alpha, the rest is untouched. Cairo's own DEST_IN also clears
        // everything outside the shape, so this is DEST_OUT by the complement.
        cairo_set_source_rgba(cr, 0, 0, 0, 1 - c.alpha());
    } else {
        cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(),
                              c.alpha());
    }
    cairo_set_line_width(cr, lineWidth_ * scale);
    switch (lineCap_) {
        case 1:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            break;
        case 2:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            break;
        default:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (dashStyle_ == kDashStyleDotted) {
        // Round dots one line width apart.
        const double dashes[] = {0.01, 2 * lineWidth_ * scale};
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_dash(cr, dashes, 2, 0);
    } else if (dashStyle_ == kDashStyleDashed) {
        const double dashes[] = {4 * scale, 3 * scale};
        cairo_set_dash(cr, dashes, 2, 0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_set_operator(
        cr, blendMode_ == kBlendModeDestinationIn ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
}

}  // namespace healthui
