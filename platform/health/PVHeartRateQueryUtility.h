#pragma once
// The heart-rate context query of a period: for each context, in the strip's
// order (all, resting, walking average, workouts, breathing, stationary
// discordance), the minimum and maximum heart rate in the period; for the
// session contexts only the readings taken during the sessions (breathing:
// those recorded by the maker's watches). One answer per execute, on a
// thread of its own; none after stop.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/DateInterval.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartRateDisplayTypeContextResult.h"

namespace health {

class PVHeartRateQueryUtility : public std::enable_shared_from_this<PVHeartRateQueryUtility> {
  public:
    using ResultsHandler =
        std::function<void(const std::shared_ptr<PVHeartRateQueryUtility>& utility,
                           std::optional<std::vector<PVHeartRateDisplayTypeContextResult>> results,
                           std::optional<base::Error> error)>;

    PVHeartRateQueryUtility(std::shared_ptr<PVHealthStore> healthStore,
                            base::DateInterval dateInterval,
                            int64_t timeScope,
                            ResultsHandler resultsHandler);

    const base::DateInterval& dateInterval() const { return dateInterval_; }
    int64_t timeScope() const { return timeScope_; }

    void execute();
    void stop() { stopped_ = true; }

    // The contexts in the strip's order.
    static const std::vector<int64_t>& contextOrder();

  private:
    base::Result<std::vector<PVHeartRateDisplayTypeContextResult>> compute();

    std::shared_ptr<PVHealthStore> healthStore_;
    base::DateInterval dateInterval_;
    int64_t timeScope_;
    ResultsHandler resultsHandler_;
    std::shared_ptr<base::DispatchQueue> queue_;
    std::atomic<bool> stopped_{false};
};

}  // namespace health
