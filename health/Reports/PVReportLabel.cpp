#include "Reports/PVReportLabel.h"

#include "ui/layout/LayoutConstraint.h"

void PVReportLabel::setFlowLayout(std::shared_ptr<const gfx::TextLayout> layout,
                                  gfx::Rect boundingRect) {
    flowLayout_ = std::move(layout);
    flowBounds_ = boundingRect;
    setNeedsDisplay();
}

void PVReportLabel::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    if (!flowLayout_) {
        ui::Label::draw(context, dirtyRect);
        return;
    }
    // The label is as wide as the lines or as their whole container; either
    // way the lines keep to the side their alignment put them on.
    double width = bounds().width();
    double x = -flowBounds_.minX();
    switch (flowLayout_->resolvedAlignment()) {
        case gfx::TextAlignment::Right:
            x = width - flowBounds_.maxX();
            break;
        case gfx::TextAlignment::Center:
            x = (width - flowBounds_.width()) / 2 - flowBounds_.minX();
            break;
        default:
            break;
    }
    flowLayout_->draw(context,
                      gfx::Point{bounds().minX() + x, bounds().minY() - flowBounds_.minY()});
}
