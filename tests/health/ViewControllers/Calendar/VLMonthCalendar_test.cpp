// The endless month calendar and its picker on a phone-sized window: the
// first layout, re-tiling near an end, near and far jumps, month titles and
// borders, right-to-left columns, midnight, titles, text-size changes and
// accessory views that come back after their row moved on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "../../Providers/ProviderTestSupport.h"
#include "ViewControllers/Calendar/VLCalendarScrollViewController.h"
#include "ViewControllers/Calendar/VLMonthDayCell.h"
#include "ViewControllers/Calendar/VLMonthTitleView.h"
#include "ViewControllers/Calendar/VLMonthWeekView.h"
#include "ViewControllers/Calendar/VLTodayMonthViewController.h"
#include "base/Assert.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "healthui/PVCalendarAdditions.h"
#include "support/ScopedLocale.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using provider_test::at;

using testing_support::ScopedLocale;

// One object stands in as delegate of both the scrolling calendar and the month picker, so a test
// can follow a tap through either. It answers nothing by itself: callbacks are only stored or
// counted, and the test reads them after settling.
class Recorder : public VLCalendarScrollViewControllerDelegate,
                 public VLTodayMonthViewControllerDelegate {
  public:
    void calendarScrollViewControllerDidSelectDate(VLCalendarScrollViewController&,
                                                   base::Date date) override {
        selected.push_back(date);
    }
    void calendarScrollViewControllerDidUpdateCenteredMonth(VLCalendarScrollViewController&,
                                                            base::Date) override {
        ++centred;
    }
    // Off by default, so a test that wants accessory requests has to switch it on before the
    // calendar asks.
    bool providesAccessoryViews() const override { return accessories; }
    void calendarScrollViewControllerAccessoryViewForDate(VLCalendarScrollViewController&,
                                                          base::Date date,
                                                          AccessoryViewCompletion done) override {
        // Holds the completion instead of calling it, which lets a test choose when a view
        // arrives, even after the rows have moved on to other weeks.
        pending.emplace_back(date, std::move(done));
    }
    void monthViewControllerDidSelectDate(VLTodayMonthViewController&, base::Date date) override {
        picked.push_back(date);
    }
    void didTapBackButtonForMonthViewController(VLTodayMonthViewController&) override { ++backs; }

    std::vector<base::Date> selected, picked;
    int centred = 0, backs = 0;
    bool accessories = false;
    std::vector<std::pair<base::Date, AccessoryViewCompletion>> pending;
};

// Adds a key, visible phone-sized window and a recorder to the store fixture. A test hands a date
// to show() and gets back a calendar that has been laid out and has run its queued work.
class MonthCalendarTest : public provider_test::StoreFixture {
  protected:
    MonthCalendarTest() {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window_ = base::make<ui::Window>(screen);
        window_->makeKeyAndVisible();
        recorder_ = std::make_shared<Recorder>();
    }
    // Members are destroyed in reverse order, which would release recorder_ before window_.
    // Resetting here lets the window and its controllers go while the recorder still exists.
    ~MonthCalendarTest() override { window_.reset(); }

    // The delegate is set before the calendar becomes the root controller, so callbacks from the
    // first layout already reach the recorder. A second call replaces the calendar shown before.
    std::shared_ptr<VLCalendarScrollViewController> show(base::Date date) {
        auto calendar = base::make<VLCalendarScrollViewController>(date);
        calendar->setDelegate(recorder_);
        window_->setRootViewController(calendar);
        settle();
        return calendar;
    }
    // Layout comes first because it can queue work on the main run loop; draining the loop then
    // finishes that work before a test reads any frames.
    void settle() {
        window_->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
    }
    // Finds a week by date and not by row pointer, since rows are reused for other weeks. When no
    // row holds the date it returns the row count, so callers must check for that before indexing.
    static size_t indexOf(const VLCalendarScrollViewController& calendar, base::Date date) {
        const auto& rows = calendar.weekViews();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->containsDate(date))
                return i;
        return rows.size();
    }
    static double screenY(const ui::View& view) {
        return view.convertRectToView(view.bounds(), nullptr).minY();
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Recorder> recorder_;
};

TEST_F(MonthCalendarTest, NewCalendarCentresTheDateInTheSixteenthRowAndSelectsIt) {
    const base::Date date = at("2024-03-20T12:00:00Z");
    auto calendar = show(date);
    ASSERT_EQ(calendar->weekViews().size(), 32u);
    // Index 15 is the sixteenth of the 32 rows, leaving 15 weeks above it and 16 below.
    EXPECT_EQ(indexOf(*calendar, date), 15u);
    ASSERT_TRUE(calendar->selectedCell());
    EXPECT_TRUE(calendar->selectedCell()->isSelected());
    EXPECT_TRUE(
        base::Calendar::current().isDateInSameDayAsDate(*calendar->selectedCell()->date(), date));
    auto scroll = calendar->scrollView();
    const double safeTop = scroll->safeAreaInsets().top;
    // Converting into the scroll view gives content coordinates, so the content offset still has
    // to be taken off to get the position within the visible area.
    const gfx::Rect cell = calendar->selectedCell()->convertRectToView(
        calendar->selectedCell()->bounds(), scroll.get());
    const double onScreen = cell.midY() - scroll->contentOffset().y;
    // The target is the middle of the area below the safe-area inset, not of the whole view. For a
    // view 844 high with an inset of 44 this would be 44 + round(800 / 2) = 444.
    EXPECT_NEAR(onScreen, safeTop + std::round((scroll->bounds().height() - safeTop) / 2), 0.5);
}

TEST_F(MonthCalendarTest, NearAnEndTheRowsReTileWithoutMovingTheAnchorOnScreen) {
    auto calendar = show(at("2024-03-20T12:00:00Z"));
    auto scroll = calendar->scrollView();
    const double bottom = scroll->contentSize().height - scroll->bounds().height();
    const double safeTop = scroll->safeAreaInsets().top;
    // One offset lies 100 points from the top and the other 100 points short of the furthest
    // scroll position. The second pass continues with the rows as the first left them.
    for (double y : {100.0, bottom - 100}) {
        // The anchor: from the first row whose top lies below the visible top,
        // the first that reaches past half the view's height (content points).
        std::shared_ptr<VLMonthWeekView> anchor;
        bool visible = false;
        for (const auto& row : calendar->weekViews()) {
            // Once a row starts below the visible top the flag stays set, so later rows count as
            // visible too.
            visible = visible || row->frame().minY() > y + safeTop;
            // The half height is compared in content points, not screen points. At y = 100 in a
            // view 844 high, a candidate row must end beyond 422. Near the bottom, where y is
            // already past that value, the first visible row meets the condition at once.
            if (visible && !anchor &&
                row->frame().maxY() > std::floor(scroll->bounds().height() / 2))
                anchor = row;
        }
        ASSERT_TRUE(anchor);
        // The week and the on-screen position are copied before scrolling, because re-tiling may
        // give the anchor row another week and another frame.
        const base::Date week = *anchor->monthWeekStart();
        const double onScreen = anchor->frame().minY() - y;
        scroll->setContentOffset({0, y});
        settle();
        const size_t index = indexOf(*calendar, week);
        ASSERT_LT(index, 32u);
        EXPECT_EQ(index, 15u) << y;
        const auto& row = calendar->weekViews()[index];
        // Both the row's frame and the content offset may change in a re-tile; what must stay the
        // same is their difference, or the user would see the calendar jump.
        EXPECT_NEAR(row->frame().minY() - scroll->contentOffset().y, onScreen, 0.5) << y;
        // After re-tiling, the offset must again be at least RetileDistance from the top.
        EXPECT_GE(scroll->contentOffset().y, VLCalendarScrollViewController::RetileDistance) << y;
    }
    // No row was made on the way.
    EXPECT_EQ(calendar->weekViews().size(), 32u);
}

TEST_F(MonthCalendarTest, SixteenWeeksAwayScrollsAnimatedSeventeenJumps) {
    struct Case {
        int weeks;
        bool animated;
    } cases[] = {{16, true}, {-3, true}, {17, false}, {-30, false}};
    // With the centred week in row 15, 16 weeks ahead is row 31, the last of the 32, while 17
    // would be row 32, beyond the end. Going back 3 weeks gives row 12, and going back 30 falls
    // before row 0.
    for (const auto& c : cases) {
        // A fresh calendar per case makes the distance count from the same centred week, not from
        // where the previous case ended.
        auto calendar = show(at("2024-03-20T12:00:00Z"));
        auto anchor = calendar->currentlyCenteredVisibleWeek();
        ASSERT_TRUE(anchor);
        // Two days and an hour past the week's start puts the target inside the week, away from
        // its edges. For 16 weeks that is 114 days and one hour after the anchor's start.
        const base::Date target = anchor->monthWeekStart()->addingTimeInterval(
            c.weeks * 7 * 86400.0 + 2 * 86400.0 + 3600);
        // Animation is requested in all four cases, so a missing animation can only come from the
        // distance.
        calendar->scrollToDate(target, true);
        EXPECT_EQ(calendar->scrollView()->isScrollAnimating(), c.animated) << c.weeks;
        // No settle() comes in between: a jump has to have its rows in place when scrollToDate
        // returns.
        if (!c.animated) {
            EXPECT_EQ(indexOf(*calendar, target), 15u) << c.weeks;
        }
        // The selection has to be on the target day at once, even while an animated scroll is
        // still under way.
        EXPECT_TRUE(base::Calendar::current().isDateInSameDayAsDate(
            *calendar->selectedCell()->date(), target))
            << c.weeks;
    }
}

TEST_F(MonthCalendarTest, MonthTitlesSitAboveTheFirstDayAndTheBorderCoversThePreviousMonth) {
    auto calendar = show(at("2024-03-20T12:00:00Z"));
    auto cache = calendar->dateCache();
    // 1 September 2024 is a Sunday and fills the first column. The week of 31 March 2024 opens
    // with one day of March, which puts 1 April in the second column.
    struct Case {
        const char* weekStart;
        bool startsInFirstColumn;
    } cases[] = {{"2024-09-01T00:00:00Z", true}, {"2024-03-31T00:00:00Z", false}};
    for (const auto& c : cases) {
        auto row = base::make<VLMonthWeekView>(cache, true, true);
        // The week is set before preferredHeight() is read, so the height is asked of a row that
        // already knows its dates. The layout call then gives the title, cells and border the
        // frames checked below.
        row->setMonthWeekStart(at(c.weekStart));
        row->setFrame({0, 0, 390, row->preferredHeight()});
        row->layoutIfNeeded();
        ASSERT_TRUE(row->containsMonthTitle());
        const auto f = *row->firstDayOfMonthCellIndex();
        const auto& title = row->monthTitleView();
        const auto& cells = row->dayCells();
        if (c.startsInFirstColumn) {
            EXPECT_EQ(f, 0u);
            EXPECT_EQ(title->frame().minY(), 4);  // date top + title top margin
            // With the month starting in the first column, the whole week belongs to it, so all
            // the day cells sit under the title, give or take one point.
            for (const auto& cell : cells)
                EXPECT_GT(cell->frame().minY(), title->frame().maxY() - 1);
            // No day of the previous month is in this row, so there is nothing for the border to
            // cover.
            EXPECT_TRUE(row->topBorderLine()->isHidden());
        } else {
            EXPECT_EQ(f, 1u);
            // The March day stays at the top of the row, while the cell of 1 April starts lower
            // than the top of the title.
            EXPECT_EQ(cells[0]->frame().minY(), 2);
            EXPECT_GT(cells[1]->frame().minY(), title->frame().minY());
            EXPECT_FALSE(row->topBorderLine()->isHidden());
            // The border spans the 5-point side margin and one of seven equal columns: 5 + 380 /
            // 7, about 59.3 points, ending where the March day's column ends.
            EXPECT_NEAR(row->topBorderLine()->frame().width(), 5 + (390 - 10) / 7.0, 1e-9);
        }
    }
    // The week strip's rows show neither.
    auto strip = base::make<VLMonthWeekView>(cache, false, false);
    // This is the week that had a title in the first case above, so the difference comes from the
    // two constructor flags.
    strip->setMonthWeekStart(at("2024-09-01T00:00:00Z"));
    EXPECT_FALSE(strip->containsMonthTitle());
    EXPECT_FALSE(strip->topBorderLine());
}

TEST_F(MonthCalendarTest, RightToLeftColumnsRunBackwards) {
    // The locale must be in force before the cache and the calendar are made, as both the first
    // weekday and the column direction are to follow it.
    ScopedLocale arabic("ar_EG");
    auto cache = base::make<healthui::PVDateCache>();
    auto row = base::make<VLMonthWeekView>(cache, true, true);
    const base::Calendar calendar = base::Calendar::current();
    const base::Date start = healthui::pv_startOfWeekWithFirstWeekday(
        calendar, calendar.firstWeekday(), at("2024-03-20T12:00:00Z"), 0);
    row->setMonthWeekStart(start);
    for (int c = 0; c < 7; ++c) {
        // The extra hour places the date inside its day instead of exactly on midnight.
        const base::Date day = start.addingTimeInterval(c * 86400.0 + 3600);
        auto cell = row->cellMatchingDate(day);
        ASSERT_TRUE(cell);
        // Day 0 of the week belongs in cell 6 and day 6 in cell 0. The row is not laid out here,
        // so this checks which cell holds which day, not where it is drawn.
        EXPECT_EQ(cell, row->dayCells()[6 - c]) << c;
        EXPECT_TRUE(calendar.isDateInSameDayAsDate(*cell->date(), day)) << c;
    }
}

TEST_F(MonthCalendarTest, AtMidnightASelectionOnTheEndedDayMovesToToday) {
    for (bool onToday : {true, false}) {
        // The first pass leaves the clock 13 hours further on, so it is put back to one starting
        // point before the next calendar is built.
        clock_->moveTo(1000);
        auto calendar = show(at("2024-03-20T12:00:00Z"));
        if (!onToday) {
            // 18 March is in the same week as the 20th, but it is not the day that ends at
            // midnight, so its selection has to survive.
            calendar->scrollToDate(at("2024-03-18T12:00:00Z"), false);
        }
        const auto before = *calendar->selectedCell()->date();
        clock_->advance(13 * 3600);  // past midnight into 21 March
        // The test triggers the date change through the cache itself, then drains the run loop so
        // that queued reactions have run before the selection is read again.
        calendar->dateCache()->update("test");
        base::RunLoop::main().runUntilIdle();
        const auto after = *calendar->selectedCell()->date();
        // A moved selection is compared by day, since its time of day is not fixed; an untouched
        // one must equal the earlier date exactly.
        if (onToday)
            EXPECT_TRUE(
                base::Calendar::current().isDateInSameDayAsDate(after, at("2024-03-21T12:00:00Z")));
        else
            EXPECT_EQ(after, before);
    }
}

TEST_F(MonthCalendarTest, TitleAlignmentsAndTheWeightedMonthYearTitle) {
    for (int64_t alignment : {1, 4, 0}) {
        auto picker = base::make<VLTodayMonthViewController>(profile_, at("2024-04-10T12:00:00Z"));
        // Set before the picker enters a navigation controller, so the first build of its title
        // already uses this alignment.
        picker->setTitleAlignment(alignment);
        auto navigation = base::make<ui::NavigationController>(picker);
        window_->setRootViewController(navigation);
        settle();
        const auto item = picker->navigationItem();
        // Alignment 1 uses the navigation item's plain title, 4 puts a label with month and year
        // in the left bar button, and 0 shows neither.
        if (alignment == 1) {
            EXPECT_EQ(item->title().value_or(""), "April");
            EXPECT_FALSE(picker->titleLabel());
        } else if (alignment == 4) {
            ASSERT_TRUE(picker->titleLabel());
            EXPECT_EQ(picker->titleLabel()->text(), "April 2024");
            EXPECT_EQ(item->leftBarButtonItem()->customView(), picker->titleLabel());
            const auto runs = picker->titleStringForDate(at("2024-04-10T12:00:00Z")).runs();
            std::map<std::string, gfx::FontWeight> weights;
            // Runs are keyed by their text, so the check does not depend on whether month or year
            // comes first. Runs without a font are skipped.
            for (const auto& run : runs)
                if (run.attributes.font)
                    weights[run.text] = run.attributes.font->namedWeight();
            EXPECT_EQ(weights["2024"], gfx::FontWeight::Medium);
            EXPECT_EQ(weights["April"], gfx::FontWeight::UltraLight);
        } else {
            EXPECT_FALSE(picker->titleLabel());
            EXPECT_FALSE(item->title().has_value());
        }
    }
}

TEST_F(MonthCalendarTest, PickerReportsTapsAndATextSizeChangeReportsTheDateAgain) {
    auto picker = base::make<VLTodayMonthViewController>(profile_, at("2024-03-20T12:00:00Z"));
    picker->setDelegate(recorder_);
    window_->setRootViewController(base::make<ui::NavigationController>(picker));
    settle();
    EXPECT_EQ(picker->navigationItem()->backBarButtonItem()->title().value_or(""), "March");
    auto calendar = picker->calendarScrollViewController();
    auto row = calendar->weekViews()[15];
    auto cell = row->cellMatchingDate(at("2024-03-22T12:00:00Z"));
    // Calls the calendar's row callback directly in place of a touch. The selection should pass
    // from the calendar to the picker, which updates its current date and tells the recorder.
    calendar->week(*row, *cell);
    // A count of one also shows that opening the picker reported no date by itself.
    ASSERT_EQ(recorder_->picked.size(), 1u);
    EXPECT_EQ(recorder_->picked[0], *cell->date());
    EXPECT_EQ(picker->currentDate(), *cell->date());
    // Changing the text size must produce a second report with the same current date, although
    // nothing was tapped.
    window_->setOverrideTraitCollection(ui::TraitCollection::withPreferredContentSizeCategory(
        ui::ContentSizeCategory::AccessibilityLarge));
    settle();
    ASSERT_EQ(recorder_->picked.size(), 2u);
    EXPECT_EQ(recorder_->picked[1], picker->currentDate());
}

TEST_F(MonthCalendarTest, AnAccessoryViewForAWeekTheRowNoLongerShowsIsDropped) {
    // Set before the calendar is shown, so that it finds accessory views on offer from the start.
    recorder_->accessories = true;
    auto calendar = show(at("2024-03-20T12:00:00Z"));
    calendar->viewDidAppear(false);
    ASSERT_FALSE(recorder_->pending.empty());
    auto row = calendar->weekViews()[15];
    // Answers for row 15's days: the first arrives in time, the second after
    // the rows were re-tiled far away.
    std::vector<size_t> mine;
    // Indices are kept instead of references because later requests can grow the vector and move
    // its elements.
    for (size_t i = 0; i < recorder_->pending.size(); ++i)
        if (row->containsDate(recorder_->pending[i].first))
            mine.push_back(i);
    ASSERT_GE(mine.size(), 2u);
    recorder_->pending[mine[0]].second(base::make<ui::View>());
    const auto first = recorder_->pending[mine[0]].first;
    auto cell = row->cellMatchingDate(first);
    // The accessory slots run parallel to the day cells, so the cell's position also finds its
    // slot.
    const auto k =
        std::find(row->dayCells().begin(), row->dayCells().end(), cell) - row->dayCells().begin();
    EXPECT_EQ(row->accessoryViews()[k]->subviews().size(), 1u);

    // A year ahead is 52 weeks and a day, far beyond the 16-week limit for scrolling, so row 15
    // gets a new week at once.
    calendar->scrollToDate(at("2025-03-20T12:00:00Z"), false);
    for (size_t i : mine)
        if (i != mine[0])
            recorder_->pending[i].second(base::make<ui::View>());
    // Both the view delivered in time and the late ones must be absent. Requests for the new week
    // remain unanswered in the recorder, so an empty slot is the right result for all seven days.
    for (const auto& accessory : row->accessoryViews())
        EXPECT_TRUE(accessory->subviews().empty());
}

TEST_F(MonthCalendarTest, AViewThatIsNoScrollViewFailsTheAssertion) {
    auto calendar = base::make<VLCalendarScrollViewController>(at("2024-03-20T12:00:00Z"));
    // The calendar is not placed in a window; swapping its view for a plain one is enough to make
    // the type check in scrollView() fail.
    calendar->setView(base::make<ui::View>());
    try {
        (void)calendar->scrollView();
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& failure) {
        // The exception is caught by hand so that its message can be checked as well as its type.
        EXPECT_NE(std::string(failure.what())
                      .find("Our view should be a UIScrollView. It's not and now I'm sad."),
                  std::string::npos);
    }
}

}  // namespace
