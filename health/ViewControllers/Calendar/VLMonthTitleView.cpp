/*
 * Shows a month name above a one-pixel divider and keeps its font in step with the text size
 * setting. The label and divider are made in didCreate, which must run before the other methods
 * touch them. The divider setters store a value and ask for layout; layoutSubviews then applies
 * it, while sizeThatFits tells the owner how much height to reserve.
 */
#include "ViewControllers/Calendar/VLMonthTitleView.h"

#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "base/Make.h"
#include "gfx/Font.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIUtilities.h"

void VLMonthTitleView::didCreate() {
    ui::View::didCreate();
    monthTitle_ = base::make<ui::Label>();
    monthTitle_->setTextAlignment(ui::TextAlignment::Center);
    monthTitle_->setTextColor(VLCalendarTextColor());
    addSubview(monthTitle_);
    divider_ = base::make<ui::View>();
    divider_->setBackgroundColor(VLCalendarLineColor());
    addSubview(divider_);
    updateFont();
}

void VLMonthTitleView::updateFont() {
    auto category = traitCollection().effectiveContentSizeCategory();
    // Growth stops at AccessibilityMedium, so larger settings get the same font as that one.
    if (category > ui::ContentSizeCategory::AccessibilityMedium)
        category = ui::ContentSizeCategory::AccessibilityMedium;
    monthTitle_->setFont(
        gfx::Font::boldSystemFont(gfx::Font::scaledValue(gfx::TextStyle::Body, 20, category)));
}

void VLMonthTitleView::setDate(base::Date date) {
    // A date that can't be formatted gives an empty title.
    monthTitle_->setText(healthui::PVLocalizedStringForDateAndTemplate(date, 1).value_or(""));
    // The huge limit lets the text take its natural width instead of being wrapped or cut.
    const gfx::Size fit = monthTitle_->sizeThatFits({1e6, 1e6});
    monthTitle_->setFrame({monthTitle_->frame().origin.x, topPadding_, fit.width, fit.height});
    setNeedsLayout();
}

void VLMonthTitleView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    monthTitle_->setTextColor(highlighted ? healthui::PVHealthKeyColor() : VLCalendarTextColor());
}

void VLMonthTitleView::setDividerOriginX(double x) {
    dividerOriginX_ = x;
    setNeedsLayout();
}

void VLMonthTitleView::setDividerWidth(double width) {
    dividerWidth_ = width;
    setNeedsLayout();
}

// Ignores the offered size; a label 24 points high gives 10 + 24 + 7 = 41.
gfx::Size VLMonthTitleView::sizeThatFits(gfx::Size) const {
    const gfx::Size fit = monthTitle_->sizeThatFits({1e6, 1e6});
    return {fit.width, fit.height + topPadding_ + bottomPadding_};
}

void VLMonthTitleView::layoutSubviews() {
    const double pixel = healthui::PVUIOnePixel();
    const gfx::Size fit = monthTitle_->sizeThatFits({1e6, 1e6});
    monthTitle_->setFrame({0, topPadding_, fit.width, fit.height});
    divider_->setFrame({dividerOriginX_, bounds().height() - pixel, dividerWidth_, pixel});
}

void VLMonthTitleView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    // The first call may have no previous traits, and then the font is set anyway.
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory()) {
        updateFont();
        setNeedsLayout();
    }
}
