/*
 * Arranges seven day columns, an optional month title, an optional top border and optional
 * accessory views in one row. Setting the week start decides whether the border shows and drops
 * the old accessory views; layoutSubviews then computes the frames from the margins set in
 * didCreate. Column indexes run from left to right on screen, so in right-to-left locales the
 * week's first day has the highest index, and each method that maps days to columns allows for
 * that.
 */
#include "ViewControllers/Calendar/VLMonthWeekView.h"

#include <cmath>

#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "ViewControllers/Calendar/VLMonthDayCell.h"
#include "ViewControllers/Calendar/VLMonthTitleView.h"
#include "base/Make.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVUIUtilities.h"

namespace {

// Snaps to whole device pixels so edges stay sharp: with a pixel of 0.5, 10.3 becomes 21 pixels,
// or 10.5.
double pixelRound(double value) {
    const double pixel = healthui::PVUIOnePixel();
    return std::round(value / pixel) * pixel;
}

}  // namespace

VLMonthWeekView::VLMonthWeekView(std::shared_ptr<healthui::PVDateCache> dateCache,
                                 bool displaysMonthTitle,
                                 bool displaysTopBorderLine)
    : healthui::PVCalendarWeekView(std::move(dateCache)),
      displaysMonthTitle_(displaysMonthTitle),
      displaysTopBorderLine_(displaysTopBorderLine) {}

void VLMonthWeekView::didCreate() {
    healthui::PVCalendarWeekView::didCreate();
    // Read once here, and used by all later column mapping and layout.
    isRTL_ = healthui::PVUICalendarLocaleIsRightToLeft();
    setLeadingMargin(5);
    setDateTopMargin(2);
    setDateBottomMargin(18);
    setMonthTitleTopMargin(2);
    setMonthTitleBottomMargin(2);
    setDateDiameter(35);
    setBackgroundColor(VLCalendarBackgroundColor());
    // The line exists only for rows built with it, so later code tests the pointer and not the
    // flag.
    if (displaysTopBorderLine_) {
        topBorderLine_ = base::make<ui::View>();
        topBorderLine_->setBackgroundColor(VLCalendarLineColor());
        topBorderLine_->setUserInteractionEnabled(false);
        addSubview(topBorderLine_);
    }
}

std::shared_ptr<healthui::PVCalendarDayCell> VLMonthWeekView::makeDayCell() {
    return base::make<VLMonthDayCell>(dateCache());
}

std::shared_ptr<ui::View> VLMonthWeekView::makeMonthTitle() {
    return base::make<VLMonthTitleView>();
}

// A row built without titles reports none even in a week where a month begins, so layout keeps its
// days on a single line.
bool VLMonthWeekView::containsMonthTitle() const {
    return displaysMonthTitle_ && healthui::PVCalendarWeekView::containsMonthTitle();
}

size_t VLMonthWeekView::firstColumnIndex() const {
    return isRTL_ ? dayCells().size() - 1 : 0;
}

void VLMonthWeekView::setMonthWeekStart(base::Date date) {
    healthui::PVCalendarWeekView::setMonthWeekStart(date);
    if (topBorderLine_) {
        // An empty index compares unequal to the first column, so a week with no month start keeps
        // its line. A month starting in the first column has no earlier days beside it for the
        // line to cover.
        auto f = firstDayOfMonthCellIndex();
        topBorderLine_->setHidden(containsMonthTitle() && f == firstColumnIndex());
    }
    // The accessory views belong to the previous week's days, so a reused row must not carry them
    // over. This also resets the fetched flag.
    clearAccessoryViews();
}

std::shared_ptr<VLMonthDayCell> VLMonthWeekView::cellMatchingDate(base::Date date) const {
    if (!containsDate(date))
        return nullptr;
    const base::Calendar& calendar = dateCache()->calendar();
    const int64_t weekday = calendar.component(base::CalendarUnit::Weekday, date);
    // Adding seven before the remainder keeps it from going negative: weekday 1 with a first
    // weekday of 2 gives (1 - 2 + 7) % 7 = 6, the last column. Right to left, that becomes index
    // 0.
    const int64_t column =
        (weekday - calendar.firstWeekday() + healthui::PVDaysInAWeek) % healthui::PVDaysInAWeek;
    const size_t index = static_cast<size_t>(isRTL_ ? 6 - column : column);
    // The unchecked cast relies on makeDayCell creating VLMonthDayCell objects.
    return std::static_pointer_cast<VLMonthDayCell>(dayCells()[index]);
}

void VLMonthWeekView::setTitleHighlighted(bool highlighted) {
    if (auto title = std::dynamic_pointer_cast<VLMonthTitleView>(monthTitleView());
        title && containsMonthTitle())
        title->setHighlighted(highlighted);
}

// Returns a reference to the row's own list, so clearAccessoryViews also empties what a caller
// still holds. Views made here get their frames in the layout pass requested below.
const std::vector<std::shared_ptr<VLMonthWeekViewAccessoryView>>&
VLMonthWeekView::accessoryViews() {
    if (accessoryViews_.empty()) {
        for (size_t k = 0; k < dayCells().size(); ++k) {
            auto view = base::make<VLMonthWeekViewAccessoryView>();
            addSubview(view);
            accessoryViews_.push_back(std::move(view));
        }
        setNeedsLayout();
    }
    return accessoryViews_;
}

void VLMonthWeekView::clearAccessoryViews() {
    for (auto& view : accessoryViews_)
        view->removeFromSuperview();
    accessoryViews_.clear();
    accessoryContentsFetched_ = false;
}

void VLMonthWeekView::selectedCalendarDay(healthui::PVCalendarDayCell& cell) {
    if (auto delegate = this->delegate())
        delegate->week(*this, cell);
}

void VLMonthWeekView::layoutSubviews() {
    // Rows are placed at once, even when layout runs inside someone else's animation.
    ui::View::performWithoutAnimation([this] {
        const auto& cells = dayCells();
        const double width = bounds().width();
        const double leading = leadingMargin();
        // A width of 375 with margins of 5 gives columns of 365 / 7, about 52.1 points.
        const double column = (width - 2 * leading) / static_cast<double>(healthui::PVDaysInAWeek);
        const bool hasTitle = containsMonthTitle();
        const size_t f = firstDayOfMonthCellIndex().value_or(firstColumnIndex());
        const bool startsInFirstColumn = f == firstColumnIndex();
        auto title = std::dynamic_pointer_cast<VLMonthTitleView>(monthTitleView());
        double titleHeight = 0;
        if (hasTitle && title) {
            const gfx::Size fit = title->sizeThatFits(bounds().size);
            titleHeight = fit.height;
            // Centres the title's text on the column of the month's first day, then pulls it back
            // inside the row if it would cross either edge.
            double x = pixelRound(leading + column * static_cast<double>(f) + column * 0.5 -
                                  fit.width * 0.5);
            if (x < 0)
                x = leading;
            if (x + fit.width > width)
                x = width - fit.width - leading;
            double y = dateTopMargin() + monthTitleTopMargin();
            // When the month starts mid-row, the title drops below the line of the previous
            // month's days: 2 + 2 + 18 + 35 = 57 instead of 4.
            if (!startsInFirstColumn)
                y += dateBottomMargin() + dateDiameter();
            title->setFrame({x, y, width, titleHeight});
            if (isRTL_) {
                // The divider is placed in the title's coordinates, so -x puts its start at the
                // row's left edge. It then runs through column f, the month's first day.
                title->setDividerOriginX(-x);
                title->setDividerWidth(leading + column * static_cast<double>(f + 1));
            } else {
                title->setDividerOriginX(-17);
                title->setDividerWidth(column * static_cast<double>(healthui::PVDaysInAWeek -
                                                                    static_cast<int64_t>(f) + 1));
            }
        }
        const double t = titleHeight + monthTitleTopMargin() + monthTitleBottomMargin();
        for (size_t k = 0; k < cells.size(); ++k) {
            const auto& cell = cells[k];
            const double x = pixelRound(leading + static_cast<double>(k) * column + column * 0.5 -
                                        dateDiameter() * 0.5);
            double y = dateTopMargin();
            if (hasTitle) {
                // Days of the new month move below the title, while earlier days stay on the upper
                // line. With a title 40 high, t is 44: a month starting in the first column puts
                // its days at 2 + 44 + 2 = 48, and a mid-row start with 35 point cells puts them
                // at 2 + 44 + 35 + 2 + 18 = 101.
                if (startsInFirstColumn)
                    y += t + dateTopMargin();
                else if (isRTL_ ? k <= f : k >= f)
                    y += t + cell->dayDiameter() + dateTopMargin() + dateBottomMargin();
            }
            cell->setFrame({x, y, cell->dayDiameter(), cell->dayDiameter()});
            cell->layoutIfNeeded();
            // Accessory views exist only once asked for. Each is half the cell's width, centred
            // under it and overlapping its bottom edge by 2 points.
            if (k < accessoryViews_.size()) {
                const gfx::Rect frame = cell->frame();
                const double side = frame.width() / 2;
                accessoryViews_[k]->setFrame(
                    {frame.midX() - side / 2, frame.maxY() - 2, side, side});
            }
        }
        if (topBorderLine_) {
            const double pixel = healthui::PVUIOnePixel();
            if (!hasTitle)
                topBorderLine_->setFrame({0, 0, width, pixel});
            else if (isRTL_)
                topBorderLine_->setFrame({leading + column * static_cast<double>(f + 1), 0,
                                          leading + column * static_cast<double>(6 - f), pixel});
            else
                topBorderLine_->setFrame({0, 0, leading + column * static_cast<double>(f), pixel});
        }
    });
}

void VLMonthWeekView::traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) {
    healthui::PVCalendarWeekView::traitCollectionDidChange(previous);
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory()) {
        // The cache is cleared through the class and not one cell, before the new layout is
        // requested.
        healthui::PVCalendarDayCell::clearImageCache();
        setNeedsLayout();
    }
}
