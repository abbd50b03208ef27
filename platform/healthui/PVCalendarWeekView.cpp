/*
 * Fills a row of day cells from a start date, spreads them evenly and turns touches into taps on a
 * day. didCreate() has to run first, since it makes the cells and settles the direction;
 * setMonthWeekStart() then drives reloadCells(), which hands out the dates and records which cell
 * holds a month's first day. That index decides whether the title shows and how tall the row is.
 * Cells are kept in display order, so layout and hit testing need not know the direction.
 */
#include "healthui/PVCalendarWeekView.h"

#include <cmath>

#include "base/Make.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVDateCache.h"
#include "ui/views/Touch.h"

namespace healthui {

PVCalendarWeekView::PVCalendarWeekView(std::shared_ptr<PVDateCache> dateCache)
    : dateCache_(std::move(dateCache)) {}

// The hooks are called here because a virtual call from the constructor would not reach a
// subclass.
void PVCalendarWeekView::didCreate() {
    ui::View::didCreate();
    rightToLeft_ = supportsRTL() && PVUICalendarLocaleIsRightToLeft();
    for (int64_t k = 0; k < PVDaysInAWeek; ++k) {
        auto cell = makeDayCell();
        // Touches have to land on the row itself, which finds the cell by position in cellAt().
        cell->setUserInteractionEnabled(false);
        addSubview(cell);
        cells_.push_back(std::move(cell));
    }
    monthTitle_ = makeMonthTitle();
    if (monthTitle_) {
        monthTitle_->setHidden(true);
        addSubview(monthTitle_);
    }
}

std::shared_ptr<PVCalendarDayCell> PVCalendarWeekView::makeDayCell() {
    return base::make<PVCalendarDayCell>(dateCache_);
}

void PVCalendarWeekView::setMonthWeekStart(base::Date date) {
    weekStart_ = date;
    reloadCells();
}

void PVCalendarWeekView::reloadCells() {
    firstOfMonthIndex_.reset();
    if (!weekStart_)
        return;
    const base::Calendar& calendar = dateCache_->calendar();
    for (size_t k = 0; k < cells_.size(); ++k) {
        const base::Date day =
            calendar.dateByAddingUnit(base::CalendarUnit::Day, static_cast<int64_t>(k), *weekStart_)
                .value_or(*weekStart_);
        // In a right-to-left row day 0 goes to index 6 and day 6 to index 0, so the first weekday
        // stands at the right.
        const size_t index = rightToLeft_ ? cells_.size() - 1 - k : k;
        const int64_t dayOfMonth = calendar.component(base::CalendarUnit::Day, day);
        if (dayOfMonth == 1) {
            firstOfMonthIndex_ = index;
            if (auto* title = dynamic_cast<PVCalendarMonthTitleFormatting*>(monthTitle_.get()))
                title->setDate(day);
        }
        cells_[index]->updateWithDate(day, dayOfMonth);
    }
    if (monthTitle_)
        monthTitle_->setHidden(!containsMonthTitle());
    setNeedsLayout();
}

std::optional<base::Date> PVCalendarWeekView::previousWeekStartDate() const {
    if (!weekStart_)
        return std::nullopt;
    return dateCache_->calendar().dateByAddingUnit(base::CalendarUnit::Day, -PVDaysInAWeek,
                                                   *weekStart_);
}

std::optional<base::Date> PVCalendarWeekView::nextWeekStartDate() const {
    if (!weekStart_)
        return std::nullopt;
    return dateCache_->calendar().dateByAddingUnit(base::CalendarUnit::Day, PVDaysInAWeek,
                                                   *weekStart_);
}

// The end is exclusive: a row starting on the 5th holds the 11th but not the 12th. A row without a
// start holds no date.
bool PVCalendarWeekView::containsDate(base::Date date) const {
    auto next = nextWeekStartDate();
    return weekStart_ && next && date >= *weekStart_ && date < *next;
}

bool PVCalendarWeekView::containsMonthTitle() const {
    return monthTitle_ && firstOfMonthIndex_.has_value();
}

// A month that begins after the first column needs a second day line. With a title of 20 in all,
// top margin 4, bottom margin 6 and diameter 35, a day line is 45: the row takes 45 without a
// title, 20 + 4 + 45 = 69 with the 1st in the first column and 20 + 45 + 45 = 110 otherwise.
double PVCalendarWeekView::preferredHeight() const {
    const double dayLine = dateTopMargin_ + dateDiameter_ + dateBottomMargin_;
    if (!containsMonthTitle())
        return dayLine;
    // An override of containsMonthTitle() may answer true only when a title exists, as it is
    // dereferenced here.
    const double title = monthTitle_->sizeThatFits(bounds().size).height + monthTitleTopMargin_ +
                         monthTitleBottomMargin_;
    const size_t firstColumn = rightToLeft_ ? cells_.size() - 1 : 0;
    if (firstOfMonthIndex_ == firstColumn)
        return title + dateTopMargin_ + dayLine;
    return title + dayLine + dayLine;
}

void PVCalendarWeekView::setLeadingMargin(double margin) {
    leadingMargin_ = margin;
    setNeedsLayout();
}
void PVCalendarWeekView::setDateTopMargin(double margin) {
    dateTopMargin_ = margin;
    setNeedsLayout();
}
void PVCalendarWeekView::setDateBottomMargin(double margin) {
    dateBottomMargin_ = margin;
    setNeedsLayout();
}
void PVCalendarWeekView::setMonthTitleTopMargin(double margin) {
    monthTitleTopMargin_ = margin;
    setNeedsLayout();
}
void PVCalendarWeekView::setMonthTitleBottomMargin(double margin) {
    monthTitleBottomMargin_ = margin;
    setNeedsLayout();
}
void PVCalendarWeekView::setDateDiameter(double diameter) {
    dateDiameter_ = diameter;
    for (auto& cell : cells_)
        cell->setDayDiameter(diameter);
    setNeedsLayout();
}

void PVCalendarWeekView::selectedCalendarDay(PVCalendarDayCell& cell) {
    if (auto delegate = delegate_.lock())
        delegate->week(*this, cell);
}

void PVCalendarWeekView::layoutSubviews() {
    // Evenly spread cells on one line; subclasses place titles.
    const double column =
        (bounds().width() - 2 * leadingMargin_) / static_cast<double>(PVDaysInAWeek);
    for (size_t k = 0; k < cells_.size(); ++k) {
        // At width 375 without margins a column is 53.57: cell 0 starts at 26.79 - 17.5 = 9.29,
        // rounded to 9, and cell 1 at 62.86, rounded to 63.
        const double x = std::round(leadingMargin_ + static_cast<double>(k) * column +
                                    column * 0.5 - dateDiameter_ * 0.5);
        cells_[k]->setFrame({x, dateTopMargin_, dateDiameter_, dateDiameter_});
    }
}

std::shared_ptr<PVCalendarDayCell> PVCalendarWeekView::cellAt(const ui::TouchSet& touches) const {
    if (touches.empty())
        return nullptr;
    const gfx::Point point = touches.front()->locationInView(this);
    for (const auto& cell : cells_) {
        // A day takes the whole column under its circle.
        const gfx::Rect frame = cell->frame();
        const double column =
            (bounds().width() - 2 * leadingMargin_) / static_cast<double>(PVDaysInAWeek);
        // A cell without a date takes no touch. With columns of 50, a circle of 35 is hit up to 25
        // from its centre.
        if (cell->date() && std::fabs(point.x - frame.midX()) <= column / 2 &&
            point.y >= frame.minY() - dateTopMargin_ && point.y <= frame.maxY() + dateBottomMargin_)
            return cell;
    }
    return nullptr;
}

void PVCalendarWeekView::setPressedCell(std::shared_ptr<PVCalendarDayCell> cell) {
    if (cell == pressedCell_)
        return;
    if (pressedCell_)
        pressedCell_->pressToTransition(false);
    pressedCell_ = std::move(cell);
    if (pressedCell_)
        pressedCell_->pressToTransition(true);
}

void PVCalendarWeekView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    setPressedCell(cellAt(touches));
}

// Leaving the cell ends the press for good: sliding back finds no pressed cell to resume.
void PVCalendarWeekView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (pressedCell_ && cellAt(touches) != pressedCell_)
        setPressedCell(nullptr);
}

void PVCalendarWeekView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    // Copied first, because setPressedCell(nullptr) clears the member before the tap is reported.
    auto cell = pressedCell_;
    const bool onCell = cell && cellAt(touches) == cell;
    setPressedCell(nullptr);
    if (onCell)
        selectedCalendarDay(*cell);
}

void PVCalendarWeekView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    setPressedCell(nullptr);
}

}  // namespace healthui
