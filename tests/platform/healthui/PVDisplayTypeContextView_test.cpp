/*
 * Drives a horizontally scrolling strip of metric items inside a test window. The fixture builds
 * the strip with six items and lays it out, which has to happen before frames, offsets or taps
 * mean anything. Touches go in through the window and come back as text lines in a recording
 * delegate, while selection made from code changes the strip and leaves that record empty.
 */
#include "healthui/PVDisplayTypeContextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/Finger.h"
#include "ui/controls/Button.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"

namespace healthui {
namespace {

// Writes each delegate call as a line of text in order of arrival, so one comparison with a list
// checks the kind of call, the index and the order.
struct Recorder : PVDisplayTypeContextViewDelegate {
    std::vector<std::string> calls;
    void contextViewDidSelectItemAtIndex(PVDisplayTypeContextView&, int64_t index) override {
        calls.push_back("select " + std::to_string(index));
    }
    void contextViewDidTapOnInfoButtonAtIndex(PVDisplayTypeContextView&, int64_t index) override {
        calls.push_back("info " + std::to_string(index));
    }
};

// Heart type and colours are taken from the same context number so that they match. Value, unit
// and date are fixed, and the first test expects exactly these texts.
std::shared_ptr<PVDisplayTypeContextItem> item(int64_t context, const std::string& title) {
    auto i = std::make_shared<PVDisplayTypeContextItem>();
    i->setHeartType(context);
    i->setTitle(title);
    i->setValue("58–142");
    i->setUnit("BPM");
    i->setDateString(std::string("Today"));
    i->setSelectedMetricColors(PVUIMetricColors::metricColorsForHeartRateContext(context));
    return i;
}

// Labels of an item's view, by their text.
std::vector<std::string> textsOf(const ui::View& view) {
    // Looks at direct subviews only and keeps their order; views that are not labels, such as the
    // info button, are skipped.
    std::vector<std::string> texts;
    for (const auto& sub : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub))
            texts.push_back(label->text());
    }
    return texts;
}

class PVDisplayTypeContextViewTest : public ::testing::Test {
  protected:
    // Must stay the first member: members are built in order and destroyed in reverse, so the
    // manual clock is in place before the window and strip exist and outlives them.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<PVDisplayTypeContextView> strip = base::make<PVDisplayTypeContextView>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        strip->setFrame({0, 200, 390, PVDisplayTypeContextView::preferredHeight()});
        strip->setDelegate(recorder);
        window->addSubview(strip);
        // The context numbers differ from the positions for most items: position 1 holds context
        // 4. A strip that reported the context instead of the index would fail the tap test.
        strip->setDisplayTypeContextItems({item(0, "Heart Rate"), item(4, "Resting"),
                                           item(3, "Walking"), item(2, "Workout"),
                                           item(1, "Breathe"), item(5, "Discordance")});
        window->layoutIfNeeded();
    }
    // Finger takes a point in the window, so the view's centre is converted first. Putting the
    // finger down and lifting it at once makes a tap.
    void tapCentreOf(const ui::View& view) {
        testing_support::Finger(*window, view.convertPointToView(view.bounds().center(), nullptr))
            .lift();
    }
};

TEST_F(PVDisplayTypeContextViewTest, ItemsShowTheirTextsSideBySide) {
    auto first = strip->itemViewAtIndex(0), second = strip->itemViewAtIndex(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(textsOf(*first), (std::vector<std::string>{"Heart Rate", "58–142", "BPM", "Today"}));
    EXPECT_EQ(first->frame().width(), PVDisplayTypeContextView::ItemWidth);
    EXPECT_EQ(second->frame().minX(),
              first->frame().maxX() + PVDisplayTypeContextView::ItemSpacing);
    EXPECT_GT(strip->scrollView()->contentSize().width, 390) << "six items scroll";
    EXPECT_GT(PVDisplayTypeContextView::preferredHeight(), 60);
    // Setting items selects none of them, and the selected index is then empty rather than 0.
    EXPECT_FALSE(strip->selectedIndex());

    // Fewer items drop the extra views; a hidden info button stays hidden.
    auto lone = item(2, "Workout");
    lone->setInfoHidden(true);
    strip->setDisplayTypeContextItems({lone});
    window->layoutIfNeeded();
    EXPECT_FALSE(strip->itemViewAtIndex(1));
    EXPECT_TRUE(strip->infoButtonAtIndex(0)->isHidden());
}

TEST_F(PVDisplayTypeContextViewTest, SelectingFromCodeScrollsAndTellsNobody) {
    struct Case {
        int64_t index;
        int64_t position;
        double expectedOffset;  // -1: unchanged from 0
    };
    // Distance between the left edges of two neighbouring items, so item 3 starts three steps
    // after item 0.
    const double step = PVDisplayTypeContextView::ItemWidth + PVDisplayTypeContextView::ItemSpacing;
    const double itemCentre =
        PVDisplayTypeContextView::Margin + 3 * step + PVDisplayTypeContextView::ItemWidth / 2;
    // Centring subtracts 195, half of the strip's 390. Left scrolls by whole steps, which keeps
    // the margin visible before the item. Item 0 is expected at 0, the start of the content, not
    // at a negative offset.
    const Case cases[] = {
        {3, PVDisplayTypeContextScrollPositionNone, 0},
        {3, PVDisplayTypeContextScrollPositionCenteredHorizontally, itemCentre - 195},
        {3, PVDisplayTypeContextScrollPositionLeft, 3 * step},
        {0, PVDisplayTypeContextScrollPositionCenteredHorizontally, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from 0, so an offset left by the previous one cannot hide a scroll that
        // did not happen.
        strip->scrollView()->setContentOffset({0, 0});
        strip->selectItemAtIndex(c.index, false, c.position);
        EXPECT_EQ(strip->selectedIndex(), c.index);
        EXPECT_NEAR(strip->scrollView()->contentOffset().x, c.expectedOffset, 0.5)
            << "item " << c.index << " position " << c.position;
    }
    EXPECT_TRUE(recorder->calls.empty());
    // With six items, index 9 does not exist: the selection made by the last case is cleared, not
    // kept.
    strip->selectItemAtIndex(9, false, 0);
    EXPECT_FALSE(strip->selectedIndex()) << "no item there";
}

TEST_F(PVDisplayTypeContextViewTest, TapsSelectAndReachTheDelegate) {
    // Another item is selected first, so the colour read below is that of item 1 while unselected.
    strip->selectItemAtIndex(0, false, 0);
    auto second = strip->itemViewAtIndex(1);
    const gfx::Color before = second->backgroundColor().value_or(gfx::Color::clear());
    tapCentreOf(*second);
    EXPECT_EQ(strip->selectedIndex(), 1);
    EXPECT_NE(second->backgroundColor().value_or(gfx::Color::clear()), before)
        << "in its selected colours";
    // Tapped on item 0 while item 1 is selected, so a button that also selected its item would
    // move the selection. The selection made from code at the start is absent from the calls.
    tapCentreOf(*strip->infoButtonAtIndex(0));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"select 1", "info 0"}));
    EXPECT_EQ(strip->selectedIndex(), 1) << "the info button selects nothing";

    // A shorter list keeps a selection it still has, drops one it lost.
    strip->setDisplayTypeContextItems({item(0, "A"), item(4, "B")});
    // The selection is kept by position: index 1 now holds a different item and stays selected.
    EXPECT_EQ(strip->selectedIndex(), 1);
    strip->setDisplayTypeContextItems({item(0, "A")});
    EXPECT_FALSE(strip->selectedIndex());
}

}  // namespace
}  // namespace healthui
