/*
 * Creates one label for each day of the week when the view is created and places the labels in
 * equal columns on each layout pass. The order is fixed at creation, so layout only maps a label's
 * place in the vector to a column counted from the left. Text and preferred height both take their
 * font from weekdayFont and so share its size cap. A change of text size refits the existing
 * labels and requests a new layout.
 */
#include "ViewControllers/Today/VLWeekdayHeaderPaletteView.h"

#include <algorithm>
#include <cmath>

#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "base/Calendar.h"
#include "base/Make.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVUIUtilities.h"

VLWeekdayHeaderPaletteView::VLWeekdayHeaderPaletteView(const gfx::Rect& frame,
                                                       bool shouldSupportRTL)
    : ui::View(frame), shouldSupportRTL_(shouldSupportRTL) {}

void VLWeekdayHeaderPaletteView::didCreate() {
    ui::View::didCreate();
    const base::Calendar calendar = base::Calendar::current();
    const int first = calendar.firstWeekday();
    const auto symbols = calendar.veryShortStandaloneWeekdaySymbols();
    const auto weekend = healthui::pv_weekendDays(calendar);
    const gfx::Font font = weekdayFont(traitCollection().effectiveContentSizeCategory());
    for (int k = 0; k < healthui::PVDaysInAWeek; ++k) {
        // firstWeekday counts from 1 but symbols from 0, hence the - 1. With a first weekday of 2
        // the indexes run 1 to 6 and then wrap to 0.
        const size_t index = static_cast<size_t>((first - 1 + k) % healthui::PVDaysInAWeek);
        auto label = base::make<ui::Label>();
        label->setText(index < symbols.size() ? symbols[index] : "");
        label->setFont(font);
        const bool isWeekend =
            std::find(weekend.begin(), weekend.end(), static_cast<int>(index) + 1) != weekend.end();
        label->setTextColor(isWeekend ? VLCalendarWeekendColor() : VLCalendarTextColor());
        label->sizeToFit();
        addSubview(label);
        // Inserting at the front reverses the row, which puts the first weekday in the rightmost
        // column; layoutSubviews never looks at the flag.
        if (shouldSupportRTL_)
            weekdayLabels_.insert(weekdayLabels_.begin(), label);
        else
            weekdayLabels_.push_back(label);
    }
}

gfx::Font VLWeekdayHeaderPaletteView::weekdayFont(ui::ContentSizeCategory category) {
    if (category > ui::ContentSizeCategory::AccessibilityLarge)
        category = ui::ContentSizeCategory::AccessibilityLarge;
    return gfx::Font::systemFont(gfx::Font::scaledValue(gfx::TextStyle::Body, 10, category));
}

double VLWeekdayHeaderPaletteView::preferredHeight(ui::ContentSizeCategory category) {
    const double pixel = healthui::PVUIOnePixel();
    const double leading = std::round(weekdayFont(category).lineHeight() / pixel) * pixel;
    return std::max(17.0, leading);
}

gfx::Size VLWeekdayHeaderPaletteView::sizeThatFits(gfx::Size size) const {
    return {size.width, preferredHeight(traitCollection().effectiveContentSizeCategory())};
}

void VLWeekdayHeaderPaletteView::layoutSubviews() {
    const double margin = 5;
    // A width of 360 gives columns of 350 / 7 = 50, with the first label centred at 25 + 5 = 30.
    const double column = (bounds().width() - 2 * margin) / healthui::PVDaysInAWeek;
    const double pixel = healthui::PVUIOnePixel();
    for (size_t i = 0; i < weekdayLabels_.size(); ++i) {
        const auto& label = weekdayLabels_[i];
        const gfx::Size size = label->bounds().size;
        const double x =
            std::round((column / 2 + static_cast<double>(i) * column + margin - size.width / 2) /
                       pixel) *
            pixel;
        const double y = std::round((bounds().height() - size.height - 3) / pixel) * pixel;
        label->setFrame({x, y, size.width, size.height});
    }
}

void VLWeekdayHeaderPaletteView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    if (previous && previous->preferredContentSizeCategory() ==
                        traitCollection().preferredContentSizeCategory())
        return;
    const gfx::Font font = weekdayFont(traitCollection().effectiveContentSizeCategory());
    for (const auto& label : weekdayLabels_) {
        label->setFont(font);
        // Layout takes each label's size from its bounds, so labels must be refitted before the
        // layout pass.
        label->sizeToFit();
    }
    setNeedsLayout();
}
