// The view demo's current-value screen: the list's first row opens it, and
// it shows its three made-up cards.

#include "VLCurrentValueTVCDemoViewController.h"

#include <gtest/gtest.h>

#include "Providers/ProviderTestSupport.h"
#include "VLViewDemoTableViewController.h"
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"
#include "base/Make.h"
#include "ui/lists/TableView.h"

namespace {

// Adds nothing to the store fixture, which supplies the `profile_` that the screen factory is
// called with.
class CurrentValueDemoTest : public provider_test::StoreFixture {};

TEST_F(CurrentValueDemoTest, ShowsThreeCardsOpenedFromTheDemoList) {
    ASSERT_EQ(VLViewDemoTableViewController::demoList().size(), 16u);
    // Maps a class name to a factory that builds its screen from a profile. The counts below show
    // which names have one.
    const auto& screens = VLViewDemoTableViewController::demoScreens();
    EXPECT_EQ(screens.count("VLInteractiveChartViewController"), 1u);
    EXPECT_EQ(screens.count("VLChartExperimentsViewController"), 1u);
    EXPECT_EQ(screens.count("VLSleepChartViewController"), 1u);
    EXPECT_EQ(screens.count("VLInteractiveChartActivityController"), 1u);
    EXPECT_EQ(screens.count("VLAppSwooshTableViewCell"), 1u);
    for (const char* list : {"VLSleepListDataProvider", "VLBloodPressureListDataProvider",
                             "VLQuenvarStandHourStatisticsListDataProvider"})
        EXPECT_EQ(screens.count(list), 1u) << list;
    // Must hold before going on, because `at` below throws for a missing name.
    ASSERT_EQ(screens.count("VLCurrentValueTableViewCell"), 1u);
    EXPECT_EQ(screens.count("VLHeartRateContextView"), 0u);

    // Built through the factory, as the list would do it; the cast gives null if the name leads to
    // another screen class.
    auto screen = std::dynamic_pointer_cast<VLCurrentValueTVCDemoViewController>(
        screens.at("VLCurrentValueTableViewCell")(profile_));
    ASSERT_NE(screen, nullptr);
    // The size has to be set before the layout, since the cells take their width from it: 390 less
    // 20 on each side gives the 350 checked below.
    screen->view()->setFrame({0, 0, 390, 600});
    screen->view()->layoutIfNeeded();
    auto table = screen->tableView();
    table->layoutIfNeeded();
    // The cards differ in number format on purpose of coverage: a point groups the thousands in
    // the German card, a comma in the English one, and the third shows a word instead of a number.
    const char* values[] = {"18.625 Schritte", "10,000 steps", "Indeterminate"};
    const char* titles[] = {"Schritte", "Steps", "Ovulation Test Result"};
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<VLCurrentValueTableViewCell>(
            table->cellForRowAtIndexPath({0, row}));
        // Asserted because the cell is dereferenced right after; the row number tells which card
        // is absent.
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->currentValueLabel()->text(), values[row]);
        EXPECT_EQ(cell->titleLabel()->text(), titles[row]);
        EXPECT_EQ(cell->marginMode(), 1u);
        EXPECT_EQ(cell->frame().height(), VLCurrentValueTableViewCell::preferredHeight());
        // Margin mode 1: 20 points each side, 4 on top.
        EXPECT_EQ(cell->backgroundImageView()->frame(), gfx::Rect(20, 4, 350, 78));
    }
}

}  // namespace
