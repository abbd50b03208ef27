#pragma once
// A heartbeat series: the times of successive heartbeats measured from the
// series' start, each marked when beats before it were missed. Heart-rate
// variability samples are computed from such a series.

#include <memory>
#include <optional>
#include <vector>

#include "health/PVSeriesSample.h"

namespace health {

struct PVHeartbeat {
    double timeSinceSeriesStart = 0;  // seconds
    bool precededByGap = false;

    bool operator==(const PVHeartbeat&) const = default;
};

class PVHeartbeatSeriesSample : public PVSeriesSample {
  public:
    PVHeartbeatSeriesSample(base::Date startDate,
                            base::Date endDate,
                            std::vector<PVHeartbeat> beats,
                            PVMetadata metadata,
                            std::optional<PVDevice> device);

    // Beats in ascending time, none before 0 and none after end - start (else
    // refused on save).
    static std::shared_ptr<PVHeartbeatSeriesSample> heartbeatSeriesWithBeats(
        base::Date startDate,
        base::Date endDate,
        std::vector<PVHeartbeat> beats,
        PVMetadata metadata = {},
        std::optional<PVDevice> device = {});

    const std::vector<PVHeartbeat>& beats() const { return beats_; }
    int64_t count() const override { return static_cast<int64_t>(beats_.size()); }

  private:
    std::vector<PVHeartbeat> beats_;
};

using PVHeartbeatSeriesSamplePtr = std::shared_ptr<PVHeartbeatSeriesSample>;

}  // namespace health
