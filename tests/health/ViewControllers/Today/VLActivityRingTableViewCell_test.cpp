// The activity ring cell bound to a real dashboard chart item of the activity
// type over a real store: the cross-fade between rings and chart, the goal
// lines, the no-data text, the stand title and the card's frame, and
// pictures of the day and week scopes.

#include "ViewControllers/Today/VLActivityRingTableViewCell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "../../Charts/ChartTestSupport.h"
#include "../../Providers/ProviderTestSupport.h"
#include "Charts/VLActivitySummaryChartRenderer.h"
#include "ViewControllers/Today/VLDashboardChartItem.h"
#include "base/Bundle.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "health/PVActivitySummary.h"
#include "health/PVCharacteristicValues.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

namespace {

using provider_test::at;

// Binds the activity ring cell to a chart item and reads its views while a test clock moves the
// animations. saveWeek() must come before boundCell(), which loads the summaries and hands them to
// the cell; settle() then waits for the week chart to be drawn, and is of use only in the scope
// that shows it. Scope 2 is the week and 3 the day. ZoneFirst is the first base of the fixture
// because bases are built in order: the UTC zone is in force before the store fixture is built and
// until after it is destroyed.
struct ZoneFirst {
    testing_support::ScopedTimeZone zone{"UTC"};
};

class ActivityRingCellTest : public ZoneFirst, public provider_test::StoreFixture {
  protected:
    // Locale and resource path belong to the whole process, so the labels checked below depend on
    // them and TearDown has to put them back.
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override {
        // Work still queued runs first, while the resource path it may need is set.
        base::RunLoop::main().runUntilIdle();
        base::Bundle::setMainResourcePath({});
        base::Locale::setCurrent(base::Locale("en_US"));
    }

    // A week of summaries up to the fixture's today (20 March), the last made at 11:00.
    void saveWeek() {
        std::vector<health::PVActivitySummaryPtr> summaries;
        // The values vary by remainder so that days differ. For the 20th they are 200 + 40 × 0 =
        // 200 kcal, 10 + 4 × 2 = 18 minutes and 4 + 6 = 10 hours, the numbers the day test
        // expects; the 14th gets 360 kcal, 18 minutes and 4 hours.
        for (int day = 14; day <= 20; ++day) {
            auto s = std::make_shared<health::PVActivitySummary>();
            base::DateComponents components;
            components.setYear(2024);
            components.setMonth(3);
            components.setDay(day);
            // The day is stored as year, month and day without a time, so a summary belongs to a
            // calendar day and not to an instant.
            s->_setGregorianDateComponents(components);
            using health::PVQuantity;
            using health::PVUnit;
            s->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), 200 + 40 * (day % 5)));
            s->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 400));
            s->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), 10 + 4 * (day % 6)));
            s->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), 30));
            s->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), 4 + day % 7));
            s->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), 12));
            summaries.push_back(s);
        }
        std::promise<bool> done;
        store_->saveActivitySummaries(summaries, [&](bool ok, auto) { done.set_value(ok); });
        // Waits for the store, so the summaries are there before a cell asks for them. A failure
        // here ends this helper but not the test that called it.
        ASSERT_TRUE(done.get_future().get());
    }

    std::shared_ptr<VLDashboardChartItem> activityItem() {
        auto type = profile_->displayTypeController()->displayTypeWithIdentifier(86);
        auto category =
            profile_->displayCategoryController()->categoryWithID(type->categoryIdentifier());
        return base::make<VLDashboardChartItem>(type, false, category, profile_, store_);
    }

    // A cell at scope, bound, laid out and with the provider's summaries loaded.
    std::shared_ptr<VLActivityRingTableViewCell> boundCell(
        const std::shared_ptr<VLDashboardChartItem>& item,
        int64_t scope,
        double width = 390) {
        // Scope and frame are set before the sources, so the first binding already works with the
        // final scope and width.
        auto cell = base::make<VLActivityRingTableViewCell>(ui::TableViewCellStyle::Default,
                                                            "ActivityRing", profile_);
        cell->setFrame({0, 0, width, VLActivityRingTableViewCell::preferredCellHeight()});
        cell->setTimeScope(scope);
        // One item fills all three roles: primary value, secondary value and chart.
        cell->setPrimaryValueSource(item, item, item);
        // Asked for its effect, which is to start the load; the points returned are dropped. It
        // has to precede the wait, since a provider that has not begun could already report that
        // it is not loading.
        item->activitySummaryProvider()->activitySummaryChartPointsForTimeScope(0);
        EXPECT_TRUE(runUntil(
            [&] { return !item->activitySummaryProvider()->activitySummariesAreLoading(); }));
        // Passes the news on by hand, so the cell refreshes from the loaded summaries at a known
        // moment before it is laid out.
        item->activitySummaryDataProviderDidUpdateActivitySummaries(
            *item->activitySummaryProvider());
        cell->layoutIfNeeded();
        return cell;
    }

    // Until the renderer drew and the chart shows it.
    void settle(VLActivityRingTableViewCell& cell, VLDashboardChartItem& item) {
        // Layout is repeated on every turn because drawing depends on the chart's laid-out size.
        // Both conditions are needed: an image can exist before the data group counts as loaded.
        EXPECT_TRUE(runUntil([&] {
            cell.layoutIfNeeded();
            return item.activitySummaryRenderer()->cachedImage() != nullptr &&
                   item.activitySummaryRenderer()->dataGroupLoaded();
        }));
        // The image may arrive with work still queued behind it; that runs first and the last
        // layout then takes it in.
        base::RunLoop::main().runUntilIdle();
        cell.layoutIfNeeded();
    }
};

TEST_F(ActivityRingCellTest, DayAndWeekCrossFadeBetweenRingsAndChart) {
    saveWeek();
    auto item = activityItem();
    auto cell = boundCell(item, 2);
    settle(*cell, *item);
    EXPECT_EQ(cell->activityRingView(), nullptr);  // made on first use
    EXPECT_EQ(cell->chartView()->alpha(), 1);

    // Week to day: the chart goes at once, the rings come in over 0.5 s.
    cell->setTimeScope(3);
    // Going to the day is what first creates the ring view, so it must be checked before the lines
    // below use it.
    ASSERT_NE(cell->activityRingView(), nullptr);
    EXPECT_EQ(cell->chartView()->presentationAlpha(), 0);
    // Half of the 0.5 s fade. The wide bounds of 0.05 and 0.95 only ask that it is under way,
    // whatever its timing curve.
    clock_.clock().advance(0.25);
    EXPECT_GT(cell->activityRingView()->presentationAlpha(), 0.05);
    EXPECT_LT(cell->activityRingView()->presentationAlpha(), 0.95);
    // 0.25 + 0.3 = 0.55 s, just past the end of the fade; the run loop then lets its completion
    // run.
    clock_.clock().advance(0.3);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cell->activityRingView()->presentationAlpha(), 1);
    EXPECT_FALSE(cell->rowSeparator(1)->isHidden());
    cell->layoutIfNeeded();
    // The rings are centred between x = 122 (12 + 110) and the card's right edge at 374: (374 +
    // 122 - 132) / 2 = 182. Multiplying by 3, rounding and dividing by 3 snaps to thirds of a
    // point, which leaves 182 as it is.
    EXPECT_EQ(cell->activityRingView()->frame(),
              (gfx::Rect{std::round(3 * (374 + 12 + 110 - 132) / 2.0) / 3, 77, 132, 132}));
    // The rings show today's summary: 200 + 40 × 0 of 400 kcal.
    ASSERT_NE(cell->activityRingView()->activitySummary(), nullptr);
    // Ring 0 is active energy: 200 burned of a goal of 400 gives 0.5.
    EXPECT_NEAR(cell->activityRingView()->ringGroup()->percentage(0), 0.5, 1e-9);
    EXPECT_EQ(cell->rowGoalLabel(0)->text(), "200/400 kcal");
    EXPECT_EQ(cell->rowGoalLabel(1)->text(), "18/30 min");
    EXPECT_EQ(cell->rowGoalLabel(2)->text(), "10/12 hr");
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(cell->goalLine(row)->isHidden()) << row;

    // Day to week: the rings go at once, the chart fades in, and its first
    // reload keeps its canvas (no cross-fade).
    const auto canvas = cell->chartView()->chartCanvas();
    cell->setTimeScope(2);
    EXPECT_EQ(cell->activityRingView()->presentationAlpha(), 0);
    clock_.clock().advance(0.25);
    EXPECT_LT(cell->chartView()->presentationAlpha(), 0.95);
    clock_.clock().advance(0.3);
    // Waits for the reload that the scope change causes, so the canvas comparison below is made
    // after it and not before.
    settle(*cell, *item);
    EXPECT_EQ(cell->chartView()->presentationAlpha(), 1);
    EXPECT_EQ(cell->chartView()->chartCanvas(), canvas);
    EXPECT_TRUE(cell->rowSeparator(1)->isHidden());
}

TEST_F(ActivityRingCellTest, GoalLinesOnlyOutsideTheDayWithDataAndALoadedRenderer) {
    saveWeek();
    auto item = activityItem();
    auto cell = boundCell(item, 2);
    settle(*cell, *item);
    cell->layoutIfNeeded();
    const double g = cell->segmentHeight();
    // The checks below place each band 33 points down, so a segment must be taller than that for
    // them to mean anything.
    ASSERT_GT(g, 33);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto& line = *cell->goalLine(row);
        const auto& label = *cell->goalLineLabel(row);
        ASSERT_FALSE(line.isHidden());
        EXPECT_FALSE(label.isHidden());
        // Inside its band, and the label never below the chart's last band.
        EXPECT_GE(line.frame().minY(), row * g + 33 - 9);
        EXPECT_LE(line.frame().minY(), (row + 1) * g + 33);
        EXPECT_LE(label.frame().maxY(), 3 * g + 33 + 1e-9);
        // The label ends at the chart's divider, measured from the canvas's right edge; the
        // tolerance absorbs floating-point error.
        EXPECT_NEAR(
            label.frame().maxX(),
            cell->chartView()->chartCanvas()->frame().width() - cell->chartView()->dividerInset(),
            1e-6);
    }
    // The labels show the goals set in saveWeek(), without units.
    EXPECT_EQ(cell->goalLineLabel(0)->text(), "400");
    EXPECT_EQ(cell->goalLineLabel(1)->text(), "30");
    EXPECT_EQ(cell->goalLineLabel(2)->text(), "12");

    // The no-data text hides them.
    cell->activitySummaryChartDidToggleNoDataVisibility(*cell->chartView(), true);
    EXPECT_TRUE(cell->goalLine(0)->isHidden());
    cell->activitySummaryChartDidToggleNoDataVisibility(*cell->chartView(), false);
    EXPECT_FALSE(cell->goalLine(0)->isHidden());
}

TEST_F(ActivityRingCellTest, WithoutSummariesNoGoalLinesAndNoDataDate) {
    auto item = activityItem();
    auto cell = boundCell(item, 2);
    // The run loop is only drained here. settle() would wait for a drawn image with a loaded data
    // group, which a store without summaries need not give.
    base::RunLoop::main().runUntilIdle();
    cell->layoutIfNeeded();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(cell->goalLine(row)->isHidden()) << row;
    EXPECT_EQ(cell->dateLabel()->text(), "No Data");
    // Dashes stand in for both value and goal, while the unit stays.
    EXPECT_EQ(cell->rowGoalLabel(0)->text(), "--/-- kcal");
}

TEST_F(ActivityRingCellTest, ATooWideNoDataTextShrinksUntilItClearsTheExerciseTitle) {
    auto item = activityItem();
    // At 170 points wide the text cannot keep its full size beside the row titles; the default of
    // 390 is used for the comparison below.
    auto cell = boundCell(item, 2, 170);
    cell->activitySummaryChartDidToggleNoDataVisibility(*cell->chartView(), true);
    cell->layoutIfNeeded();
    const auto& label = *cell->noDataLabel();
    EXPECT_FALSE(label.isHidden());
    EXPECT_LT(label.font().pointSize(), 27);
    // The size goes down from 27 in half-point steps: 24.5 would pass with a difference of 2.5,
    // and 24.3 would not. Multiples of 0.5 are exact in binary, so comparing with 0 is sound.
    EXPECT_EQ(std::fmod(27 - label.font().pointSize(), 0.5), 0);
    gfx::Rect inCard = label.frame();
    // The label's frame is relative to the chart view and the row title's to the card, so the
    // chart's origin is added before the two are compared.
    inCard = {inCard.minX() + cell->chartView()->frame().minX(),
              inCard.minY() + cell->chartView()->frame().minY(), inCard.width(), inCard.height()};
    EXPECT_FALSE(inCard.intersects(cell->rowTitleLabel(1)->frame()));

    // Wide enough, it keeps its size.
    auto wide = boundCell(item, 2);
    wide->activitySummaryChartDidToggleNoDataVisibility(*wide->chartView(), true);
    EXPECT_EQ(wide->noDataLabel()->font().pointSize(), 27);
}

TEST_F(ActivityRingCellTest, StandTitleFollowsWheelchairUseAndTheCardTakesTheMargins) {
    auto item = activityItem();
    auto cell = boundCell(item, 3);
    EXPECT_EQ(cell->rowTitleLabel(2)->text(), "Stand");
    // The setter's result is false when it succeeds, so a true value here would be an error.
    EXPECT_FALSE(store_->_setWheelchairUse(health::PVWheelchairUseYes));
    // The change reaches the cell through the run loop, not within the setter, so the title is
    // read only after the cell has noticed it.
    ASSERT_TRUE(runUntil([&] { return cell->isWheelchairUser(); }));
    EXPECT_EQ(cell->rowTitleLabel(2)->text(), "Roll");

    // The card starts 4 points down and is 257 tall, which takes it to the cell's bottom at 261.
    EXPECT_EQ(cell->sizeThatFits({320, 0}).height, 261);
    struct Case {
        uint64_t mode;
        gfx::Rect card;
    } cases[] = {{0, {8, 4, 374, 257}}, {1, {20, 4, 350, 257}}, {2, {4, 4, 382, 257}}};
    // The cell is 390 wide, and the modes leave 8, 20 and 4 points on either side: 390 - 16 = 374,
    // 390 - 40 = 350 and 390 - 8 = 382. Top and height do not change.
    for (const auto& c : cases) {
        cell->setMarginMode(c.mode);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->backgroundImageView()->frame(), c.card) << c.mode;
    }
}

// The day and the week, for a person to look at.
TEST_F(ActivityRingCellTest, PicturesOfTheDayAndTheWeek) {
    saveWeek();
    const std::filesystem::path folder =
        testing_support::binaryDir() / "test-output" / "VLActivityRingTableViewCell";
    std::filesystem::create_directories(folder);
    for (bool dark : {false, true}) {
        for (int64_t scope : {3, 2}) {
            auto card = chart_test::pictureCard(
                {390, 261},
                gfx::Color::dynamic(gfx::Color(0.95, 0.95, 0.97, 1), gfx::Color::black()), dark);
            // A new item and cell for each picture, so no fade or cached image carries over from
            // the one before.
            auto item = activityItem();
            auto cell = boundCell(item, scope);
            card->addSubview(cell);
            // Only the week shows the chart; a day picture has no chart image to wait for.
            if (scope == 2)
                settle(*cell, *item);
            // One second is longer than the 0.5 s fade, so the picture shows the final state.
            clock_.clock().advance(1);
            base::RunLoop::main().runUntilIdle();
            cell->layoutIfNeeded();
            chart_test::writePicture(*card, folder, scope == 3 ? "day" : "week", "en_US", dark);
        }
    }
}

}  // namespace
