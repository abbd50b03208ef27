#pragma once
// A sample of a series type: a run of readings over its span (a route's
// locations, a heartbeat series' beats), counted by count().

#include <optional>

#include "health/PVSample.h"
#include "health/PVSeriesType.h"

namespace health {

class PVSeriesSample : public PVSample {
  public:
    const PVSeriesTypePtr& seriesType() const { return seriesType_; }
    // Readings in the series; may exceed what a sample read without its series holds.
    virtual int64_t count() const = 0;

  protected:
    PVSeriesSample(PVSeriesTypePtr type,
                   base::Date startDate,
                   base::Date endDate,
                   PVMetadata metadata,
                   std::optional<PVDevice> device)
        : PVSample(type, startDate, endDate, std::move(metadata), std::move(device)),
          seriesType_(std::move(type)) {}

  private:
    PVSeriesTypePtr seriesType_;
};

}  // namespace health
