/*
 * Stacks the weekday header, the week strip and the date label from top to bottom. The expanded
 * flag changes only the height that sizeThatFits reports: layoutSubviews places all three either
 * way, and setting the flag starts no layout, so the owner has to resize the view afterwards.
 */
#include "ViewControllers/Today/VLTodayPaletteView.h"

#include <cmath>

#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "ViewControllers/Today/VLTodayPaletteScrollView.h"
#include "ViewControllers/Today/VLWeekdayHeaderPaletteView.h"
#include "base/Date.h"
#include "base/Make.h"
#include "gfx/Font.h"

VLTodayPaletteView::VLTodayPaletteView(std::shared_ptr<healthui::PVDateCache> dateCache,
                                       bool shouldSupportRTL)
    : dateCache_(std::move(dateCache)), shouldSupportRTL_(shouldSupportRTL) {}

void VLTodayPaletteView::didCreate() {
    ui::View::didCreate();
    weekdayHeader_ = base::make<VLWeekdayHeaderPaletteView>(gfx::Rect{}, shouldSupportRTL_);
    addSubview(weekdayHeader_);
    // The strip starts on the present day and the label without text; the owner reaches both
    // through the accessors to show another day.
    strip_ = base::make<VLTodayPaletteScrollView>(base::Date::now(), dateCache_);
    // The week rows take their own preferred height, so they may draw beyond the strip's fixed
    // height.
    strip_->setClipsToBounds(false);
    addSubview(strip_);
    dateLabel_ = base::make<ui::Label>();
    dateLabel_->setTextAlignment(ui::TextAlignment::Center);
    dateLabel_->setTextColor(VLCalendarTextColor());
    addSubview(dateLabel_);
    updateFont();
}

void VLTodayPaletteView::updateFont() {
    auto category = traitCollection().effectiveContentSizeCategory();
    // Caps the label's growth, since its band has a fixed height: larger categories use
    // AccessibilityMedium, smaller ones stay as they are.
    if (category > ui::ContentSizeCategory::AccessibilityMedium)
        category = ui::ContentSizeCategory::AccessibilityMedium;
    dateLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Callout, category));
}

// Static, so the height can be asked for without a view. With a header row of 20, collapsed gives
// 20 and expanded 20 + 35 + 36 = 91.
double VLTodayPaletteView::preferredHeight(bool expanded, ui::ContentSizeCategory category) {
    const double row = VLWeekdayHeaderPaletteView::preferredHeight(category);
    if (!expanded)
        return row;
    return row + VLTodayPaletteScrollView::preferredHeight() + DateLabelBandHeight;
}

gfx::Size VLTodayPaletteView::sizeThatFits(gfx::Size size) const {
    return {size.width,
            preferredHeight(expanded_, traitCollection().effectiveContentSizeCategory())};
}

void VLTodayPaletteView::layoutSubviews() {
    const double width = bounds().width();
    // The huge height means no limit, so the header's answer depends on its own needs.
    const gfx::Size row = weekdayHeader_->sizeThatFits({width, 1e6});
    weekdayHeader_->setFrame({0, 0, row.width, row.height});
    const gfx::Size strip = strip_->sizeThatFits({width, 1e6});
    strip_->setFrame({0, row.height, strip.width, strip.height});
    const double h = dateLabel_->sizeThatFits({width, DateLabelBandHeight}).height;
    // 18 is half of DateLabelBandHeight and has to change with it. If the strip ends at 55 and the
    // label is 21 high, 55 + 18 - 10.5 = 62.5 is rounded down to 62.
    const double y = std::floor(static_cast<float>(strip_->frame().maxY() + 18 - h / 2));
    dateLabel_->setFrame({0, y, width, h});
}

void VLTodayPaletteView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        // The font comes first, because the layout measures the label with it.
        updateFont();
        setNeedsLayout();
    }
}
