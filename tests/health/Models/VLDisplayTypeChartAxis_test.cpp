/*
 * Checks which axis label dimension a display type gets: whole numbers, a table of step sizes, or
 * none. The purpose function names the table, if there is one, and the dimension function builds
 * the matching object, so the tests ask both and expect them to agree. The unit preferences matter
 * too, since height changes its answer with the chosen unit.
 */
#include "Models/Categories/VLDisplayTypeChartAxis.h"

#include <gtest/gtest.h>

#include "Charts/VLChartAxisDimensionUsingTable.h"
#include "healthui/PVAxisLabelDimensionInteger.h"
#include "healthui/PVDisplayTypeController.h"

using namespace healthui;

namespace {

// The catalogue's type, or one of that number made from a dictionary (the
// catalogue leaves some numbers free).
PVDisplayTypePtr type(int64_t id) {
    if (auto t = PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id))
        return t;
    // The made type carries the requested number, so a choice that goes by identifier works as it
    // would for a catalogue entry.
    return PVDisplayType::fromDictionary({id, 63, 0, "fixture", std::nullopt, nullptr});
}

TEST(ChartAxisDimension, ByDisplayType) {
    auto shared = std::make_shared<PVUnitPreferenceController>(nullptr);
    PVUnitPreferenceController& units = *shared;
    for (int64_t id : {52, 56, 59, 79, 81, 84, 89}) {
        SCOPED_TRACE(id);
        auto dimension = vl_dimensionForChartAxisWithUnitController(type(id), shared);
        EXPECT_TRUE(dynamic_cast<PVAxisLabelDimensionInteger*>(dimension.get()));
        EXPECT_FALSE(vl_chartAxisDimensionTablePurpose(*type(id), units));
    }
    for (int64_t id : {58, 72, 75, 90}) {
        SCOPED_TRACE(id);
        // Purpose 0 is a real table, not a missing one: an empty optional would not compare equal
        // to 0.
        EXPECT_EQ(vl_chartAxisDimensionTablePurpose(*type(id), units), 0);
        auto table = vl_dimensionForChartAxisWithUnitController(type(id), shared);
        ASSERT_TRUE(dynamic_cast<VLChartAxisDimensionUsingTable*>(table.get()));
        EXPECT_EQ(static_cast<VLChartAxisDimensionUsingTable&>(*table).stepSizeTableSize(), 7);
    }
    for (int64_t id : {6, 7, 13})
        EXPECT_FALSE(vl_dimensionForChartAxisWithUnitController(type(id), shared)) << id;
}

TEST(ChartAxisDimension, HeightHasATableOnlyInFeet) {
    PVUnitPreferenceController units(nullptr);
    units.setUnit(health::PVUnit::meterUnit(health::PVMetricPrefix::Centi), *type(3));
    EXPECT_FALSE(vl_chartAxisDimensionTablePurpose(*type(3), units));
    // The controller lives on the stack, so the shared pointer gets a deleter that does nothing.
    // The default one would delete a local object.
    EXPECT_FALSE(vl_dimensionForChartAxisWithUnitController(
        type(3), std::shared_ptr<PVUnitPreferenceController>(&units, [](auto*) {})));
    // The same controller is switched to feet, so the change of unit alone brings the table.
    units.setUnit(health::PVUnit::footUnit(), *type(3));
    EXPECT_EQ(vl_chartAxisDimensionTablePurpose(*type(3), units), 1);
    auto feet = vl_dimensionForChartAxisWithUnitController(
        type(3), std::shared_ptr<PVUnitPreferenceController>(&units, [](auto*) {}));
    ASSERT_TRUE(dynamic_cast<VLChartAxisDimensionUsingTable*>(feet.get()));
    EXPECT_EQ(static_cast<VLChartAxisDimensionUsingTable&>(*feet).stepSizeTableSize(), 6);
}

TEST(ChartAxisDimension, IntegerStepsAreWholeNumbers) {
    PVAxisLabelDimensionInteger dimension;
    struct Row {
        double step;
        double nice;
    };
    // The result is strictly larger than the step, so 1 gives 2. It is never a fraction, so 0.2
    // gives 1.
    for (const Row& row : {Row{0.2, 1}, Row{1, 2}, Row{3, 5}, Row{7, 10}, Row{40, 50}})
        EXPECT_EQ(dimension.niceStepSizeLargerThan(row.step), row.nice) << row.step;
    EXPECT_EQ(dimension.stringForLocation(12.0), "12");
    // Rounding -0.2 gives zero, which must print without a minus sign.
    EXPECT_EQ(dimension.stringForLocation(-0.2), "0");
}

}  // namespace
