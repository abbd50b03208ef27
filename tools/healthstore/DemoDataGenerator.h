#pragma once
// Makes plausible health data for a run of days from a seed: one person's
// heart rate, activity, sleep, body measurements, blood pressure, workouts,
// nutrition, mindful minutes and daily activity summaries, written as this phone and a paired watch
// write them. The same seed, days, last day and time zone give the same
// samples (but new UUIDs). Makes objects only; the caller saves them.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "health/PVActivitySummary.h"
#include "health/PVObject.h"
#include "health/PVSourceRevision.h"
#include "health/PVWorkout.h"

namespace healthstore {

class DemoDataGenerator {
  public:
    // The samples of one or more days, in day order; the activity summaries of
    // those days (what the watch's rings show); and the samples recorded
    // during each workout, to associate with it once it is saved.
    struct Batch {
        std::vector<health::PVObjectPtr> objects;
        std::vector<health::PVActivitySummaryPtr> summaries;
        std::vector<std::pair<health::PVWorkoutPtr, health::PVSampleArray>> workoutSamples;
    };
    // Answers false to stop.
    using BatchSink = std::function<bool(Batch batch)>;

    // days calendar days ending with the one holding end (in calendar's time
    // zone); what would end after end (later today) is left out.
    DemoDataGenerator(uint64_t seed, int days, base::Date end, base::Calendar calendar);

    // Hands out batches of about batchSize objects (a day is never split).
    // Answers whether every batch was taken.
    bool generate(size_t batchSize, const BatchSink& sink);

    // The writers of the demo data.
    static health::PVSourceRevision phoneSourceRevision();
    static health::PVSourceRevision watchSourceRevision();

  private:
    uint64_t seed_;
    int days_;
    base::Date end_;
    base::Calendar calendar_;
};

}  // namespace healthstore
