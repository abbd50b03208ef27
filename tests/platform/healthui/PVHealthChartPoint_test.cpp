/*
 * Checks that a chart point picks its y values from a statistics bucket by option bits and
 * converts them to the display unit, while its x values are the bucket's start and end dates.
 */
#include <gtest/gtest.h>

#include "health/PVTypeIdentifiers.h"
#include "healthui/PVHealthChartPoint.h"

namespace healthui {
namespace {

using health::PVQuantity;
using health::PVUnit;

TEST(PVHealthChartPoint, OptionsChooseTheYValuesInTheDisplayUnit) {
    PVUnit gram = PVUnit::gramUnit();
    PVUnit kilogram = PVUnit::gramUnit(health::PVMetricPrefix::Kilo);
    PVQuantityTypeDataSourceValue value;
    value.quantityType =
        health::PVQuantityType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierBodyMass);
    value.startDate = base::Date(1000);
    value.endDate = base::Date(4600);
    value.minQuantity = PVQuantity(kilogram, 70);
    value.maxQuantity = PVQuantity(kilogram, 72);
    value.averageQuantity = PVQuantity(kilogram, 71);
    value.sumQuantity = PVQuantity(kilogram, 213);

    // Options are bits: 2 takes the average, 4 the minimum, 16 the sum, and 12 is 4 + 8, minimum
    // and maximum together, hence two values. With one value, min and max coincide; 71 kg shown in
    // grams is 71000.
    struct Row {
        uint32_t options;
        double min;
        double max;
        size_t count;
    } rows[] = {
        {2, 71000, 71000, 1}, {4, 70000, 70000, 1}, {16, 213000, 213000, 1}, {12, 70000, 72000, 2}};
    for (const auto& row : rows) {
        PVHealthChartPoint point(value, row.options, gram, nullptr);
        EXPECT_EQ(point.minYValue(), row.min) << row.options;
        EXPECT_EQ(point.maxYValue(), row.max) << row.options;
        EXPECT_EQ(point.allYValues().size(), row.count) << row.options;
        EXPECT_EQ(point.minXValueAsGenericType(), 1000);
        EXPECT_EQ(point.maxXValueAsGenericType(), 4600);
    }

    // A bucket without the quantity asked for, or in another dimension, has no y.
    value.sumQuantity.reset();
    // Absence is an empty optional, not zero, which could be mistaken for a reading.
    EXPECT_FALSE(PVHealthChartPoint(value, 16, gram, nullptr).yValueForKey("any"));
    EXPECT_FALSE(PVHealthChartPoint(value, 2, PVUnit::meterUnit(), nullptr).minYValue());
    EXPECT_TRUE(PVHealthChartPoint(value, 2, PVUnit::meterUnit(), nullptr).allYValues().empty());
}

}  // namespace
}  // namespace healthui
