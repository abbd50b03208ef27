#pragma once
// The six chart points of one date of the activity chart: move, exercise and
// stand, each beside its goal, all at the same x. Made by the activity-summary
// provider; a value holder, not a chart data set.

#include <memory>

#include "Charts/VLChartPointNumeric.h"

class VLActivitySummaryChartPointSet {
  public:
    VLActivitySummaryChartPointSet() = default;

    // Move in the energy unit, exercise in minutes, stand in hours (count).
    std::shared_ptr<VLChartPointNumeric> activeEnergyBurnedChartPoint;
    std::shared_ptr<VLChartPointNumeric> activeEnergyGoalChartPoint;
    std::shared_ptr<VLChartPointNumeric> exerciseTimeChartPoint;
    std::shared_ptr<VLChartPointNumeric> exerciseTimeGoalChartPoint;
    std::shared_ptr<VLChartPointNumeric> standHoursChartPoint;
    std::shared_ptr<VLChartPointNumeric> standHoursGoalChartPoint;
};

using VLActivitySummaryChartPointSetPtr = std::shared_ptr<VLActivitySummaryChartPointSet>;
