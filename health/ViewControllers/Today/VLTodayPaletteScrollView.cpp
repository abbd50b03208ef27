/*
 * Makes three rows act as an endless strip: the middle page is the resting place, and after a
 * swipe the rows trade places, the farthest one gets a new week and the offset jumps back to the
 * middle. Taps and finished swipes both end in week(), which moves the selection, stores the date
 * and tells the delegate. The rotation reads the scroll offset, so it has to run once scrolling
 * has stopped.
 */
#include "ViewControllers/Today/VLTodayPaletteScrollView.h"

#include <algorithm>

#include "ViewControllers/Calendar/VLMonthDayCell.h"
#include "ViewControllers/Calendar/VLMonthWeekView.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVDateCache.h"

// The rows stay null until didCreate, because makeWeekView hands out a shared pointer to this
// strip, which is not available during construction.
VLTodayPaletteScrollView::VLTodayPaletteScrollView(base::Date currentDate,
                                                   std::shared_ptr<healthui::PVDateCache> dateCache)
    : currentDate_(currentDate), dateCache_(std::move(dateCache)) {}

void VLTodayPaletteScrollView::didCreate() {
    ui::ScrollView::didCreate();
    // Must be known before loadWeeks, which uses it to decide which side gets the earlier week.
    isRTL_ = healthui::PVUICalendarLocaleIsRightToLeft();
    setPagingEnabled(true);
    setDirectionalLockEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    // The paging arithmetic expects offsets of exactly 0, one width and two widths; an automatic
    // inset would shift them.
    setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    loadWeeks();
}

// Does not call the delegate, so a delegate may call this in response to a selection without
// starting a loop.
void VLTodayPaletteScrollView::setCurrentDate(base::Date date) {
    currentDate_ = date;
    loadWeeks();
}

std::shared_ptr<VLMonthWeekView> VLTodayPaletteScrollView::makeWeekView() {
    auto week = base::make<VLMonthWeekView>(dateCache_, false, false);
    week->setDateTopMargin(5);
    week->setBackgroundColor(gfx::Color());
    week->setDelegate(base::sharedFrom<healthui::PVCalendarWeekViewDelegate>(this));
    return week;
}

void VLTodayPaletteScrollView::loadWeeks() {
    // Rows are replaced and not reused, which lets a text size change go through here as well. The
    // old selected cell goes with its row and needs no deselecting.
    for (auto* week : {&left_, &current_, &right_}) {
        if (*week)
            (*week)->removeFromSuperview();
        *week = makeWeekView();
    }
    addSubview(left_);
    addSubview(current_);
    addSubview(right_);
    const base::Calendar& calendar = dateCache_->calendar();
    const base::Date start =
        calendar.startOfUnit(base::CalendarUnit::WeekOfYear, currentDate_).value_or(currentDate_);
    current_->setMonthWeekStart(start);
    const auto previous = current_->previousWeekStartDate().value_or(start);
    const auto next = current_->nextWeekStartDate().value_or(start);
    // Pages are fixed by position, weeks by reading direction: right to left, the page at offset 0
    // holds the later week.
    left_->setMonthWeekStart(isRTL_ ? next : previous);
    right_->setMonthWeekStart(isRTL_ ? previous : next);
    selectedCell_ = current_->cellMatchingDate(currentDate_);
    if (selectedCell_)
        selectedCell_->setSelected(true);
    placeWeeks();
    setNeedsLayout();
}

// With a width of 390 the rows start at 0, 390 and 780 and the content is 1170 wide. The content
// is only as high as the bounds, so there is nothing to scroll vertically.
void VLTodayPaletteScrollView::placeWeeks() {
    const double width = bounds().width();
    left_->setFrame({0, 0, width, left_->preferredHeight()});
    current_->setFrame({width, 0, width, current_->preferredHeight()});
    right_->setFrame({2 * width, 0, width, right_->preferredHeight()});
    setContentSize({3 * width, bounds().height()});
}

void VLTodayPaletteScrollView::centreOnCurrentWeek() {
    setContentOffset({bounds().width(), 0});
}

void VLTodayPaletteScrollView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    placeWeeks();
    // Recentres only when the size has changed. Doing so on every layout pass would pull the strip
    // back in the middle of a swipe.
    if (bounds().size != laidOutSize_) {
        laidOutSize_ = bounds().size;
        centreOnCurrentWeek();
    }
}

gfx::Size VLTodayPaletteScrollView::sizeThatFits(gfx::Size size) const {
    return {size.width, PreferredHeight};
}

void VLTodayPaletteScrollView::reloadWeeksIfNeeded() {
    const auto& cells = current_->dayCells();
    const auto found = std::find(cells.begin(), cells.end(), selectedCell_);
    // Taken before the rows rotate, while current_ is still the old week. A selected cell at index
    // 3 leads to index 3 of the new week; if it is not in the middle row, the first day is used.
    const size_t index =
        found == cells.end() ? 0 : static_cast<size_t>(std::distance(cells.begin(), found));
    const double x = contentOffset().x;
    const double width = bounds().width();
    bool movedLeft = false;
    // With a width of 390, offset 0 is a move left, 780 a move right, and 390 returns with nothing
    // changed.
    if (x == 0)
        movedLeft = true;
    else if (!(x > width))
        return;
    auto recycled = movedLeft ? right_ : left_;
    // This row is about to show other dates, so a selection left on its cell would mark the wrong
    // day.
    if (recycled->containsDate(currentDate_) && selectedCell_) {
        selectedCell_->setSelected(false);
        selectedCell_ = nullptr;
    }
    if (movedLeft) {
        // The order matters: each row is copied on before its variable is overwritten, and
        // recycled keeps the dropped row alive meanwhile.
        right_ = current_;
        current_ = left_;
        left_ = recycled;
        // The page to the left is the earlier week (the later one right to left).
        auto start = isRTL_ ? current_->nextWeekStartDate() : current_->previousWeekStartDate();
        if (start)
            left_->setMonthWeekStart(*start);
    } else {
        // Left to right, weeks 10, 11, 12 become 11, 12, 13: the row that held 10 is given the
        // week after the new middle one.
        left_ = current_;
        current_ = right_;
        right_ = recycled;
        auto start = isRTL_ ? current_->previousWeekStartDate() : current_->nextWeekStartDate();
        if (start)
            right_->setMonthWeekStart(*start);
    }
    if (recycled->containsDate(currentDate_)) {
        selectedCell_ = recycled->cellMatchingDate(currentDate_);
        if (selectedCell_)
            selectedCell_->setSelected(true);
    }
    // Frames and offset change together, so the row that was swiped into view stays in view.
    placeWeeks();
    centreOnCurrentWeek();
    const auto& newCells = current_->dayCells();
    if (index < newCells.size())
        week(*current_, *newCells[index]);
}

void VLTodayPaletteScrollView::week(healthui::PVCalendarWeekView&,
                                    healthui::PVCalendarDayCell& cell) {
    auto chosen = std::static_pointer_cast<healthui::PVCalendarDayCell>(cell.shared_from_this());
    // Tapping the cell that is already selected skips the deselection but still reports the date.
    if (selectedCell_ && selectedCell_ != chosen)
        selectedCell_->setSelected(false);
    chosen->setSelected(true);
    selectedCell_ = chosen;
    // A cell without a date leaves currentDate_ as it was and the delegate is not told.
    if (!chosen->date())
        return;
    currentDate_ = *chosen->date();
    // The scroll view stores its delegate under the general type; one that does not implement the
    // strip's own interface is passed over.
    if (auto delegate =
            std::dynamic_pointer_cast<VLTodayPaletteScrollViewDelegate>(this->delegate()))
        delegate->todayPaletteScrollViewDidSelectDate(*this, currentDate_);
}

void VLTodayPaletteScrollView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::ScrollView::traitCollectionDidChange(previous);
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory())
        loadWeeks();
}
