/*
 * Computes the averages and counts of a run of sleep days once, at construction; without days the
 * members keep their zero defaults.
 */
#include "health/PVSleepAnalysis.h"

namespace health {

PVSleepAnalysis::PVSleepAnalysis(std::vector<PVSleepDay> sleepDays)
    : sleepDays_(std::move(sleepDays)) {
    if (sleepDays_.empty())
        return;
    double asleep = 0;
    double inBed = 0;
    double efficiency = 0;
    int64_t withPeriod = 0;
    for (const auto& day : sleepDays_) {
        asleep += day.asleepDuration;
        inBed += day.inBedDuration;
        if (day.asleepDuration > 0)
            containsAsleepSamples_ = true;
        if (const auto& period = day.primarySleepPeriod) {
            if (period->isConsistent())
                ++consistencyCount_;
            // Efficiency has its own divisor: with one night at 0.9 and one without a primary
            // period, the average is 0.9, not 0.45.
            if (period->asleepDuration > 0 || period->inBedDuration > 0) {
                efficiency += period->efficiency;
                ++withPeriod;
            }
        }
    }
    const auto count = static_cast<double>(sleepDays_.size());
    averageTimeAsleep_ = asleep / count;
    averageTimeInBed_ = inBed / count;
    averageEfficiency_ = withPeriod > 0 ? efficiency / static_cast<double>(withPeriod) : 0;
}

}  // namespace health
