/*
 * Rates a hand-entered quantity as valid, unusual or impossible by comparing it with a table of
 * bounds. The table is built once, on first use: fixed rows come first, then the dietary types
 * without a row get a shared default in grams. The public methods choose a row, or bring their own
 * bounds for workouts, and pass it to one check that converts the quantity to the row's unit
 * before comparing. The possible bounds are tested before the usual ones, so an impossible value
 * is never reported as merely unusual.
 */
#include "healthui/PVManualEntryValidationController.h"

#include <cmath>
#include <map>

namespace healthui {

namespace {

// Bounds in one unit. Values outside [possibleMin, possibleMax] are invalid
// (a minimum that must be exceeded is marked exclusive); values outside
// [usualMin, usualMax] are out of range.
struct Range {
    // Unit string that the bounds below are given in; check() turns it into a PVUnit and converts
    // the entered value to it.
    const char* unit;
    double possibleMin;
    // When true, possibleMin itself is rejected: a height of 0 m is invalid, while a step count of
    // 0 is valid.
    bool minExclusive;
    double possibleMax;
    // The usual bounds are inclusive and lie inside the possible ones: a heart rate of 20 or 250
    // count/min is still valid, 19 or 251 is out of range.
    double usualMin;
    double usualMax;
};

const std::map<std::string, Range>& ranges() {
    // The static local is initialized once, even with several threads calling, and is only read
    // afterwards, so references to it and iterators into it stay good.
    static const std::map<std::string, Range> table = [] {
        std::map<std::string, Range> t = {
            {"PVQuantityTypeIdentifierBodyMassIndex", {"count", 0, true, 200, 10, 80}},
            {"PVQuantityTypeIdentifierBodyFatPercentage", {"%", 0, false, 100, 2, 70}},
            {"PVQuantityTypeIdentifierHeight", {"m", 0, true, 3.5, 0.3, 2.75}},
            {"PVQuantityTypeIdentifierBodyMass", {"kg", 0, true, 1000, 2, 600}},
            {"PVQuantityTypeIdentifierLeanBodyMass", {"kg", 0, true, 1000, 2, 300}},
            {"PVQuantityTypeIdentifierHeartRate", {"count/min", 0, true, 500, 20, 250}},
            {"PVQuantityTypeIdentifierStepCount", {"count", 0, false, 1e6, 0, 100000}},
            {"PVQuantityTypeIdentifierDistanceWalkingRunning", {"m", 0, false, 1e7, 0, 200000}},
            {"PVQuantityTypeIdentifierDistanceCycling", {"m", 0, false, 1e7, 0, 500000}},
            {"PVQuantityTypeIdentifierDistanceSwimming", {"m", 0, false, 1e6, 0, 50000}},
            {"PVQuantityTypeIdentifierBasalEnergyBurned", {"kcal", 0, false, 1e5, 0, 10000}},
            {"PVQuantityTypeIdentifierActiveEnergyBurned", {"kcal", 0, false, 1e5, 0, 15000}},
            {"PVQuantityTypeIdentifierFlightsClimbed", {"count", 0, false, 10000, 0, 1000}},
            {"PVQuantityTypeIdentifierOxygenSaturation", {"%", 0, true, 100, 50, 100}},
            {"PVQuantityTypeIdentifierBloodGlucose", {"mg/dL", 0, true, 2000, 20, 600}},
            {"PVQuantityTypeIdentifierBloodPressureSystolic", {"mmHg", 0, true, 400, 50, 250}},
            {"PVQuantityTypeIdentifierBloodPressureDiastolic", {"mmHg", 0, true, 400, 30, 150}},
            {"PVQuantityTypeIdentifierBloodAlcoholContent", {"%", 0, false, 100, 0, 0.5}},
            {"PVQuantityTypeIdentifierPeripheralPerfusionIndex", {"%", 0, false, 100, 0.02, 20}},
            {"PVQuantityTypeIdentifierRespiratoryRate", {"count/min", 0, true, 200, 4, 60}},
            {"PVQuantityTypeIdentifierBodyTemperature", {"degC", 0, true, 60, 30, 44}},
            {"PVQuantityTypeIdentifierBasalBodyTemperature", {"degC", 0, true, 60, 34, 40}},
            {"PVQuantityTypeIdentifierElectrodermalActivity", {"mcS", 0, false, 1000, 0, 100}},
            {"PVQuantityTypeIdentifierInhalerUsage", {"count", 0, false, 1000, 0, 50}},
            {"PVQuantityTypeIdentifierNumberOfTimesFallen", {"count", 0, false, 1000, 0, 50}},
            {"PVQuantityTypeIdentifierForcedVitalCapacity", {"L", 0, true, 20, 0.5, 8}},
            {"PVQuantityTypeIdentifierForcedExpiratoryVolume1", {"L", 0, true, 20, 0.3, 7}},
            {"PVQuantityTypeIdentifierPeakExpiratoryFlowRate", {"L/min", 0, true, 2000, 50, 1000}},
            {"PVQuantityTypeIdentifierUVExposure", {"count", 0, false, 100, 0, 20}},
            {"PVQuantityTypeIdentifierInsulinDelivery", {"IU", 0, true, 1000, 0, 300}},
            {"PVQuantityTypeIdentifierDietaryEnergyConsumed", {"kcal", 0, false, 1e5, 0, 20000}},
            {"PVQuantityTypeIdentifierDietaryWater", {"mL", 0, false, 1e5, 0, 10000}},
        };
        // Nutrients: no negative amounts, unusual past a lot of food.
        for (const auto& type : health::PVObjectType::allTypes()) {
            const auto& id = type->identifier();
            // The prefix has to stand at position 0 to count as a match. Dietary energy and water
            // already have rows, in kcal and mL, and are passed over so that they keep those
            // units.
            if (id.find("PVQuantityTypeIdentifierDietary") != 0 || t.count(id))
                continue;
            // With this default 0 g is valid, 2500 g is out of range and 10001 g is invalid.
            t.emplace(id, Range{"g", 0, false, 10000, 0, 2000});
        }
        return t;
    }();
    return table;
}

// Traced for body mass, in kg with an exclusive minimum of 0: 0 is invalid, 1 is out of range
// because it is below 2, 70 is valid, 700 is out of range and 1001 is invalid.
int64_t check(const health::PVQuantity& quantity, const Range& range) {
    const health::PVUnit unit = health::PVUnit::unitFromString(range.unit);
    // Tested before the conversion, which has no meaning between dimensions, such as a length
    // checked against kg.
    if (!quantity.isCompatibleWithUnit(unit))
        return PVManualEntryValidationResultInvalid;
    const double v = quantity.doubleValueForUnit(unit);
    // NaN has to be caught here: each comparison below would be false for it, and it would come
    // out as valid.
    if (!std::isfinite(v) || v < 0)
        return PVManualEntryValidationResultInvalid;
    if (range.minExclusive ? v <= range.possibleMin : v < range.possibleMin)
        return PVManualEntryValidationResultInvalid;
    if (v > range.possibleMax)
        return PVManualEntryValidationResultInvalid;
    if (v < range.usualMin || v > range.usualMax)
        return PVManualEntryValidationResultOutOfRange;
    return PVManualEntryValidationResultValid;
}

}  // namespace

// Collects the table's keys once, so the set includes the dietary types that were added by prefix.
const std::set<std::string>& PVManualEntryValidationController::supportedQuantityTypes() const {
    static const std::set<std::string> identifiers = [] {
        std::set<std::string> s;
        for (const auto& [id, range] : ranges())
            s.insert(id);
        return s;
    }();
    return identifiers;
}

int64_t PVManualEntryValidationController::validateQuantity(
    const health::PVQuantity& quantity,
    const health::PVObjectType& type) const {
    auto it = ranges().find(type.identifier());
    // A type without a row is accepted before its quantity is looked at, so even a negative value
    // passes here.
    if (it == ranges().end())
        return PVManualEntryValidationResultValid;
    return check(quantity, it->second);
}

int64_t PVManualEntryValidationController::validateWorkoutDistance(
    const health::PVQuantity& distance) const {
    // The same bounds as the cycling distance row: 600 km is unusual, more than 10,000 km is
    // impossible.
    return check(distance, Range{"m", 0, false, 1e7, 0, 500000});
}

int64_t PVManualEntryValidationController::validateWorkoutEnergyBurned(
    const health::PVQuantity& energy) const {
    // The usual limit is lower than for active energy: 12000 kcal is out of range for one workout
    // but valid as an active energy entry.
    return check(energy, Range{"kcal", 0, false, 1e5, 0, 10000});
}

}  // namespace healthui
