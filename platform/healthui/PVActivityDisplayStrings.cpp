/*
 * Writes the value-of-goal texts for energy, exercise time and stand hours. Each public function
 * settles on a unit and a word for it, then leaves the text to valueOfGoal(), which formats the
 * numbers through number() and puts them into localized templates. The energy function that takes
 * controllers only finds the preferred unit and forwards to the one that takes a unit.
 */
#include "healthui/PVActivityDisplayStrings.h"

#include <cmath>

#include "base/StringFormat.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUnitPreferenceController.h"

namespace healthui {

namespace {

constexpr int64_t kActiveEnergyDisplayType = 8;

// Gives "--" for a missing quantity and also for one that cannot be converted to the unit, such as
// an energy asked for in minutes. Otherwise it converts first and rounds afterwards, with halves
// going away from zero: 208.5 becomes 209.
std::string number(const std::optional<health::PVQuantity>& quantity, const health::PVUnit& unit) {
    if (!quantity || !quantity->isCompatibleWithUnit(unit))
        return "--";
    return PVIntegerFormatter().stringFromInt64(std::llround(quantity->doubleValueForUnit(unit)));
}

// Works in two steps, so the unit word appears once, after the whole text. A value of 208 and a
// goal of 450 first fill the goal template, and the result then goes into the unit template with
// the word. Value and goal are checked separately, so one can read "--" beside a number for the
// other.
std::string valueOfGoal(const std::optional<health::PVQuantity>& value,
                        const std::optional<health::PVQuantity>& goal,
                        const health::PVUnit& unit,
                        const std::string& unitWord,
                        bool withoutUnit,
                        bool withGoal) {
    // The template takes the value first and the goal second. Without withGoal the goal is not
    // looked at.
    const std::string text =
        withGoal ? base::format(PVCorlithLocalizedString("ACTIVITY_VALUE_OF_GOAL %@ %@"),
                                number(value, unit), number(goal, unit))
                 : number(value, unit);
    if (withoutUnit)
        return text;
    return base::format(PVCorlithLocalizedString("ACTIVITY_VALUE_WITH_UNIT %@ %@"), text, unitWord);
}

}  // namespace

std::string PVLocalizedDisplayStringForEnergyBurnedInUnit(
    const std::optional<health::PVQuantity>& burned,
    const std::optional<health::PVQuantity>& goal,
    const health::PVUnit& energyUnit,
    bool withoutUnit,
    bool withGoal) {
    const std::string& symbol = energyUnit.unitString();
    // Only kJ and kcal have localized words; another unit shows its own symbol.
    const std::string word = symbol == "kJ" ? PVCorlithLocalizedString("ACTIVITY_UNIT_KILOJOULES")
                             : symbol == "kcal"
                                 ? PVCorlithLocalizedString("ACTIVITY_UNIT_KILOCALORIES")
                                 : symbol;
    return valueOfGoal(burned, goal, energyUnit, word, withoutUnit, withGoal);
}

std::string PVLocalizedDisplayStringForEnergyBurned(const std::optional<health::PVQuantity>& burned,
                                                    const std::optional<health::PVQuantity>& goal,
                                                    const PVDisplayTypeController& displayTypes,
                                                    const PVUnitPreferenceController& units,
                                                    bool withoutUnit,
                                                    bool withGoal) {
    // Stays empty when the controller does not know the display type, and kilocalories are used
    // then.
    std::optional<health::PVUnit> unit;
    if (const auto type = displayTypes.displayTypeWithIdentifier(kActiveEnergyDisplayType))
        unit = units.unitForDisplayType(*type);
    return PVLocalizedDisplayStringForEnergyBurnedInUnit(
        burned, goal, unit.value_or(health::PVUnit::kilocalorieUnit()), withoutUnit, withGoal);
}

std::string PVLocalizedDisplayStringForQuenvarExerciseTime(
    const std::optional<health::PVQuantity>& time,
    const std::optional<health::PVQuantity>& goal,
    bool withoutUnit,
    bool withGoal) {
    return valueOfGoal(time, goal, health::PVUnit::minuteUnit(),
                       PVCorlithLocalizedString("MINUTES_MEDIUM"), withoutUnit, withGoal);
}

std::string PVLocalizedDisplayStringForQuenvarStandHours(
    const std::optional<health::PVQuantity>& hours,
    const std::optional<health::PVQuantity>& goal,
    bool withoutUnit,
    bool withGoal) {
    // Stand hours are stored as a plain count, not as a duration, so the unit is countUnit() and
    // "hours" comes only from the word. A quantity in a time unit would not be compatible and
    // would read "--".
    return valueOfGoal(hours, goal, health::PVUnit::countUnit(),
                       PVCorlithLocalizedString("HOURS_MEDIUM"), withoutUnit, withGoal);
}

}  // namespace healthui
