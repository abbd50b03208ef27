/*
 * Strokes the path from barPath() in the fill colour or, with a fill style, uses the stroke's
 * outline as a clip for the style's image. Width and cap thus shape the bars alike in both cases.
 */
#include "Charts/Chart Series/VLBarStrokeSeries.h"

gfx::LineCap VLBarStrokeSeries::lineCap() const {
    switch (lineCapStyle_) {
        case 1:
            return gfx::LineCap::Round;
        case 2:
            return gfx::LineCap::Square;
        default:
            return gfx::LineCap::Butt;
    }
}

std::shared_ptr<VLChartSeries> VLBarStrokeSeries::copy() const {
    // The cast relies on newInstance(): a concrete kind must override it to return a
    // VLBarStrokeSeries, since the base one makes a plain VLChartSeries.
    auto c = std::static_pointer_cast<VLBarStrokeSeries>(VLChartSeries::copy());
    c->fillColor_ = fillColor_;
    c->barWidth_ = barWidth_;
    c->bottomPadding_ = bottomPadding_;
    c->lineCapStyle_ = lineCapStyle_;
    c->baselineAdjustment_ = baselineAdjustment_;
    return c;
}

void VLBarStrokeSeries::renderFillInContext(gfx::Context& context) {
    gfx::Path path = barPath();
    gfx::StrokeStyle stroke;
    stroke.lineWidth = barWidth_;
    stroke.lineCap = lineCap();
    context.save();
    if (!fillStyle_) {
        context.setStrokeColor(fillColor_);
        context.strokePath(path, stroke);
    } else {
        // The inner save confines the clip to the image.
        context.save();
        context.clip(path.strokedOutline(stroke));
        const gfx::Size size = imageSize();
        // Without an image nothing is drawn. For an adjustment of 2 the offset below is 1 with
        // round caps and -2 with others.
        if (auto image = fillStyle_->fillImageWithHeight(size.height, context.baseScale())) {
            // Round caps reach past the bar ends; the image moves down with them.
            double offset = (lineCapStyle_ == 1 ? 3 : 0) - baselineAdjustment_;
            gfx::ImageDrawOptions options;
            options.alpha = fillAlpha_;
            options.blendMode = gfx::BlendMode::Normal;
            context.drawImage(*image, {0, offset, size.width, size.height}, options);
        }
        context.restore();
    }
    context.restore();
}
