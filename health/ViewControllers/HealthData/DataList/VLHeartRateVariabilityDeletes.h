#pragma once
// The deletes the variability lists hand to the platform: a reading, or the
// readings of a day, each with the heartbeat series it was taken from. The
// platform's by default; a test may put a recorder in their place to see the
// arguments (the options, above all) that no store effect shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/Date.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartRateVariabilityUtilities.h"
#include "health/StorePredicate.h"

struct VLHeartRateVariabilityDeletes {
    using Completion = health::PVHeartRateVariabilityUtilities::Completion;
    using SampleDelete = std::function<void(const health::PVSamplePtr& sample,
                                            const std::shared_ptr<health::PVHealthStore>& store,
                                            const std::optional<health::StorePredicate>& predicate,
                                            int64_t options,
                                            Completion completion)>;
    using DayDelete = std::function<void(base::Date startDate,
                                         base::Date endDate,
                                         const std::optional<health::StorePredicate>& predicate,
                                         int64_t options,
                                         const std::shared_ptr<health::PVHealthStore>& store,
                                         Completion completion)>;

    SampleDelete deleteSample = &health::PVHeartRateVariabilityUtilities::deleteHRVSample;
    DayDelete deleteDay = &health::PVHeartRateVariabilityUtilities::deleteHRVSamplesFromStartDate;
};
