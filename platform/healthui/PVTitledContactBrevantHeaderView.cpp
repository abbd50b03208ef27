/*
 * Shows one centred, wrapping title under a given top inset. Measuring and layout work out the
 * title's width and height in the same way, so a frame of the size sizeThatFits answers holds the
 * whole title and the bottom margin.
 */
#include "healthui/PVTitledContactBrevantHeaderView.h"

#include <algorithm>

#include "base/Make.h"
#include "gfx/Font.h"

namespace healthui {

namespace {
constexpr double kSideMargin = 24;
constexpr double kBottomMargin = 24;
}  // namespace

PVTitledContactBrevantHeaderView::PVTitledContactBrevantHeaderView(
    double topInset,
    std::weak_ptr<ui::ViewController> parentViewController)
    : topInset_(topInset), parent_(std::move(parentViewController)) {}

void PVTitledContactBrevantHeaderView::didCreate() {
    ui::View::didCreate();
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(
        gfx::Font::preferred(gfx::TextStyle::LargeTitle).withWeight(gfx::FontWeight::Bold));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
}

void PVTitledContactBrevantHeaderView::setTitleText(const std::string& text) {
    // The label is made in didCreate, so this must not run before it. A new text may wrap to a
    // different height; the layout pass resizes the label, but the header's own height stays with
    // the owner.
    titleLabel_->setText(text);
    setNeedsLayout();
}

gfx::Size PVTitledContactBrevantHeaderView::sizeThatFits(gfx::Size size) const {
    const double width = std::max(0.0, size.width - 2 * kSideMargin);
    return {size.width,
            topInset_ + titleLabel_->sizeThatFits({width, 10000}).height + kBottomMargin};
}

void PVTitledContactBrevantHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double width = std::max(0.0, bounds().size.width - 2 * kSideMargin);
    const double height = titleLabel_->sizeThatFits({width, 10000}).height;
    titleLabel_->setFrame({kSideMargin, topInset_, width, height});
}

}  // namespace healthui
