/*
 * Builds a heartbeat series sample: a series sample of the heartbeat sequence type that also owns
 * its list of beats. The factory passes its arguments straight to the constructor and returns the
 * sample under shared ownership.
 */
#include "health/PVHeartbeatSeriesSample.h"

#include "base/Assert.h"
#include "health/PVHeartbeatSequenceSampleType.h"

namespace health {

PVHeartbeatSeriesSample::PVHeartbeatSeriesSample(base::Date startDate,
                                                 base::Date endDate,
                                                 std::vector<PVHeartbeat> beats,
                                                 PVMetadata metadata,
                                                 std::optional<PVDevice> device)
    : PVSeriesSample(PVHeartbeatSequenceSampleType::heartbeatSequenceType(),
                     startDate,
                     endDate,
                     std::move(metadata),
                     std::move(device)),
      beats_(std::move(beats)) {
    // The type comes from a lookup, so this checks that it gave one. The beats are stored as
    // passed, with no check here of their order or span.
    BASE_ASSERT(seriesType() != nullptr);
}

std::shared_ptr<PVHeartbeatSeriesSample> PVHeartbeatSeriesSample::heartbeatSeriesWithBeats(
    base::Date startDate,
    base::Date endDate,
    std::vector<PVHeartbeat> beats,
    PVMetadata metadata,
    std::optional<PVDevice> device) {
    return std::make_shared<PVHeartbeatSeriesSample>(startDate, endDate, std::move(beats),
                                                     std::move(metadata), std::move(device));
}

}  // namespace health
