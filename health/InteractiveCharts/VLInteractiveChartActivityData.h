#pragma once
// The selection record of an activity chart point: the summary it came from
// (for an hour, the hourly summary) and which ring quantity it shows (0 move,
// 1 exercise, 2 stand; 3 to 5 their goals).

#include <cstdint>
#include <string>

#include "health/PVActivitySummary.h"
#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartActivityData : public healthui::PVGraphSeriesChartData {
  public:
    const health::PVActivitySummaryPtr& activitySummaryData() const { return summary_; }
    void setActivitySummaryData(health::PVActivitySummaryPtr summary) {
        summary_ = std::move(summary);
    }
    int64_t activityValue() const { return activityValue_; }
    void setActivityValue(int64_t value) { activityValue_ = value; }

    // Whether the point's ring has a goal above zero.
    bool hasActivityGoal() const;
    // Per hour only stand can miss (an hour without standing); per day or
    // month the ring must be closed.
    bool activityValueGoalMet() const;
    std::string description() const { return summary_ ? summary_->description() : std::string(); }

  private:
    health::PVActivitySummaryPtr summary_;
    int64_t activityValue_ = 0;
};
