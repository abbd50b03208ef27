/*
 * Puts one context strip into a table row. The strip is built in didCreate, stretched over the
 * content view at each layout, and its selections go on with the row as sender. Info-button taps
 * end here, since the row leaves that delegate method at its empty default.
 */
#include "healthui/PVDisplayTypeContextTableViewCell.h"

#include "base/Make.h"
#include "base/SelfReference.h"

namespace healthui {

PVDisplayTypeContextTableViewCell::PVDisplayTypeContextTableViewCell(
    std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void PVDisplayTypeContextTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    contextView_ = base::make<PVDisplayTypeContextView>();
    // The strip holds its delegate weakly, so row and strip do not keep each other alive.
    contextView_->setDelegate(base::sharedFrom<PVDisplayTypeContextTableViewCell>(this));
    contentView()->addSubview(contextView_);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

double PVDisplayTypeContextTableViewCell::heightThatFits(double) {
    return PVDisplayTypeContextView::preferredHeight();
}

void PVDisplayTypeContextTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    contextView_->setFrame(contentView()->bounds());
}

void PVDisplayTypeContextTableViewCell::contextViewDidSelectItemAtIndex(PVDisplayTypeContextView&,
                                                                        int64_t index) {
    if (auto delegate = delegate_.lock())
        delegate->contextCellDidSelectItemAtIndex(*this, index);
}

}  // namespace healthui
