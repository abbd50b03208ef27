#pragma once
// Heart-rate variability readings and the heartbeat series they were taken
// from: finding a reading's series, its beats as instantaneous rates, and
// deletes that take a reading's series with it. Static functions only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Date.h"
#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/StorePredicate.h"

namespace health {

class PVHeartRateVariabilityUtilities {
  public:
    using Completion = PVHealthStore::Completion;
    using SequenceHandler = std::function<void(std::shared_ptr<PVHeartbeatSeriesSample> sequence,
                                               std::optional<base::Error> error)>;

    // The series of the reading's source whose span covers the reading's, the
    // shortest of them; none when the store holds no such series. On a store thread.
    static void queryForParentSequenceOfHRV(const PVSamplePtr& sample,
                                            const std::shared_ptr<PVHealthStore>& healthStore,
                                            SequenceHandler completion);
    // Beats per minute between consecutive beats, leaving out a beat after a gap.
    static std::vector<double> instantaneousBPMsForHeartbeatSequence(
        const PVHeartbeatSeriesSample& sequence);

    // Deletes the reading and its series (those matching predicate) in one call.
    static void deleteHRVSample(const PVSamplePtr& sample,
                                const std::shared_ptr<PVHealthStore>& healthStore,
                                const std::optional<StorePredicate>& predicate,
                                int64_t options,
                                Completion completion);
    // Deletes the readings that start in [start, end) and match predicate, with
    // their series, in one call; nothing to delete succeeds.
    static void deleteHRVSamplesFromStartDate(base::Date startDate,
                                              base::Date endDate,
                                              const std::optional<StorePredicate>& predicate,
                                              int64_t options,
                                              const std::shared_ptr<PVHealthStore>& healthStore,
                                              Completion completion);
};

}  // namespace health
