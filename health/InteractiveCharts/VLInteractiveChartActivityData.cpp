/*
 * Answers two yes-or-no questions about a ring point by passing them on to the summary the record
 * holds. The stored number picks the summary call, and a ring shares its case with its goal three
 * higher, so 1 and 4 both ask about exercise. Without a summary both answers are false.
 */
#include "InteractiveCharts/VLInteractiveChartActivityData.h"

#include "health/PVUnit.h"

bool VLInteractiveChartActivityData::hasActivityGoal() const {
    if (!summary_)
        return false;
    switch (activityValue_) {
        case 0:
        case 3:
            return summary_->_hasMoveGoal();
        case 1:
        case 4:
            return summary_->_hasExerciseGoal();
        case 2:
        case 5:
            return summary_->_hasStandHoursGoal();
        default:
            return false;
    }
}

bool VLInteractiveChartActivityData::activityValueGoalMet() const {
    if (!summary_)
        return false;
    if (summary_->_useHourlyGoalComparison()) {
        // The hourly rule comes before the percentages and passes any number but 2 and 5, even one
        // outside 0 to 5.
        if (activityValue_ != 2 && activityValue_ != 5)
            return true;
        const auto& hours = summary_->quenvarStandHours();
        return hours && hours->doubleValueForUnit(health::PVUnit::countUnit()) > 0;
    }
    switch (activityValue_) {
        case 0:
        case 3:
            // Completion is a fraction, so 1 is a full ring and 1.2 passes too.
            return summary_->_activeEnergyCompletionPercentage() >= 1;
        case 1:
        case 4:
            return summary_->_exerciseTimeCompletionPercentage() >= 1;
        case 2:
        case 5:
            return summary_->_standHoursCompletionPercentage() >= 1;
        default:
            return false;
    }
}
