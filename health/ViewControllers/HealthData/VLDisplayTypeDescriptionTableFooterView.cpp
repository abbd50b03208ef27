/*
 * Hosts a style 1 description view between two equal side margins, and measures and places it with
 * the same inner width so that the height asked for is the height needed.
 */
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableFooterView.h"

#include <algorithm>

#include "base/Make.h"

VLDisplayTypeDescriptionTableFooterView::VLDisplayTypeDescriptionTableFooterView(
    healthui::PVDisplayTypePtr displayType)
    : displayType_(std::move(displayType)) {}

void VLDisplayTypeDescriptionTableFooterView::didCreate() {
    ui::View::didCreate();
    descriptionView_ = base::make<VLDisplayTypeDescriptionView>(displayType_, 1);
    addSubview(descriptionView_);
}

gfx::Size VLDisplayTypeDescriptionTableFooterView::sizeThatFits(gfx::Size size) const {
    // A width of 320 leaves 288 for the text; below 32 the result stops at 0 rather than going
    // negative.
    const double width = std::max(0.0, size.width - 2 * kSideMargin);
    return {size.width, descriptionView_->sizeThatFits({width, 0}).height};
}

void VLDisplayTypeDescriptionTableFooterView::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto b = bounds();
    descriptionView_->setFrame(
        {kSideMargin, 0, std::max(0.0, b.width() - 2 * kSideMargin), b.height()});
}
