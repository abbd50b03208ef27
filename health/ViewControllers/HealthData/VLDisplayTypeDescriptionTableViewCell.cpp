/*
 * Builds a style 0 description view for the current display type, replaces it when a type is set
 * again, and sizes the row around it. Both didCreate and setDisplayType go through setupSubviews,
 * so the cell can be made without a type and given one later. While there is no type there is no
 * view, and sizing falls back to the minimum height.
 */
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableViewCell.h"

#include <algorithm>

#include "base/Make.h"

namespace {
constexpr double kSideMargin = 15;
}

VLDisplayTypeDescriptionTableViewCell::VLDisplayTypeDescriptionTableViewCell(
    healthui::PVDisplayTypePtr displayType,
    std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      displayType_(std::move(displayType)) {}

void VLDisplayTypeDescriptionTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (displayType_)
        setupSubviews();
}

void VLDisplayTypeDescriptionTableViewCell::setDisplayType(healthui::PVDisplayTypePtr displayType) {
    displayType_ = std::move(displayType);
    setupSubviews();
}

void VLDisplayTypeDescriptionTableViewCell::setupSubviews() {
    // The old view has to leave the hierarchy before its pointer is dropped, or the content view
    // would still show it beneath the new one.
    if (descriptionView_)
        descriptionView_->removeFromSuperview();
    descriptionView_.reset();
    if (!displayType_)
        return;
    descriptionView_ = base::make<VLDisplayTypeDescriptionView>(displayType_, 0);
    contentView()->addSubview(descriptionView_);
    setNeedsLayout();
}

gfx::Size VLDisplayTypeDescriptionTableViewCell::sizeThatFits(gfx::Size size) const {
    if (!descriptionView_)
        return {size.width, minimumHeight()};
    // A cell 320 wide leaves 290 for the text; a short text still gets a row of 42.
    const double width = std::max(0.0, size.width - 2 * kSideMargin);
    return {size.width,
            std::max(minimumHeight(), descriptionView_->sizeThatFits({width, 0}).height)};
}

void VLDisplayTypeDescriptionTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!descriptionView_)
        return;
    const auto bounds = contentView()->bounds();
    descriptionView_->setFrame(
        {kSideMargin, 0, std::max(0.0, bounds.width() - 2 * kSideMargin), bounds.height()});
}
