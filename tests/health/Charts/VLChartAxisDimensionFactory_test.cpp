/*
 * Checks the axis dimensions the factory returns for purposes 0 and 1, first as bare step tables
 * and then as a source of label text. The table test passes null for the display type and the unit
 * controller, so step lookups must work without either. The label test supplies both and holds the
 * dimension's text against the display type function, so the two must agree.
 */
#include "Charts/VLChartAxisDimensionFactory.h"

#include <gtest/gtest.h>

#include "Models/Categories/VLDisplayTypeChartProviders.h"
#include "base/Make.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

TEST(VLChartAxisDimensionFactory, StepTablesAnswerTheFirstStepAboveAndTheTicksAtOrAbove) {
    struct Row {
        int64_t purpose;
        double x;
        double step;   // niceStepSizeLargerThan
        double ticks;  // ticksPerStepSize
    };
    // The two lookups differ on an exact hit: for purpose 0, 300 steps up to 900 but takes the 5
    // ticks of 300 itself, while 301 takes the 3 ticks of 900. Past the end of the table the last
    // step is the answer, so 20000 gives 14400.
    const Row rows[] = {
        {0, 300, 900, 5},     {0, 30, 60, 4},         {0, 301, 900, 3},
        {0, 20000, 14400, 4}, {0, 14400, 14400, 4},   {1, 0.25, 1.0 / 3, 4},
        {1, 1.0 / 3, 0.5, 4}, {1, 0.01, 1.0 / 12, 4}, {1, 9, 5, 5},
    };
    for (const auto& row : rows) {
        auto dimension =
            VLChartAxisDimensionFactory::dimensionWithPurpose(row.purpose, nullptr, nullptr);
        ASSERT_TRUE(dimension);
        EXPECT_EQ(dimension->niceStepSizeLargerThan(row.x), row.step)
            << row.purpose << " " << row.x;
        EXPECT_EQ(dimension->ticksPerStepSize(row.x), row.ticks) << row.purpose << " " << row.x;
    }
    EXPECT_EQ(
        VLChartAxisDimensionFactory::dimensionWithPurpose(0, nullptr, nullptr)->stepSizeTableSize(),
        7);
    EXPECT_EQ(
        VLChartAxisDimensionFactory::dimensionWithPurpose(1, nullptr, nullptr)->stepSizeTableSize(),
        6);
    // A purpose without a table gives null, so callers have to test the result.
    for (int64_t purpose : {2, -1})
        EXPECT_FALSE(VLChartAxisDimensionFactory::dimensionWithPurpose(purpose, nullptr, nullptr));
}

TEST(VLChartAxisDimensionFactory, LabelsAreTheDisplayTypesAxisTexts) {
    auto types = healthui::PVDisplayTypeController::sharedInstance();
    auto sleep = types->displayTypeWithIdentifier(63);
    ASSERT_TRUE(sleep);
    auto units = base::make<healthui::PVUnitPreferenceController>(nullptr, types);
    auto dimension = VLChartAxisDimensionFactory::dimensionWithPurpose(0, sleep, units);
    const std::string text = dimension->stringForLocation(5400);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text, vl_interactiveChartAxisStringFromValue(*sleep, 5400, nullptr, *units));
    // Choosing a label step must leave the table lookup alone: 300 still answers 900, as in the
    // first test.
    dimension->setStepSizeForLabels(900);
    EXPECT_EQ(dimension->niceStepSizeLargerThan(300), 900);
}

}  // namespace
