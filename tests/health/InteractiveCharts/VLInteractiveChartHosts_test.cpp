// The screens and cells that host an interactive chart: the fixed chart
// table with the session's metadata, and the chart's table cell.

#include <gtest/gtest.h>

#include "../Providers/ProviderTestSupport.h"
#include "InteractiveCharts/VLFixedChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartTableViewCell.h"
#include "base/Make.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/lists/TableView.h"

using provider_test::at;

namespace {

// Checks two hosts of an interactive chart: a screen that shows a fixed chart above a sample's
// metadata rows, and a table cell that holds a chart view. The screen test builds a chart over the
// sample's own time span, lays the screen out, and then asks it the questions a table would ask.
// The cell test sets the cell's modes and swaps its hosted view. Neither test saves anything to
// the store.
class ChartHostsTest : public provider_test::StoreFixture {};

TEST_F(ChartHostsTest, FixedChartShowsTheChartAndTheSessionRowsWithoutSelection) {
    auto heartRate = profile_->displayTypeController()->displayTypeWithIdentifier(6);
    // The helper's result is cast to a sample because the chart's range and the screen need its
    // start and end dates.
    auto sample = std::dynamic_pointer_cast<health::PVSample>(
        quantity("PVQuantityTypeIdentifierHeartRate", 120, "count/min", "2024-03-20T08:00:00Z",
                 "2024-03-20T08:45:00Z"));
    ASSERT_NE(sample, nullptr);
    auto chart = base::make<VLInteractiveChartViewController>(
        std::vector<healthui::PVDisplayTypePtr>{heartRate}, profile_, std::nullopt, 0,
        healthui::PVDateRange{sample->startDate(), sample->endDate()});
    auto screen = base::make<VLFixedChartViewController>(chart, sample, profile_, "Session");
    // Laid out before the row's rectangle is read below, since the table needs a width and height
    // to place its rows.
    screen->view()->setFrame({0, 0, 375, 700});
    screen->view()->layoutIfNeeded();
    auto& table = *screen->tableView();
    // Section 0 holds the chart alone and section 1 the metadata rows.
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 1);
    // Source, start and end: the sample names no device and has no metadata.
    EXPECT_EQ(screen->numberOfRowsInSection(table, 1), 3);
    EXPECT_EQ(screen->metadataSection().rowAtIndex(0).first, "Source");
    EXPECT_EQ(screen->metadataSection().rowAtIndex(2).first, "End");
    const ui::IndexPath first{0, 0};
    EXPECT_FALSE(screen->shouldHighlightRowAtIndexPath(table, first));
    // An empty result refuses the selection, so a tap on the chart's row selects nothing.
    EXPECT_EQ(screen->willSelectRowAtIndexPath(table, first), std::nullopt);
    auto cell = std::dynamic_pointer_cast<healthui::PVViewTableViewCell>(
        screen->cellForRowAtIndexPath(table, first));
    ASSERT_NE(cell, nullptr);
    // The cell must host the chart's own view, not a copy or a wrapper.
    EXPECT_EQ(cell->hostedView(), chart->view());
    EXPECT_EQ(table.rectForRowAtIndexPath(first).height(), chart->minimumHeightForChart())
        << "the chart's row is as tall as the chart";
    EXPECT_EQ(screen->title(), "Session");
    // The screen answers as its own responder. The cast picks the responder base, whose address
    // can differ from that of the whole object.
    EXPECT_EQ(screen->applyTransitionActivity(base::Value()).get(),
              static_cast<VLUserActivityResponder*>(screen.get()));
}

TEST_F(ChartHostsTest, ChartCellStoresItsModesAndIgnoresValueSources) {
    auto cell = base::make<VLInteractiveChartTableViewCell>(
        VLInteractiveChartTableViewCell::defaultReuseIdentifier());
    EXPECT_EQ(VLInteractiveChartTableViewCell::defaultReuseIdentifier(),
              "VLInteractiveChartTableViewCell");
    auto hosted = base::make<ui::View>();
    cell->setHostedView(hosted);
    cell->setTimeScope(3);
    // Null sources are passed in between the other setters to show that the call is harmless to
    // the cell's state.
    cell->setPrimaryValueSource(nullptr, nullptr, nullptr);
    cell->setMarginMode(2);
    cell->setDisplayMode(1);
    EXPECT_EQ(cell->marginMode(), 2u);
    EXPECT_EQ(cell->displayMode(), 1u);
    EXPECT_EQ(cell->hostedView(), hosted);
    EXPECT_EQ(hosted->superview(), cell->contentView());
    auto other = base::make<ui::View>();
    // A new hosted view must push the old one out of the cell, or both would lie on top of each
    // other.
    cell->setHostedView(other);
    EXPECT_EQ(hosted->superview(), nullptr);
}

}  // namespace
