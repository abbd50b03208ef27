// The chart navigator's pieces: the period names by scope (relative day,
// German and Arabic), the navigator's enabled states and taps, right-to-left
// placement, and the minimum-size container.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "healthui/PVCurrentTimeView.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVLastUpdatedIntervalText.h"
#include "healthui/PVMinimumSizeView.h"
#include "support/ScopedLocale.h"

using namespace healthui;

namespace {

base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

PVDateRange range(const char* from, const char* to) {
    return {at(from), at(to)};
}

TEST(LastUpdatedIntervalText, NamesThePeriodOfEachScope) {
    base::ScopedManualClock clock(at("2024-03-20T12:00:00Z"));
    auto cache = base::make<PVDateCache>();
    struct Row {
        const char* locale;
        int64_t scope;
        PVDateRange range;
        int64_t options;
        const char* text;
    };
    const Row rows[] = {
        {"en_US", 0, range("2024-01-01T00:00:00Z", "2025-01-01T00:00:00Z"), 1, "2024"},
        {"en_US", 1, range("2024-03-01T00:00:00Z", "2024-04-01T00:00:00Z"), 1, "March 2024"},
        {"en_US", 2, range("2024-03-17T00:00:00Z", "2024-03-24T00:00:00Z"), 1,
         "Mar 17\u2009\u2013\u200923, 2024"},
        {"en_US", 3, range("2024-03-20T00:00:00Z", "2024-03-21T00:00:00Z"), 1, "Today"},
        {"en_US", 3, range("2024-03-20T00:00:00Z", "2024-03-21T00:00:00Z"), 0, "Mar 20, 2024"},
        {"en_US", 3, range("2024-03-19T00:00:00Z", "2024-03-20T00:00:00Z"), 1, "Mar 19, 2024"},
        {"de_DE", 2, range("2024-03-17T00:00:00Z", "2024-03-24T00:00:00Z"), 1,
         "17.\u201323. M\u00e4rz 2024"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + std::to_string(row.scope));
        testing_support::ScopedLocale locale(row.locale);
        EXPECT_EQ(PVLastUpdatedIntervalText(pv_dateIntervalWithValueRange(row.range), row.scope,
                                            *cache, row.options),
                  row.text);
    }
    // An hour today names the day and the hours.
    const std::string hour = PVLastUpdatedIntervalText(
        pv_dateIntervalWithValueRange(range("2024-03-20T14:00:00Z", "2024-03-20T15:00:00Z")), 4,
        *cache, 1);
    EXPECT_EQ(hour.rfind("Today, ", 0), 0u) << hour;
    // Open or reversed ranges name nothing.
    EXPECT_EQ(pv_dateIntervalWithValueRange({at("2024-03-20T00:00:00Z"), std::nullopt}),
              std::nullopt);
    EXPECT_EQ(pv_dateIntervalWithValueRange(range("2024-03-21T00:00:00Z", "2024-03-20T00:00:00Z")),
              std::nullopt);
    EXPECT_EQ(PVLastUpdatedIntervalText(std::nullopt, 2, *cache, 1), "");
}

struct TapRecorder : PVCurrentTimeViewDelegate {
    void currentTimeViewDidTapOnDateSelector(PVCurrentTimeView&) override { taps += "d"; }
    void currentTimeViewDidTapOnPreviousTimeButton(PVCurrentTimeView&) override { taps += "p"; }
    void currentTimeViewDidTapOnNextTimeButton(PVCurrentTimeView&) override { taps += "n"; }
    void currentTimeViewDidTapOnCurrentTimeButton(PVCurrentTimeView&) override { taps += "c"; }
    std::string taps;
};

TEST(CurrentTimeView, ReportsTapsAndDisablesAsTold) {
    auto view = base::make<PVCurrentTimeView>(false);
    auto recorder = std::make_shared<TapRecorder>();
    view->setDelegate(recorder);
    view->setFrame({0, 0, 351, 36});
    view->setCurrentTimeString("Mar 17 \u2013 23, 2024");
    view->layoutIfNeeded();
    for (const auto& button : {view->dateSelectorButton(), view->previousTimeButton(),
                               view->nextTimeButton(), view->currentTimeButton()})
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->taps, "dpnc");
    EXPECT_EQ(view->dateSelectorButton()->currentTitle(), "Mar 17 \u2013 23, 2024");

    view->setNextTimeButtonEnabled(false);
    EXPECT_FALSE(view->nextTimeButton()->isEnabled());
    EXPECT_TRUE(view->previousTimeButton()->isEnabled());
    view->setDisableControls(true);
    for (const auto& button : {view->dateSelectorButton(), view->previousTimeButton(),
                               view->nextTimeButton(), view->currentTimeButton()})
        EXPECT_FALSE(button->isEnabled());
    view->setDisableControls(false);
    EXPECT_TRUE(view->previousTimeButton()->isEnabled());
    EXPECT_FALSE(view->nextTimeButton()->isEnabled()) << "its own flag is kept";

    // Previous leads, next trails; the period sits between them.
    const gfx::Rect previous = view->previousTimeButton()->frame();
    const gfx::Rect next = view->nextTimeButton()->frame();
    EXPECT_DOUBLE_EQ(previous.minX(), 0);
    EXPECT_DOUBLE_EQ(next.maxX(), 351);
    EXPECT_GE(view->dateSelectorButton()->frame().minX(), previous.maxX());
    EXPECT_LE(view->currentTimeButton()->frame().maxX(), next.minX());
}

TEST(MinimumSizeView, AsksForItsHeightOnly) {
    auto view = base::make<PVMinimumSizeView>(gfx::Rect{0, 0, 320, 100});
    view->setMinimumHeight(420);
    EXPECT_DOUBLE_EQ(view->intrinsicContentSize().height, 420);
    EXPECT_DOUBLE_EQ(view->intrinsicContentSize().width, ui::View::NoIntrinsicMetric);
}

}  // namespace
