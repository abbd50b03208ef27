/*
 * A calendar day view made of a circle with a centred number above it. didCreate builds both
 * subviews and must run before the text, font or layout methods, which use them unchecked. Setters
 * store their value and request layout, where the frames are computed. A process-wide generation
 * counter lets one static call reach all cells, each of which compares it with its own copy when
 * it is laid out.
 */
#include "healthui/PVCalendarDayCell.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "base/Make.h"
#include "healthui/PVDateCache.h"

namespace healthui {

namespace {
std::atomic<uint64_t> imageCacheGeneration{0};
}  // namespace

PVCalendarDayCell::PVCalendarDayCell(std::shared_ptr<PVDateCache> dateCache)
    : dateCache_(std::move(dateCache)) {}

void PVCalendarDayCell::didCreate() {
    // The circle is added before the label so that the number is drawn over it.
    ui::View::didCreate();
    circle_ = base::make<ui::View>();
    circle_->setHidden(true);
    circle_->setUserInteractionEnabled(false);
    addSubview(circle_);
    dayLabel_ = base::make<ui::Label>();
    dayLabel_->setTextAlignment(ui::TextAlignment::Center);
    dayLabel_->setUserInteractionEnabled(false);
    addSubview(dayLabel_);
    cacheGeneration_ = imageCacheGeneration.load();
}

// Keeps the date for representsToday; the visible number is set separately through
// updateDateTextForDayNumber.
void PVCalendarDayCell::updateWithDate(base::Date date, int64_t dayOfMonth) {
    date_ = date;
    (void)dayOfMonth;
}

void PVCalendarDayCell::setDayDiameter(double diameter) {
    dayDiameter_ = diameter;
    setNeedsLayout();
}

void PVCalendarDayCell::updateDateTextForDayNumber(int64_t dayOfMonth,
                                                   const gfx::Color& textColor) {
    dayLabel_->setText(std::to_string(dayOfMonth));
    dayLabel_->setTextColor(textColor);
    setNeedsLayout();
}

void PVCalendarDayCell::setDayFont(const gfx::Font& font) {
    dayLabel_->setFont(font);
    setNeedsLayout();
}

bool PVCalendarDayCell::representsToday() const {
    return date_ && dateCache_ && dateCache_->isDateInToday(*date_);
}

void PVCalendarDayCell::clearImageCache() {
    // Does not request layout itself: a cell reacts the next time it is laid out.
    ++imageCacheGeneration;
}

void PVCalendarDayCell::layoutSubviews() {
    if (cacheGeneration_ != imageCacheGeneration.load()) {
        // Recorded first so that the font is set again once per generation, not on each layout.
        cacheGeneration_ = imageCacheGeneration.load();
        dayLabel_->setFont(dayLabel_->font());
    }
    const gfx::Rect bounds = this->bounds();
    const double side = circleSize();
    circle_->setFrame({(bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side});
    circle_->setCornerRadius(side / 2);
    // Large text may be wider than the circle: the number stays whole, centred.
    const gfx::Size fit = dayLabel_->sizeThatFits({1e6, 1e6});
    // In bounds 44 wide, text measuring 50.3 gets a width of 51 and x = -3.5, overhanging equally
    // on both sides.
    const double width = std::max(bounds.width(), std::ceil(fit.width));
    const double height = std::max(bounds.height(), std::ceil(fit.height));
    dayLabel_->setFrame(
        {(bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height});
}

std::optional<std::string> PVCalendarDayCell::dumpText() const {
    return dayLabel_->text();
}

}  // namespace healthui
