/*
 * Draws a category tile: a rounded image filling the cell, with the category's name wrapped over
 * it in white. Creation builds both views, and setting a category fills them. Font and
 * size-category changes feed one cached baseline distance, which the next layout pass turns into
 * the label's frame. Highlight and selection share a single dimming rule.
 */
#include "ViewControllers/HealthData/VLHealthDataTopLevelCategoryCollectionViewCell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/AttributedString.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "healthui/PVUIFonts.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace {

// A hyphenation factor of 1.0 lets long words break at line ends in a narrow cell instead of only
// wrapping between words.
void setNameText(ui::Label& label, const std::string& text) {
    label.setAttributedText(
        base::AttributedString(text, {{gfx::kHyphenationFactorAttribute, base::Value(1.0)}}));
}

}  // namespace

void VLHealthDataTopLevelCategoryCollectionViewCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    imageView_ = base::make<ui::ImageView>();
    imageView_->setCornerRadius(CornerRadius);
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    // Added before the label so that the name is drawn on top of the image.
    contentView()->addSubview(imageView_);
    label_ = categoryNameLabelWithText(std::nullopt);
    contentView()->addSubview(label_);
    // Must come after label_ is made, because the baseline is computed from the label's font.
    updateForCurrentSizeCategory();
}

std::shared_ptr<ui::Label>
VLHealthDataTopLevelCategoryCollectionViewCell::categoryNameLabelWithText(
    const std::optional<std::string>& text) {
    auto label = base::make<ui::Label>();
    label->setTextColor(gfx::Color::white());
    label->setNumberOfLines(0);
    label->setFont(categoryNameLabelFont());
    label->setBackgroundColor(gfx::Color::clear());
    if (text)
        setNameText(*label, *text);
    return label;
}

double VLHealthDataTopLevelCategoryCollectionViewCell::categoryNameLabelDefaultFontSize() {
    return healthui::pv_scaledValueForValue(gfx::TextStyle::Body, 25);
}

gfx::Font VLHealthDataTopLevelCategoryCollectionViewCell::categoryNameLabelFont() {
    return categoryNameLabelFontWithSize(categoryNameLabelDefaultFontSize());
}

gfx::Font VLHealthDataTopLevelCategoryCollectionViewCell::categoryNameLabelFontWithSize(
    double size) {
    return gfx::Font::systemFont(size, gfx::FontWeight::Semibold);
}

void VLHealthDataTopLevelCategoryCollectionViewCell::setDisplayCategory(
    healthui::PVDisplayCategoryPtr category) {
    // Compares pointers, so setting the same category object again does no work.
    if (category == displayCategory_)
        return;
    displayCategory_ = std::move(category);
    auto icon = displayCategory_ ? displayCategory_->healthDataIcon() : nullptr;
    imageView_->setImage(icon ? icon->imageFlippedForRightToLeftLayoutDirection() : nullptr);
    if (displayCategory_ && !displayCategory_->displayName().empty())
        setNameText(*label_, displayCategory_->displayName());
    setNeedsLayout();
}

void VLHealthDataTopLevelCategoryCollectionViewCell::setFontSize(double size) {
    // Compares the requested size, not the clamped one: fontSize_ keeps what the caller asked for
    // even when the label uses MinimumNameFontSize.
    if (std::abs(size - fontSize_) <= std::numeric_limits<float>::epsilon())
        return;
    label_->setFont(categoryNameLabelFontWithSize(std::max(size, MinimumNameFontSize)));
    fontSize_ = size;
    updateForCurrentSizeCategory();
}

void VLHealthDataTopLevelCategoryCollectionViewCell::updateForCurrentSizeCategory() {
    nameBaseline_ = std::max(healthui::pv_bodyLeading(label_->font()), MinimumNameBaseline);
    setNeedsLayout();
}

void VLHealthDataTopLevelCategoryCollectionViewCell::setHighlighted(bool highlighted) {
    ui::CollectionViewCell::setHighlighted(highlighted);
    updateDimming();
}

void VLHealthDataTopLevelCategoryCollectionViewCell::setSelected(bool selected) {
    ui::CollectionViewCell::setSelected(selected);
    updateDimming();
}

// Reads both states, so a cell that loses its highlight while selected stays at 0.5. The setters
// call the base class first so that the new state is seen here.
void VLHealthDataTopLevelCategoryCollectionViewCell::updateDimming() {
    imageView_->setAlpha(isHighlighted() || isSelected() ? 0.5 : 1);
}

void VLHealthDataTopLevelCategoryCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const gfx::Rect bounds = contentView()->bounds();
    imageView_->setFrame(bounds);
    // Clamped at zero because bounds narrower than both paddings would give a negative width.
    const double width = std::max(0.0, bounds.width() - 2 * InternalHorizontalPadding);
    // The 10000 leaves height practically unlimited, so all wrapped lines are measured; rounding
    // up keeps a fractional height from cutting the last one.
    const double height = std::ceil(label_->sizeThatFits({width, 10000}).height);
    // Puts the first line's baseline nameBaseline_ below the top: with a baseline of 30 and an
    // offset of 24, the label starts at y = 6.
    label_->setFrame({InternalHorizontalPadding,
                      nameBaseline_ - label_->firstBaselineOffsetFromTop(), width, height});
}

void VLHealthDataTopLevelCategoryCollectionViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::CollectionViewCell::traitCollectionDidChange(previous);
    updateForCurrentSizeCategory();
}
