/*
 * Rates quantities against per-type ranges and checks the three answers: 0 for valid, 1 for
 * unusual, 2 for impossible. Values reach the validator in various units, so the ranges must hold
 * across units, and a unit of the wrong dimension counts as impossible rather than raising an
 * error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "health/PVObjectType.h"
#include "healthui/PVManualEntryValidationController.h"

namespace healthui {
namespace {

using health::PVQuantity;
using health::PVUnit;

TEST(PVManualEntryValidationController, RatesValuesAsValidUnusualOrImpossible) {
    PVManualEntryValidationController validator;
    struct Row {
        const char* type;
        const char* unit;
        double value;
        int64_t expected;
    };
    // The same mass gives the same answer in either unit: 154 lb is about 69.9 kg. For body mass
    // 700 kg is merely unusual and 5000 kg impossible, and zero is impossible too. NaN compares
    // false with both ends of a range, so a plain test for lying outside it would let NaN through.
    const Row rows[] = {
        {"PVQuantityTypeIdentifierBodyMass", "kg", 70, 0},
        {"PVQuantityTypeIdentifierBodyMass", "lb", 154, 0},
        {"PVQuantityTypeIdentifierBodyMass", "kg", 700, 1},
        {"PVQuantityTypeIdentifierBodyMass", "kg", 0, 2},
        {"PVQuantityTypeIdentifierBodyMass", "kg", -3, 2},
        {"PVQuantityTypeIdentifierBodyMass", "kg", 5000, 2},
        {"PVQuantityTypeIdentifierBodyMass", "m", 70, 2},  // not a mass
        {"PVQuantityTypeIdentifierHeight", "cm", 180, 0},
        {"PVQuantityTypeIdentifierHeight", "ft", 9.5, 1},
        {"PVQuantityTypeIdentifierHeartRate", "count/min", 72, 0},
        {"PVQuantityTypeIdentifierHeartRate", "count/min", 300, 1},
        {"PVQuantityTypeIdentifierBodyFatPercentage", "%", 120, 2},
        {"PVQuantityTypeIdentifierBodyTemperature", "degF", 98.6, 0},
        {"PVQuantityTypeIdentifierBodyTemperature", "degC", 50, 1},
        {"PVQuantityTypeIdentifierBloodGlucose", "mmol<180.15588>/L", 5.5, 0},
        {"PVQuantityTypeIdentifierDietaryProtein", "g", 80, 0},
        {"PVQuantityTypeIdentifierDietaryProtein", "g", -1, 2},
        {"PVQuantityTypeIdentifierStepCount", "count", NAN, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + std::to_string(row.value) + " " + row.unit);
        auto type = health::PVObjectType::typeForIdentifier(row.type);
        ASSERT_NE(type, nullptr);
        // An unsupported type is rated 0, so without this check a missing range would pass the
        // valid rows unnoticed.
        EXPECT_EQ(validator.supportedQuantityTypes().count(row.type), 1u);
        EXPECT_EQ(
            validator.validateQuantity(
                PVQuantity::quantityWithUnit(PVUnit::unitFromString(row.unit), row.value), *type),
            row.expected);
    }
}

TEST(PVManualEntryValidationController, UnsupportedTypesAreValidAndWorkoutsHaveRanges) {
    PVManualEntryValidationController validator;
    auto sleep = health::PVObjectType::typeForIdentifier("PVCategoryTypeIdentifierSleepAnalysis");
    EXPECT_EQ(validator.supportedQuantityTypes().count(sleep->identifier()), 0u);
    // Minus five would be impossible under a range starting at zero; 0 here means no range was
    // applied.
    EXPECT_EQ(
        validator.validateQuantity(PVQuantity::quantityWithUnit(PVUnit::countUnit(), -5), *sleep),
        0);
    // 26.2 miles is about 42.2 km and valid; 900 km is unusual and a negative distance impossible.
    EXPECT_EQ(
        validator.validateWorkoutDistance(PVQuantity::quantityWithUnit(PVUnit::mileUnit(), 26.2)),
        0);
    EXPECT_EQ(validator.validateWorkoutDistance(PVQuantity::quantityWithUnit(
                  PVUnit::meterUnit(health::PVMetricPrefix::Kilo), 900)),
              1);
    EXPECT_EQ(
        validator.validateWorkoutDistance(PVQuantity::quantityWithUnit(PVUnit::meterUnit(), -1)),
        2);
    EXPECT_EQ(validator.validateWorkoutEnergyBurned(
                  PVQuantity::quantityWithUnit(PVUnit::kilocalorieUnit(), 600)),
              0);
    EXPECT_EQ(validator.validateWorkoutEnergyBurned(
                  PVQuantity::quantityWithUnit(PVUnit::kilocalorieUnit(), 25000)),
              1);
    // A length can't be converted to energy, so it gets 2, as a body mass in metres does above.
    EXPECT_EQ(validator.validateWorkoutEnergyBurned(
                  PVQuantity::quantityWithUnit(PVUnit::meterUnit(), 100)),
              2);
}

}  // namespace
}  // namespace healthui
