#pragma once
// The nights of a stretch of time together: the sleep days in order and their
// averages (0 without days), how many kept their intended bedtime and whether
// any held time asleep. A value; see PVSleepAnalysisUtilities.

#include <cstdint>
#include <vector>

#include "health/PVSleepDay.h"

namespace health {

class PVSleepAnalysis {
  public:
    PVSleepAnalysis() = default;
    explicit PVSleepAnalysis(std::vector<PVSleepDay> sleepDays);
    static PVSleepAnalysis emptyAnalysis() { return PVSleepAnalysis(); }

    const std::vector<PVSleepDay>& sleepDays() const { return sleepDays_; }
    double averageTimeAsleep() const { return averageTimeAsleep_; }
    double averageTimeInBed() const { return averageTimeInBed_; }
    // Over the days whose primary period has in-bed or asleep time.
    double averageEfficiency() const { return averageEfficiency_; }
    int64_t consistencyCount() const { return consistencyCount_; }
    bool containsAsleepSamples() const { return containsAsleepSamples_; }

  private:
    std::vector<PVSleepDay> sleepDays_;
    double averageTimeAsleep_ = 0;
    double averageTimeInBed_ = 0;
    double averageEfficiency_ = 0;
    int64_t consistencyCount_ = 0;
    bool containsAsleepSamples_ = false;
};

}  // namespace health
