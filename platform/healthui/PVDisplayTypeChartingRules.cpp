/*
 * Holds the charting settings of a display type and answers them per time scope or per unit. The
 * scope questions go through one bounds-checked lookup, and each getter supplies its own answer
 * for a scope out of range. Precision rules are built once in the constructor and then shared by
 * pointer. The axis scaling rule is shared too but is not const, so a change made through it is
 * seen by all who hold it.
 */
#include "healthui/PVDisplayTypeChartingRules.h"

namespace healthui {

PVDisplayTypeChartingRules::PVDisplayTypeChartingRules(std::array<Scope, PVTimeScopeCount> scopes,
                                                       int defaultPrecision,
                                                       std::map<std::string, int> precisionByUnit,
                                                       int64_t preferredTimeScope,
                                                       bool lowerBoundAtZero,
                                                       bool hidesAverageLine,
                                                       bool connectsSamplesWithLines)
    : scopes_(scopes),
      defaultRule_(std::make_shared<PVDecimalPrecisionRule>(defaultPrecision)),
      preferredTimeScope_(preferredTimeScope),
      lowerBoundAtZero_(lowerBoundAtZero),
      hidesAverageLine_(hidesAverageLine),
      connectsSamples_(connectsSamplesWithLines),
      axisScalingRule_(
          std::make_shared<PVAxisScalingRule>(std::nullopt, std::nullopt, lowerBoundAtZero)) {
    for (const auto& [unitText, precision] : precisionByUnit) {
        // Keyed by the unit's canonical text, so "km" and a parsed kilometre agree.
        auto unit = health::PVUnit::parse(unitText);
        // Unit texts that do not parse are dropped, and those units then use the default
        // precision. If two texts name the same unit, the later one in the map's text order wins.
        if (unit)
            rulesByUnit_[unit->unitString()] = std::make_shared<PVDecimalPrecisionRule>(precision);
    }
}

const PVDisplayTypeChartingRules::Scope* PVDisplayTypeChartingRules::scope(
    int64_t timeScope) const {
    // Null for a scope outside 0 to 4, so callers must test the pointer. It points into this
    // object and is valid only as long as the rules are.
    if (timeScope < 0 || timeScope >= PVTimeScopeCount)
        return nullptr;
    return &scopes_[static_cast<size_t>(timeScope)];
}

int64_t PVDisplayTypeChartingRules::chartStyleForTimeScope(int64_t timeScope) const {
    const auto* s = scope(timeScope);
    return s ? s->chartStyle : 0;
}

base::DateComponents PVDisplayTypeChartingRules::intervalComponentsForTimeScope(
    int64_t timeScope) const {
    base::DateComponents components;
    const auto* s = scope(timeScope);
    // An unknown scope is treated as one day, the same as a Scope left at its defaults.
    const auto unit = s ? s->intervalUnit : base::CalendarUnit::Day;
    const int64_t value = s ? s->intervalValue : 1;
    // Only one component is set: WeekOfYear with value 2 gives two weeks, not 14 days. A unit
    // without its own case is counted in days, so a new interval unit needs a case here.
    switch (unit) {
        case base::CalendarUnit::Year:
            components.setYear(value);
            break;
        case base::CalendarUnit::Month:
            components.setMonth(value);
            break;
        case base::CalendarUnit::WeekOfYear:
            components.setWeekOfYear(value);
            break;
        case base::CalendarUnit::Hour:
            components.setHour(value);
            break;
        case base::CalendarUnit::Minute:
            components.setMinute(value);
            break;
        default:
            components.setDay(value);
            break;
    }
    return components;
}

double PVDisplayTypeChartingRules::chartPointRadiusForTimeScope(int64_t timeScope) const {
    const auto* s = scope(timeScope);
    // The fallback repeats the default in Scope; keep the two equal, as with the line width below.
    return s ? s->pointRadius : 3;
}

double PVDisplayTypeChartingRules::chartPointLineWidthForTimeScope(int64_t timeScope) const {
    const auto* s = scope(timeScope);
    return s ? s->lineWidth : 1;
}

bool PVDisplayTypeChartingRules::lineChartFlatLastValueForTimeScope(int64_t timeScope) const {
    const auto* s = scope(timeScope);
    // False for an unknown scope, as in the two getters that follow.
    return s && s->flatLastValue;
}

bool PVDisplayTypeChartingRules::lineChartExtendLastValueForTimeScope(int64_t timeScope) const {
    const auto* s = scope(timeScope);
    return s && s->extendLastValue;
}

bool PVDisplayTypeChartingRules::lineChartUsesValueAxisAnnotationForTimeScope(
    int64_t timeScope) const {
    const auto* s = scope(timeScope);
    return s && s->valueAxisAnnotation;
}

bool PVDisplayTypeChartingRules::lineChartUsesPointMarkerImageForTimeScope(
    int64_t timeScope) const {
    // Style 2 is points without a line; an unknown scope has style 0 and so gets no marker image.
    return chartStyleForTimeScope(timeScope) == 2;
}

std::shared_ptr<const PVDecimalPrecisionRule>
PVDisplayTypeChartingRules::allowedDecimalPrecisionRuleForUnit(const health::PVUnit& unit) const {
    // Looks up by the same canonical text the constructor used as key. The result is never null,
    // since the default rule always exists.
    auto it = rulesByUnit_.find(unit.unitString());
    return it == rulesByUnit_.end() ? defaultRule_ : it->second;
}

}  // namespace healthui
