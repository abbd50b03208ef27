#pragma once
// How a display type is charted at each time scope (0 year, 1 month, 2 week,
// 3 day, 4 hour): the chart style, the interval between points, the point
// radius and line width, whether the lower bound sits at zero, and the decimal
// precision per unit. Immutable once made; shared by the display types that
// carry it.
//
// Chart styles: 0 not charted, 1 line, 2 points without a line, 3 minimum to
// maximum, 4 bars, 5 centred line, 6 stacked rows, 7 single centred line,
// 8 daily sleep.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/DateComponents.h"
#include "health/PVUnit.h"
#include "healthui/PVAxisScalingRule.h"
#include "healthui/PVDecimalPrecisionRule.h"

namespace healthui {

inline constexpr int64_t PVTimeScopeCount = 5;

class PVDisplayTypeChartingRules {
  public:
    struct Scope {
        int64_t chartStyle = 0;
        base::CalendarUnit intervalUnit = base::CalendarUnit::Day;
        int64_t intervalValue = 1;
        double pointRadius = 3;
        double lineWidth = 1;
        // Line charts: hold the last value flat to the end of its bucket; carry
        // the line on from the last value to the newest data; annotate the
        // value axis with the latest value.
        bool flatLastValue = false;
        bool extendLastValue = false;
        bool valueAxisAnnotation = false;
    };

    PVDisplayTypeChartingRules(std::array<Scope, PVTimeScopeCount> scopes,
                               int defaultPrecision,
                               std::map<std::string, int> precisionByUnit,
                               int64_t preferredTimeScope,
                               bool lowerBoundAtZero,
                               bool hidesAverageLine,
                               bool connectsSamplesWithLines = true);

    // Scopes outside 0 to 4 answer style 0 and the day's interval.
    int64_t chartStyleForTimeScope(int64_t timeScope) const;
    base::DateComponents intervalComponentsForTimeScope(int64_t timeScope) const;
    double chartPointRadiusForTimeScope(int64_t timeScope) const;
    double chartPointLineWidthForTimeScope(int64_t timeScope) const;
    bool lineChartFlatLastValueForTimeScope(int64_t timeScope) const;
    bool lineChartExtendLastValueForTimeScope(int64_t timeScope) const;
    bool lineChartUsesValueAxisAnnotationForTimeScope(int64_t timeScope) const;
    // Whether the periods of a centred-line chart are joined.
    bool shouldConnectSamplesWithLines() const { return connectsSamples_; }
    // The rule that fits the y axis, shared by the display type's series at every
    // scope (so a unit change reaches them all); bars and sums start at zero.
    const std::shared_ptr<PVAxisScalingRule>& axisScalingRule() const { return axisScalingRule_; }
    bool lineChartUsesPointMarkerImageForTimeScope(int64_t timeScope) const;

    // The precision rule of a unit: the unit's own, else the default one.
    std::shared_ptr<const PVDecimalPrecisionRule> allowedDecimalPrecisionRuleForUnit(
        const health::PVUnit& unit) const;

    int64_t preferredTimeScope() const { return preferredTimeScope_; }
    // Bound adjustment: charts of sums and counts start at zero.
    bool lowerBoundAtZero() const { return lowerBoundAtZero_; }
    bool shouldHideAverageLine() const { return hidesAverageLine_; }

  private:
    const Scope* scope(int64_t timeScope) const;

    std::array<Scope, PVTimeScopeCount> scopes_;
    std::shared_ptr<const PVDecimalPrecisionRule> defaultRule_;
    std::map<std::string, std::shared_ptr<const PVDecimalPrecisionRule>> rulesByUnit_;
    int64_t preferredTimeScope_;
    bool lowerBoundAtZero_;
    bool hidesAverageLine_;
    bool connectsSamples_;
    std::shared_ptr<PVAxisScalingRule> axisScalingRule_;
};

}  // namespace healthui
