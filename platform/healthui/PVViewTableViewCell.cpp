/*
 * Keeps one outside view as a subview of the content view. setHostedView swaps it and asks for
 * layout, layoutSubviews stretches it over the content bounds, and sizeThatFits takes the row's
 * height from it.
 */
#include "healthui/PVViewTableViewCell.h"

#include <algorithm>

namespace healthui {

PVViewTableViewCell::PVViewTableViewCell(std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void PVViewTableViewCell::setHostedView(std::shared_ptr<ui::View> view) {
    if (view == hostedView_)
        return;
    // The old view may have moved to another parent since, so it is removed only while this cell's
    // content view still holds it.
    if (hostedView_ && hostedView_->superview().get() == contentView().get())
        hostedView_->removeFromSuperview();
    hostedView_ = std::move(view);
    if (hostedView_)
        contentView()->addSubview(hostedView_);
    setNeedsLayout();
}

void PVViewTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (hostedView_)
        hostedView_->setFrame(contentView()->bounds());
}

gfx::Size PVViewTableViewCell::sizeThatFits(gfx::Size size) const {
    if (!hostedView_)
        return ui::TableViewCell::sizeThatFits(size);
    const gfx::Size intrinsic = hostedView_->intrinsicContentSize();
    const double height =
        intrinsic.height > 0 ? intrinsic.height : hostedView_->sizeThatFits(size).height;
    // The width passes through unchanged. A hosted view that reports 0 both ways still gets a row
    // 1 high.
    return {size.width, std::max(height, 1.0)};
}

}  // namespace healthui
