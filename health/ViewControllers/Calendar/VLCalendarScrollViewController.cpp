/*
 * Lays a fixed run of week rows out around a date and moves the dates through them, so scrolling
 * changes what the rows show, not which rows exist. The rows are made with the view but get weeks
 * and frames only in the first layout pass, when the size is known; until needsInitialOffset_
 * clears, scroll events are ignored. Later, nearing an end or jumping far goes through
 * setWeekViewsToCenterDate, with retiling_ raised so that the resulting offset changes are not
 * handled as scrolling. The selection is held as a cell, so each re-tiling looks for the cell that
 * now shows the selected date.
 */
#include "ViewControllers/Calendar/VLCalendarScrollViewController.h"

#include <cmath>
#include <limits>

#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "ViewControllers/Calendar/VLMonthDayCell.h"
#include "ViewControllers/Calendar/VLMonthWeekView.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVUITodayCirclePulseView.h"
#include "ui/views/View.h"

// calendar_ is declared before dateCache_ in the class and is therefore initialised first; the
// cache is built from it, so that order must stay.
VLCalendarScrollViewController::VLCalendarScrollViewController(
    std::optional<base::Date> selectedDate)
    : calendar_(base::Calendar::current()),
      dateCache_(base::make<healthui::PVDateCache>(calendar_)),
      initiallyCenteredDate_(selectedDate) {
    weekViews_.reserve(NumberOfRows);
}

VLCalendarScrollViewController::~VLCalendarScrollViewController() = default;

void VLCalendarScrollViewController::didCreate() {
    healthui::PVViewController::didCreate();
    // Registered here and not in the constructor, because no shared pointer to this object can be
    // had until construction has finished.
    dateCache_->addObserver(base::sharedFrom<healthui::PVDateCacheObserver>(this));
}

std::shared_ptr<ui::ScrollView> VLCalendarScrollViewController::scrollView() const {
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(
        const_cast<VLCalendarScrollViewController*>(this)->view());
    BASE_ASSERT(scroll, "Our view should be a UIScrollView. It's not and now I'm sad.");
    return scroll;
}

void VLCalendarScrollViewController::loadView() {
    auto scroll = base::make<ui::ScrollView>();
    scroll->setDelegate(base::sharedFrom<ui::ScrollViewDelegate>(this));
    scroll->setScrollsToTop(false);
    scroll->setBounces(false);
    scroll->setContentInset({});
    // The safe area is not added to the insets, so the offset arithmetic below accounts for it by
    // hand.
    scroll->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setContentSize({0, 0});
    scroll->setBackgroundColor(VLCalendarBackgroundColor());
    // Must come before createWeekViews(), which gets the scroll view back through view().
    setView(scroll);
    createWeekViews();
}

void VLCalendarScrollViewController::createWeekViews() {
    auto scroll = scrollView();
    for (size_t i = 0; i < NumberOfRows; ++i) {
        auto row = base::make<VLMonthWeekView>(dateCache_, true, true);
        row->setDelegate(base::sharedFrom<healthui::PVCalendarWeekViewDelegate>(this));
        scroll->addSubview(row);
        weekViews_.push_back(std::move(row));
    }
}

void VLCalendarScrollViewController::viewWillLayoutSubviews() {
    healthui::PVViewController::viewWillLayoutSubviews();
    // The first tiling waits for layout because row widths and the centring offset depend on the
    // scroll view's bounds and safe area. Later passes stop here.
    if (!needsInitialOffset_)
        return;
    auto scroll = scrollView();
    const base::Date date = initiallyCenteredDate_.value_or(base::Date::now());
    const gfx::Point offset = setWeekViewsToCenterDate(date, false);
    double height = 0;
    for (const auto& row : weekViews_)
        height += row->frame().height();
    // Rows get their frames during tiling, so the content height can only be summed afterwards.
    scroll->setContentSize({scroll->bounds().width(), height});
    retiling_ = true;
    scroll->setContentOffset(offset, false);
    retiling_ = false;
    // An earlier scrollToDate may already have selected a cell; that choice is kept.
    if (!selectedCell_)
        selectCellForDate(date);
    needsInitialOffset_ = false;
}

void VLCalendarScrollViewController::viewDidAppear(bool animated) {
    healthui::PVViewController::viewDidAppear(animated);
    updateVisibleAccessoryViews();
}

// Returns the first day of the week that goes in row 0. With 32 rows, back = floor(32 / 2.0 - 1) =
// 15, so the week of `date` lands in row 15, with 15 rows above it and 16 below.
base::Date VLCalendarScrollViewController::startDateToTileWeekViews(base::Date date) const {
    const auto back = static_cast<int64_t>(std::floor(NumberOfRows / 2.0 - 1));
    const base::Date moved =
        calendar_.dateByAddingUnit(base::CalendarUnit::WeekOfYear, -back, date).value_or(date);
    return healthui::pv_startOfWeekWithFirstWeekday(calendar_, calendar_.firstWeekday(), moved, 0);
}

// Gives the rows consecutive weeks, stacks them from y = 0 and returns the offset that centres
// `date`; applying it is left to the caller. Without forceUpdate nothing moves when the anchor
// week already holds the date, and the current offset comes back.
gfx::Point VLCalendarScrollViewController::setWeekViewsToCenterDate(base::Date date,
                                                                    bool forceUpdate) {
    auto scroll = scrollView();
    auto anchor = currentlyCenteredVisibleWeek();
    if (!forceUpdate && anchor && anchor->containsDate(date))
        return scroll->contentOffset();
    const base::Date start = startDateToTileWeekViews(date);
    // Read before the loop, since giving a row a new week changes the dates of its cells, possibly
    // the selected one's too.
    const std::optional<base::Date> selectedDate =
        selectedCell_ ? selectedCell_->date() : std::nullopt;
    double y = 0;
    const double width = scroll->bounds().width();
    for (size_t i = 0; i < weekViews_.size(); ++i) {
        const auto& row = weekViews_[i];
        const base::Date weekStart =
            calendar_
                .dateByAddingUnit(base::CalendarUnit::WeekOfYear, static_cast<int64_t>(i), start)
                .value_or(start);
        row->setMonthWeekStart(weekStart);
        // The selected day may now sit in a different cell, so the selection follows the date.
        if (selectedDate && row->containsDate(*selectedDate))
            setSelectedCell(row->cellMatchingDate(*selectedDate));
        row->setFrame({0, y, width, row->preferredHeight()});
        // Cell frames answer the centre point below.
        row->layoutIfNeeded();
        row->setTitleHighlighted(false);
        y += row->frame().height();
    }
    highlightCurrentMonthTitle();
    return centerPointToCenterDate(date);
}

// Builds the first of the month from era, year and month, so 17 March becomes 1 March, and lights
// the title of the row holding that day. It only turns a title on, so callers clear the rows
// first. If that day is outside the tiled weeks, no title is lit.
void VLCalendarScrollViewController::highlightCurrentMonthTitle() {
    const auto components = calendar_.components(
        base::CalendarUnit::Era | base::CalendarUnit::Year | base::CalendarUnit::Month,
        base::Date::now());
    base::DateComponents first = components;
    first.setDay(1);
    const auto firstOfMonth = calendar_.dateFromComponents(first);
    if (!firstOfMonth)
        return;
    if (auto row = weekContaining(*firstOfMonth))
        row->setTitleHighlighted(true);
}

std::shared_ptr<VLMonthWeekView> VLCalendarScrollViewController::weekContaining(
    base::Date date) const {
    for (const auto& row : weekViews_)
        if (row->containsDate(date))
            return row;
    return nullptr;
}

// Finds the offset that puts the day's middle halfway down the area below the top safe inset. For
// a view 800 high with an inset of 50, r = round(750 * 0.5) = 375, so a day centred at content y
// 1000 gives 1000 - 425 = 575. A date outside the tiled rows gives {0, 0}.
gfx::Point VLCalendarScrollViewController::centerPointToCenterDate(base::Date date) const {
    auto row = weekContaining(date);
    if (!row)
        return {0, 0};
    auto cell = row->cellMatchingDate(date);
    if (!cell)
        return {0, 0};
    auto scroll = scrollView();
    const double safeTop = scroll->safeAreaInsets().top;
    const gfx::Rect cellFrame = row->frameForDayCell(*cell);
    const double r = std::round((scroll->bounds().height() - safeTop) * 0.5);
    return {0, row->frame().minY() + cellFrame.minY() + cellFrame.height() * 0.5 - (safeTop + r)};
}

gfx::Rect VLCalendarScrollViewController::visibleContentRect() const {
    auto scroll = scrollView();
    // The safe area already holds the status bar here.
    const double t = scroll->safeAreaInsets().top;
    return {scroll->frame().minX(), t + scroll->contentOffset().y, scroll->bounds().width(),
            scroll->bounds().height() - t};
}

// Rows are stacked in index order, so this is the first one whose top lies strictly below the
// visible top. A row cut off by that edge, or exactly flush with it, is passed over.
std::optional<size_t> VLCalendarScrollViewController::firstVisibleWeekIndex() const {
    const gfx::Rect visible = visibleContentRect();
    for (size_t i = 0; i < weekViews_.size(); ++i)
        if (weekViews_[i]->frame().minY() > visible.minY())
            return i;
    return std::nullopt;
}

// Null when no row starts below the visible top or the row found has no week. Callers cope in
// different ways: tiling goes ahead, scrolling falls back to the last row, and scrollToDate relies
// on weekContaining alone.
std::shared_ptr<VLMonthWeekView> VLCalendarScrollViewController::currentlyCenteredVisibleWeek()
    const {
    auto first = firstVisibleWeekIndex();
    if (!first)
        return nullptr;
    auto scroll = scrollView();
    const double middle = std::floor(scroll->bounds().height() * 0.5);
    for (size_t i = *first; i < weekViews_.size(); ++i) {
        const auto& row = weekViews_[i];
        if (row->frame().minY() + row->frame().height() > middle)
            return row->monthWeekStart() ? row : nullptr;
    }
    return nullptr;
}

void VLCalendarScrollViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    // Setting an offset while tiling can call back into here; without the flags one re-tiling
    // could start another.
    if (weekViews_.empty() || retiling_ || needsInitialOffset_)
        return;
    const double y = scroll.contentOffset().y;
    // With content 9600 high in a view 800 high, the rows are re-tiled when y drops below 150 or
    // passes 8650.
    if (y < RetileDistance ||
        y > scroll.contentSize().height - scroll.bounds().height() - RetileDistance) {
        auto anchor = currentlyCenteredVisibleWeek();
        if (!anchor)
            anchor = weekViews_.back();
        // A copy, because re-tiling gives the anchor row another week.
        if (auto weekStart = anchor->monthWeekStart()) {
            auto container = scroll.superview();
            // Measured in the superview, so the position takes in the scroll offset and can be
            // compared before and after that offset changes.
            const double oldY = scroll.convertRectToView(anchor->frame(), container.get()).minY();
            retiling_ = true;
            // Forced, since the anchor holds its own week start and an unforced call could return
            // without moving anything.
            const gfx::Point offset = setWeekViewsToCenterDate(*weekStart, true);
            scroll.setContentOffset(offset);
            if (auto row = weekContaining(*weekStart)) {
                const double newY = scroll.convertRectToView(row->frame(), container.get()).minY();
                // Shifts all rows by the same amount so the anchor week stays where it was on
                // screen: if it stood at 120 and now stands at 300, every row moves up by 180.
                for (const auto& week : weekViews_) {
                    const gfx::Point c = week->center();
                    week->setCenter({c.x, c.y - (newY - oldY)});
                }
            }
            retiling_ = false;
        }
    }
    reportCenteredMonth();
}

// The middle is taken from the bounds, whose origin is the scroll offset, so it compares directly
// with row frames. Both tests are strict: a row edge exactly on the middle does not count. The
// report repeats on each handled scroll event, even when the week is unchanged, so the delegate
// must accept repeats.
void VLCalendarScrollViewController::reportCenteredMonth() {
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    auto scroll = scrollView();
    const double middle = scroll->bounds().midY();
    auto self = base::sharedFrom(this);
    for (const auto& row : weekViews_) {
        const gfx::Rect frame = row->frame();
        if (frame.minY() < middle && frame.maxY() > middle && row->monthWeekStart())
            delegate->calendarScrollViewControllerDidUpdateCenteredMonth(*self,
                                                                         *row->monthWeekStart());
    }
}

void VLCalendarScrollViewController::scrollViewDidEndDragging(ui::ScrollView&,
                                                              bool willDecelerate) {
    // If the content is still coasting, the fetch waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        updateVisibleAccessoryViews();
}

void VLCalendarScrollViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    updateVisibleAccessoryViews();
}

void VLCalendarScrollViewController::scrollToDate(base::Date date, bool animateIfPossible) {
    // There are no tiled rows to scroll yet, so the date is kept for the first layout pass to
    // centre.
    if (!isViewLoaded() || needsInitialOffset_) {
        initiallyCenteredDate_ = date;
        if (isViewLoaded())
            selectCellForDate(date);
        return;
    }
    auto scroll = scrollView();
    // Setting the current offset without animation stops a running fling, which would otherwise
    // compete with the new target.
    if (scroll->isTracking() || scroll->isDecelerating())
        scroll->setContentOffset(scroll->contentOffset(), false);
    auto anchor = currentlyCenteredVisibleWeek();
    if (!(anchor && anchor->containsDate(date))) {
        int64_t weeks = 0;
        // The cast truncates toward zero: a date 20 days after the anchor's week start gives 20 /
        // 7, so 2 weeks.
        if (anchor && anchor->monthWeekStart())
            weeks =
                static_cast<int64_t>((date.timeIntervalSinceReferenceDate() -
                                      anchor->monthWeekStart()->timeIntervalSinceReferenceDate()) /
                                     (healthui::PVApproximateSecondsInADay *
                                      static_cast<double>(healthui::PVDaysInAWeek)));
        gfx::Point target;
        bool animated = animateIfPossible;
        // Only a nearby week that is already tiled can be reached with animation. A date 120 days
        // ahead gives 17 weeks, so the rows are re-tiled around it and the view jumps.
        if (std::llabs(weeks) <= 16 && weekContaining(date)) {
            target = centerPointToCenterDate(date);
        } else {
            retiling_ = true;
            target = setWeekViewsToCenterDate(date, false);
            retiling_ = false;
            animated = false;
        }
        scroll->setContentOffset(target, animated);
        // A jump brings no end-of-drag or deceleration callback, so the accessories are requested
        // here.
        if (!animated)
            updateVisibleAccessoryViews();
    }
    selectCellForDate(date);
}

void VLCalendarScrollViewController::scrollToToday() {
    const gfx::Rect visible = visibleContentRect();
    bool todayVisible = false;
    if (auto first = firstVisibleWeekIndex()) {
        for (size_t i = *first; i < weekViews_.size(); ++i) {
            // Today counts as visible only if its whole row fits; a row cut off at the bottom ends
            // the search.
            if (weekViews_[i]->frame().maxY() > visible.maxY())
                break;
            if (weekViews_[i]->containsDate(base::Date::now()))
                todayVisible = true;
        }
    }
    if (!todayVisible)
        scrollToDate(base::Date::now(), true);
    // If scrollToDate has just selected today, this call finds it selected and pulses it. If today
    // was on screen but another day was selected, it is selected without a pulse.
    selectTodayCell();
}

void VLCalendarScrollViewController::setSelectedCell(std::shared_ptr<VLMonthDayCell> cell) {
    if (selectedCell_ && selectedCell_ != cell)
        selectedCell_->setSelected(false);
    // Applied even when the cell is unchanged, because a cell that was given its date again has
    // lost its selected look.
    if (cell)
        cell->setSelected(true);
    selectedCell_ = std::move(cell);
}

void VLCalendarScrollViewController::week(healthui::PVCalendarWeekView&,
                                          healthui::PVCalendarDayCell& cell) {
    auto monthCell = std::dynamic_pointer_cast<VLMonthDayCell>(cell.shared_from_this());
    if (!monthCell || !monthCell->date())
        return;
    setSelectedCell(monthCell);
    // Only taps are reported; selections made through selectCellForDate do not reach the delegate.
    if (auto delegate = delegate_.lock())
        delegate->calendarScrollViewControllerDidSelectDate(*this, *monthCell->date());
}

// When no tiled row shows the date, the existing selection is left alone.
void VLCalendarScrollViewController::selectCellForDate(base::Date date) {
    if (selectedCell_ && selectedCell_->date() &&
        calendar_.isDateInSameDayAsDate(*selectedCell_->date(), date)) {
        if (!selectedCell_->isSelected())
            selectedCell_->setSelected(true);
        return;
    }
    for (const auto& row : weekViews_) {
        if (auto cell = row->cellMatchingDate(date)) {
            setSelectedCell(cell);
            return;
        }
    }
}

void VLCalendarScrollViewController::selectTodayCell() {
    if (selectedCell_ && selectedCell_->date() &&
        dateCache_->isDateInToday(*selectedCell_->date())) {
        pulseCircle();
        return;
    }
    selectCellForDate(base::Date::now());
}

// Relies on its caller having checked that the selected cell is today's, since it adds that cell's
// circle to today's row.
void VLCalendarScrollViewController::pulseCircle() {
    if (!selectedCell_)
        return;
    auto row = weekContaining(base::Date::now());
    if (!row)
        return;
    auto pulse = base::make<healthui::PVUITodayCirclePulseView>(selectedCell_->frame(),
                                                                selectedCell_->dayDiameter());
    pulse->setDayText(selectedCell_->dayLabel()->text(), selectedCell_->dayLabel()->font(),
                      gfx::Color::white());
    row->addSubview(pulse);
    // Held weakly so that the view's own completion callback does not keep it alive; the row owns
    // it until it is removed.
    std::weak_ptr<ui::View> weak = pulse;
    pulse->pulse([weak](bool) {
        if (auto view = weak.lock())
            view->removeFromSuperview();
    });
}

void VLCalendarScrollViewController::dateCacheDidUpdate(healthui::PVDateCache&,
                                                        const std::string&) {
    for (const auto& row : weekViews_) {
        row->reloadCells();
        row->setTitleHighlighted(false);
    }
    highlightCurrentMonthTitle();
    // A selection that now falls on yesterday is moved to today, so a calendar left open past
    // midnight follows the day. Any other dated selection only gets its look back after the
    // reload.
    if (selectedCell_ && selectedCell_->date() &&
        !dateCache_->isDateInYesterday(*selectedCell_->date())) {
        selectedCell_->setSelected(true);
    } else {
        selectTodayCell();
    }
}

void VLCalendarScrollViewController::updateVisibleAccessoryViews() {
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->providesAccessoryViews() || !isViewLoaded())
        return;
    auto scroll = scrollView();
    const gfx::Rect visible{scroll->contentOffset(), scroll->frame().size};
    auto self = base::sharedFrom(this);
    for (const auto& row : weekViews_) {
        if (row->accessoryContentsFetched() || row->bounds().isEmpty() ||
            !row->frame().intersects(visible))
            continue;
        // Iterates over a copy, because removing a view changes the subview list.
        for (const auto& accessory : row->accessoryViews())
            for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(accessory->subviews()))
                sub->removeFromSuperview();
        // Set before asking, so a later call does not request the same row again while answers are
        // still pending.
        row->setAccessoryContentsFetched(true);
        const auto& cells = row->dayCells();
        for (size_t k = 0; k < cells.size(); ++k) {
            auto date = cells[k]->date();
            if (!date)
                continue;
            std::weak_ptr<VLMonthWeekView> weakRow = row;
            const base::Date asked = *date;
            delegate->calendarScrollViewControllerAccessoryViewForDate(
                *self, asked, [weakRow, k, asked](std::shared_ptr<ui::View> view) {
                    auto row = weakRow.lock();
                    if (!row || !view)
                        return;
                    // The row may show another week by now: that day's view
                    // must not land on a different day.
                    const auto& cells = row->dayCells();
                    if (k >= cells.size() || cells[k]->date() != asked)
                        return;
                    // Accessory views and day cells are matched by index.
                    auto accessory = row->accessoryViews()[k];
                    view->setFrame(accessory->bounds());
                    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                              ui::ViewAutoresizingFlexibleHeight);
                    view->setAlpha(0);
                    accessory->addSubview(view);
                    ui::View::animate(0.25, [view] { view->setAlpha(1); });
                });
        }
    }
}
