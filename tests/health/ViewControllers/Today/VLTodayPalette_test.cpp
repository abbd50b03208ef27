// The Today palette: the week strip's swipes (spring-back, next week, right
// to left), the weekday initials per locale with grey weekends, and the
// palette's heights.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../Providers/ProviderTestSupport.h"
#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "ViewControllers/Calendar/VLMonthWeekView.h"
#include "ViewControllers/Today/VLTodayPaletteScrollView.h"
#include "ViewControllers/Today/VLTodayPaletteView.h"
#include "ViewControllers/Today/VLWeekdayHeaderPaletteView.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "healthui/PVDateCache.h"
#include "support/ScopedLocale.h"

namespace {

using provider_test::at;

using testing_support::ScopedLocale;

// Drives the week strip without a finger, then checks the weekday initials and the palette's
// heights. A strip is built around a date with three week rows side by side; moving its offset and
// asking it to reload stands for a swipe that has come to rest. The recorder, set as delegate,
// collects the dates the strip reports, so a test sees both what was announced and what the strip
// shows. Results that depend on the locale are tested with the locale set before the view is made.
class StripRecorder : public VLTodayPaletteScrollViewDelegate {
  public:
    void todayPaletteScrollViewDidSelectDate(VLTodayPaletteScrollView&, base::Date date) override {
        dates.push_back(date);
    }
    std::vector<base::Date> dates;
};

struct Strip {
    std::shared_ptr<VLTodayPaletteScrollView> view;
    // Held here so that the delegate lives as long as the view. Its initializer runs before the
    // constructor's body, where it is handed over.
    std::shared_ptr<StripRecorder> recorder = std::make_shared<StripRecorder>();

    explicit Strip(base::Date date) {
        view = base::make<VLTodayPaletteScrollView>(date, base::make<healthui::PVDateCache>());
        view->setDelegate(recorder);
        view->setFrame({0, 0, 390, 35});
        view->layoutIfNeeded();
    }
    // Comes to rest on a page (0 left, 1 middle, 2 right) and tells the strip.
    void restOn(int page) {
        // A page is as wide as the frame, so the offsets are 0, 390 and 780. No gesture takes
        // place, so the reload is called by hand.
        view->setContentOffset({390.0 * page, 0});
        view->reloadWeeksIfNeeded();
    }
};

class TodayPaletteTest : public provider_test::StoreFixture {};

TEST_F(TodayPaletteTest, ASpringBackChangesNothing) {
    Strip strip(at("2024-03-20T12:00:00Z"));
    // Kept to compare identity: after a spring-back the middle row must be the same object, not an
    // equal one.
    auto current = strip.view->currentWeekView();
    strip.restOn(1);
    EXPECT_TRUE(strip.recorder->dates.empty());
    EXPECT_EQ(strip.view->currentWeekView(), current);
    EXPECT_EQ(strip.view->currentDate(), at("2024-03-20T12:00:00Z"));
}

TEST_F(TodayPaletteTest, SwipesMoveAWeekOnTheSameWeekdayReusingTheRows) {
    // In Arabic the strip runs right to left, so the right page leads a week back and the left one
    // a week on.
    struct Case {
        const char* locale;
        int page;
        double days;
    } cases[] = {{"en_US", 2, 7}, {"en_US", 0, -7}, {"ar_EG", 2, -7}, {"ar_EG", 0, 7}};
    for (const auto& c : cases) {
        // Must come before the strip, which is built under this locale; it lasts for one pass of
        // the loop.
        ScopedLocale locale(c.locale);
        const base::Date date = at("2024-03-20T00:00:00Z");
        Strip strip(date);
        // A set of addresses ignores which row sits where, so rows may trade places but a newly
        // made one would be noticed.
        std::set<VLMonthWeekView*> rows{strip.view->scrollLeftWeekView().get(),
                                        strip.view->currentWeekView().get(),
                                        strip.view->scrollRightWeekView().get()};
        strip.restOn(c.page);
        ASSERT_EQ(strip.recorder->dates.size(), 1u) << c.locale << c.page;
        // From 20 March, seven days on is 27 March and seven back is 13 March.
        EXPECT_EQ(strip.recorder->dates[0], date.addingTimeInterval(c.days * 86400))
            << c.locale << c.page;
        EXPECT_EQ(strip.view->currentDate(), strip.recorder->dates[0]);
        EXPECT_TRUE(strip.view->selectedCell()->isSelected());
        // Back on the middle page, so the next swipe has a neighbour on either side.
        EXPECT_EQ(strip.view->contentOffset().x, 390);
        // The same three rows, one of them re-pointed.
        EXPECT_EQ(rows, (std::set<VLMonthWeekView*>{strip.view->scrollLeftWeekView().get(),
                                                    strip.view->currentWeekView().get(),
                                                    strip.view->scrollRightWeekView().get()}));
        EXPECT_TRUE(strip.view->currentWeekView()->containsDate(strip.view->currentDate()));
    }
}

TEST_F(TodayPaletteTest, InitialsStartAtTheFirstWeekdayWithGreyWeekends) {
    struct Case {
        const char* locale;
        std::vector<std::string> initials;
    } cases[] = {{"en_US", {"S", "M", "T", "W", "T", "F", "S"}},
                 {"de_DE", {"M", "D", "M", "D", "F", "S", "S"}}};
    for (const auto& c : cases) {
        ScopedLocale locale(c.locale);
        auto row = base::make<VLWeekdayHeaderPaletteView>(gfx::Rect{0, 0, 390, 20});
        std::vector<std::string> texts;
        for (const auto& label : row->weekdayLabels())
            texts.push_back(label->text());
        EXPECT_EQ(texts, c.initials) << c.locale;
        const auto& labels = row->weekdayLabels();
        // Position of the weekend in the row: the US week starts on Sunday, so Sunday is 0 and
        // Saturday 6; the German one starts on Monday, giving 5 and 6.
        const size_t saturday = std::string(c.locale) == "en_US" ? 6 : 5;
        const size_t sunday = std::string(c.locale) == "en_US" ? 0 : 6;
        EXPECT_EQ(labels[saturday]->textColor(), VLCalendarWeekendColor()) << c.locale;
        EXPECT_EQ(labels[sunday]->textColor(), VLCalendarWeekendColor()) << c.locale;
        // Index 2 is Tuesday in the US row and Wednesday in the German one, a working day in both.
        EXPECT_EQ(labels[2]->textColor(), VLCalendarTextColor()) << c.locale;
    }
}

TEST_F(TodayPaletteTest, HeightsExpandedAndCollapsedAndTheRowNeverUnder17) {
    for (auto category : {ui::ContentSizeCategory::ExtraSmall, ui::ContentSizeCategory::Large,
                          ui::ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
        const double row = VLWeekdayHeaderPaletteView::preferredHeight(category);
        EXPECT_GE(row, 17);
        // Expanding adds 35 for the week strip and 36 more below the initials; collapsed, the row
        // of initials is all that remains.
        EXPECT_EQ(VLTodayPaletteView::preferredHeight(true, category), row + 35 + 36);
        EXPECT_EQ(VLTodayPaletteView::preferredHeight(false, category), row);
    }
    // At the smallest text size the lower limit itself decides the height.
    EXPECT_EQ(VLWeekdayHeaderPaletteView::preferredHeight(ui::ContentSizeCategory::ExtraSmall), 17);
    auto palette = base::make<VLTodayPaletteView>(base::make<healthui::PVDateCache>(), false);
    const double expanded = palette->sizeThatFits({390, 1000}).height;
    palette->setExpanded(false);
    // 71 is 35 + 36. Comparing the difference keeps the test independent of the row's height at
    // the current text size.
    EXPECT_EQ(palette->sizeThatFits({390, 1000}).height, expanded - 71);
}

}  // namespace
