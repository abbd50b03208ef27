/*
 * Lays out a title by its baselines instead of its edges. labelFrameForWidth is the one place that
 * computes the label's frame, and both heightThatFits and layoutSubviews use it, so the measured
 * height and the final layout agree. The font and the distances follow the same content size
 * category, and a change of traits renews the font and asks for a new layout.
 */
#include "ViewControllers/HealthData/VLHealthDataCategoryTitleTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "gfx/Font.h"

namespace {

constexpr double kSideInset = 20;

// A view without a preferred category is treated as Large, so font and distances still scale
// alike.
gfx::ContentSizeCategory categoryOf(const ui::View& view) {
    return view.traitCollection().preferredContentSizeCategory().value_or(
        gfx::ContentSizeCategory::Large);
}

}  // namespace

VLHealthDataCategoryTitleTableViewCell::VLHealthDataCategoryTitleTableViewCell(
    int64_t headerType,
    std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      headerType_(headerType) {}

void VLHealthDataCategoryTitleTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    label_ = base::make<ui::Label>();
    label_->setNumberOfLines(0);
    label_->setFont(gfx::Font::preferred(gfx::TextStyle::Title2, categoryOf(*this))
                        .withWeight(gfx::FontWeight::Bold));
    contentView()->addSubview(label_);
}

void VLHealthDataCategoryTitleTableViewCell::setTitleText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

void VLHealthDataCategoryTitleTableViewCell::setLastBaselineToBottomDistance(double distance) {
    lastBaselineToBottom_ = distance;
    setNeedsLayout();
}

double VLHealthDataCategoryTitleTableViewCell::scaled(double value) const {
    return gfx::Font::scaledValue(gfx::TextStyle::Title2, value, categoryOf(*this));
}

gfx::Rect VLHealthDataCategoryTitleTableViewCell::labelFrameForWidth(double width) const {
    double labelWidth = std::max(0.0, width - 2 * kSideInset);
    gfx::Size size = label_->sizeThatFits({labelWidth, 10000});
    // The label's baselines are read from its frame, which a reused cell may
    // still have from a longer title.
    label_->setFrame({kSideInset, 0, labelWidth, std::ceil(size.height)});
    // Example with unscaled values: for header type 0, a first baseline 21 below the label's top
    // gives top = 34 - 21 = 13.
    double firstBaseline = scaled(headerType_ == 0 ? 34 : 52);
    double top = firstBaseline - label_->firstBaselineOffsetFromTop();
    return {kSideInset, top, labelWidth, std::ceil(size.height)};
}

double VLHealthDataCategoryTitleTableViewCell::heightThatFits(double width) {
    gfx::Rect frame = labelFrameForWidth(width);
    // Continuing that example, a label 26 high whose last baseline is 5 above its bottom gives 13
    // + 26 - 5 = 34, and 34 + 8 makes a row of 42.
    double lastBaseline =
        frame.origin.y + frame.size.height - label_->lastBaselineOffsetFromBottom();
    return std::ceil(lastBaseline + scaled(lastBaselineToBottom_));
}

void VLHealthDataCategoryTitleTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    label_->setFrame(labelFrameForWidth(contentView()->bounds().size.width));
}

void VLHealthDataCategoryTitleTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    // The font was made for one size category, so it has to be made again here.
    label_->setFont(gfx::Font::preferred(gfx::TextStyle::Title2, categoryOf(*this))
                        .withWeight(gfx::FontWeight::Bold));
    setNeedsLayout();
}
