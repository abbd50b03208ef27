/*
 * Makes the spinner in didCreate, starts it again on reuse and centres it at its own fitting size.
 * The reuse, layout and sizing methods use the spinner without a null check, so didCreate has to
 * run before any of them.
 */
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"

#include <algorithm>

#include "ui/lists/TableView.h"
#include "ui/views/ActivityIndicatorView.h"

VLSpinnerTableViewCell::VLSpinnerTableViewCell(ui::TableViewCellStyle style,
                                               std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VLSpinnerTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Medium);
    // A stopped spinner stays on screen, standing still, instead of vanishing.
    spinner_->setHidesWhenStopped(false);
    contentView()->addSubview(spinner_);
    spinner_->startAnimating();
}

void VLSpinnerTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // A spinner that was stopped during the last use turns again for the next row.
    spinner_->startAnimating();
}

void VLSpinnerTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect bounds = contentView()->bounds();
    const gfx::Size size = spinner_->sizeThatFits(bounds.size);
    // In bounds of 320 by 44 at the origin, a 20 by 20 spinner lands at 150, 12.
    spinner_->setFrame(
        {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height});
}

gfx::Size VLSpinnerTableViewCell::sizeThatFits(gfx::Size size) const {
    // The default row height is the least a row gets; a taller spinner raises it.
    return {size.width,
            std::max(ui::TableView::DefaultRowHeight, spinner_->sizeThatFits(size).height)};
}
