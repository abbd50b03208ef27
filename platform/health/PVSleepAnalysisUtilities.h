#pragma once
// Turns sleep-analysis samples into nights: samples are grouped by sleep day
// (18:00 to 18:00, the night belongs to the morning it ends in), in-bed and
// asleep time are the union of their samples (asleep without the time marked
// awake), the primary period is the longest unbroken stretch in bed, asleep
// or awake between them, and the schedule (when set) gives the goal and the
// intended bedtime.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/DateInterval.h"
#include "base/Error.h"
#include "health/PVSample.h"
#include "health/PVSleepAnalysis.h"
#include "health/PVSleepSchedule.h"

namespace health {

class PVHealthStore;

class PVSleepAnalysisUtilities {
  public:
    // How far from the intended bedtime or wake time a night may start or end
    // and still keep to it.
    static constexpr double kConformanceTolerance = 30 * 60;

    static PVSleepAnalysis sleepAnalysisForSleepDays(std::vector<PVSleepDay> sleepDays);

    // The start (18:00) of the sleep day that holds date.
    static base::Date sleepDayStartForDate(base::Date date, const base::Calendar& calendar);

    // One day per night that has samples, in time order. Samples other than
    // sleep-analysis category samples are ignored.
    static std::vector<PVSleepDay> sleepDaysForSamples(
        const PVSampleArray& samples,
        const base::Calendar& calendar,
        const std::optional<PVSleepSchedule>& schedule);
    // The night of one sleep day from the samples (which may reach outside it).
    static PVSleepDay sleepDayForSamples(const PVSampleArray& samples,
                                         base::Date dayStart,
                                         const base::Calendar& calendar,
                                         const std::optional<PVSleepSchedule>& schedule);

    // The nights of the sleep days that overlap the interval, from the store's
    // samples and schedule; the completion runs on a store thread.
    using SleepDaysHandler =
        std::function<void(std::vector<PVSleepDay> days, std::optional<base::Error> error)>;
    static void fetchSleepDays(const std::shared_ptr<PVHealthStore>& store,
                               const base::DateInterval& interval,
                               const base::Calendar& calendar,
                               SleepDaysHandler completion);
};

}  // namespace health
