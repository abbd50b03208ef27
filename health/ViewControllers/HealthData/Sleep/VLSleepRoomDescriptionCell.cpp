/*
 * Wraps one multi-line label in a table row, measuring and placing it with the same margins and
 * spacing so the reported height fits the text.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepRoomDescriptionCell.h"

#include "base/Make.h"

VLSleepRoomDescriptionCell::VLSleepRoomDescriptionCell(std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void VLSleepRoomDescriptionCell::didCreate() {
    ui::TableViewCell::didCreate();
    label_ = base::make<ui::Label>();
    label_->setNumberOfLines(0);
    contentView()->addSubview(label_);
}

double VLSleepRoomDescriptionCell::heightThatFits(double width) {
    // Must mirror layoutSubviews: text 40 points high at this width gives 40 + 2 * 8 = 56, and
    // layout takes the 16 off again. A width narrower than the margins counts as 0.
    const auto margins = contentView()->layoutMargins();
    const double labelWidth = std::max(0.0, width - margins.left - margins.right);
    return label_->sizeThatFits({labelWidth, 0}).height + 2 * kSystemSpacing;
}

void VLSleepRoomDescriptionCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const auto margins = contentView()->layoutMargins();
    const double width = std::max(0.0, bounds.width() - margins.left - margins.right);
    label_->setFrame(
        {margins.left, kSystemSpacing, width, std::max(0.0, bounds.height() - 2 * kSystemSpacing)});
}
