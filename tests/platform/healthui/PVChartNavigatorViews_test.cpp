// The chart navigator's pieces: the navigator's enabled states, taps and
// placement, and the minimum-size container.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "healthui/PVCurrentTimeView.h"
#include "healthui/PVMinimumSizeView.h"

using namespace healthui;

namespace {

// Adds one letter per message, so a single string shows which messages came, how often and in what
// order.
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
    // Presses the buttons in the order date, previous, next, current. Getting exactly "dpnc"
    // proves that each one sends its own message, and sends it once.
    for (const auto& button : {view->dateSelectorButton(), view->previousTimeButton(),
                               view->nextTimeButton(), view->currentTimeButton()})
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->taps, "dpnc");
    EXPECT_EQ(view->dateSelectorButton()->currentTitle(), "Mar 17 \u2013 23, 2024");

    // A button is enabled only if its own flag is set and the controls as a whole are not
    // disabled. The two are stored apart, so lifting the general block below must not switch the
    // next button back on.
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
    // The outer buttons touch the edges of the 351-point width set above. The checks on the inner
    // two use inequalities, so their exact widths may vary with the text as long as they do not
    // overlap the outer ones.
    EXPECT_DOUBLE_EQ(previous.minX(), 0);
    EXPECT_DOUBLE_EQ(next.maxX(), 351);
    EXPECT_GE(view->dateSelectorButton()->frame().minX(), previous.maxX());
    EXPECT_LE(view->currentTimeButton()->frame().maxX(), next.minX());
}

// The minimum height of 420 is reported even though the frame is only 100 high. The width is left
// as no intrinsic metric, so layout takes it from elsewhere and not from the frame's 320.
TEST(MinimumSizeView, AsksForItsHeightOnly) {
    auto view = base::make<PVMinimumSizeView>(gfx::Rect{0, 0, 320, 100});
    view->setMinimumHeight(420);
    EXPECT_DOUBLE_EQ(view->intrinsicContentSize().height, 420);
    EXPECT_DOUBLE_EQ(view->intrinsicContentSize().width, ui::View::NoIntrinsicMetric);
}

}  // namespace
