// The time-scope control: which variant a style makes, selection from code
// without events, picks that send value-changed, and the pill layout.

#include "InteractiveCharts/VLTimeScopeControl.h"

#include <gtest/gtest.h>

#include "ui/controls/Button.h"
#include "ui/controls/SegmentedControl.h"

namespace {

// The order here is the order of the segments, and no scope equals its own index: scope 3 is at
// index 0, scope 1 at index 2. A mix-up of scope and index therefore shows in the tests below.
const std::vector<int64_t> kScopes{3, 2, 1, 0};

TEST(TimeScopeControl, StyleOneMakesPillsAnyOtherABarOfHeight44) {
    for (int64_t style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        auto control = VLTimeScopeControl::controlWithFrame({}, style, kScopes, true);
        EXPECT_EQ(control->className(),
                  style == 1 ? "VLTimeScopeControlPill" : "VLTimeScopeControlBar");
        if (style != 1) {
            EXPECT_DOUBLE_EQ(control->sizeThatFits({300, 10}).height, 44);
        }
    }
}

TEST(TimeScopeControl, SelectsFromCodeWithoutEventsAndSendsOnPicks) {
    for (int64_t style : {0, 1}) {
        SCOPED_TRACE(style);
        auto control = VLTimeScopeControl::controlWithFrame({0, 0, 320, 42}, style, kScopes, true);
        int events = 0;
        control->addTarget([&](ui::Control&) { ++events; }, ui::ControlEventValueChanged);
        EXPECT_EQ(control->selectedTimeScope(), 3);
        control->setSelectedTimeScope(1);
        EXPECT_EQ(control->selectedTimeScope(), 1);
        control->setSelectedTimeScope(4);
        EXPECT_EQ(control->selectedTimeScope(), 3) << "not offered: the first segment";
        EXPECT_EQ(control->indexForTimeScope(4), 0);
        // Neither call to setSelectedTimeScope above may reach the target, not even the one that
        // fell back to the first segment.
        EXPECT_EQ(events, 0);

        // A user's pick of the month.
        auto child = control->subviews();
        if (style == 1) {
            // Index 2 in kScopes holds scope 1, so this pill is the month. The selection is 3 at
            // this point, so the 1 checked below can only come from the tap.
            auto month = std::dynamic_pointer_cast<ui::Button>(child[2]);
            ASSERT_NE(month, nullptr);
            month->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        } else {
            auto segments = std::dynamic_pointer_cast<ui::SegmentedControl>(child[0]);
            ASSERT_NE(segments, nullptr);
            // Setting the index sends nothing by itself here, so the test sends the event too, as
            // a real pick would.
            segments->setSelectedSegmentIndex(2);
            segments->sendActionsForControlEvents(ui::ControlEventValueChanged);
        }
        // One pick gives exactly one event, whichever child control it came through.
        EXPECT_EQ(events, 1);
        EXPECT_EQ(control->selectedTimeScope(), 1);
    }
}

TEST(TimeScopeControl, PillsShareTheWidthCentredAtLeast55Wide) {
    auto control = VLTimeScopeControl::controlWithFrame({0, 0, 320, 42}, 1, kScopes, true);
    control->layoutIfNeeded();
    // Four pills share 320 points, so each gets a column of 80, with centres at 40 + 80 * i. The
    // vertical centre is 42 / 2 = 21.
    const double centres[] = {40, 120, 200, 280};
    ASSERT_EQ(control->subviews().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const gfx::Rect frame = control->subviews()[i]->frame();
        EXPECT_DOUBLE_EQ(frame.midX(), centres[i]) << i;
        EXPECT_DOUBLE_EQ(frame.midY(), 21) << i;
        EXPECT_GE(frame.width(), 55) << i;
        EXPECT_DOUBLE_EQ(frame.height(), 24) << i;
    }
    // Nothing was selected from code, so the first scope offered is the selected one.
    auto selected = std::dynamic_pointer_cast<ui::Button>(control->subviews()[0]);
    EXPECT_TRUE(selected->isSelected());
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::Button>(control->subviews()[1])->isSelected());
}

}  // namespace
