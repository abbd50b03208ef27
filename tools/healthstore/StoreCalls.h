#pragma once
// The store's asynchronous calls made synchronous for a command-line tool:
// each starts the call and waits for its completion on the calling thread.
// Not for code that runs on the store's own queue.

#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "health/PVStatistics.h"

namespace healthstore {

// One save call: all of the objects are stored, or none.
[[nodiscard]] std::optional<base::Error> saveObjectsAndWait(
    const std::shared_ptr<health::PVHealthStore>& store,
    std::vector<health::PVObjectPtr> objects);

// One save that takes its objects from the producer on the store's queue:
// all of them are stored, or none.
std::optional<base::Error> saveObjectsFromProducerAndWait(
    const std::shared_ptr<health::PVHealthStore>& store,
    health::PVHealthStore::ObjectProducer producer);

// Saves samples recorded during a saved workout and associates them with it.
[[nodiscard]] std::optional<base::Error> addSamplesAndWait(
    const std::shared_ptr<health::PVHealthStore>& store,
    health::PVSampleArray samples,
    health::PVWorkoutPtr workout);

// One save of activity summaries (a day saved again is replaced).
[[nodiscard]] std::optional<base::Error> saveActivitySummariesAndWait(
    const std::shared_ptr<health::PVHealthStore>& store,
    std::vector<health::PVActivitySummaryPtr> summaries);

// The samples of a type in the store's order (by start date); limit 0 means all.
base::Result<health::PVSampleArray> samplesAndWait(
    const std::shared_ptr<health::PVHealthStore>& store,
    const health::PVObjectTypePtr& type,
    std::optional<health::StorePredicate> predicate,
    int64_t limit);

// The statistics of each of days calendar days from the one holding firstDay:
// the sum for a cumulative type, the average, minimum and maximum for a
// discrete one. One entry a day, days without samples included (empty),
// from one statistics-collection query with a one-day interval.
base::Result<std::vector<health::PVStatistics>> dailyStatisticsAndWait(
    const std::shared_ptr<health::PVHealthStore>& store,
    const health::PVQuantityTypePtr& type,
    base::Date firstDay,
    int days,
    const base::Calendar& calendar);

}  // namespace healthstore
