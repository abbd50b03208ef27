#pragma once
// Sleep per night: for each sleep day (from 6 PM of the day before) the time
// in each sleep state, one point per day and state; at the year zoom per
// month of such days. Reads the display type's sample type.

#include <memory>
#include <vector>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVDailySleepSeriesDataSource : public PVSampleBucketDataSourceWithUserInfo<int64_t, double> {
  public:
    // (category value, seconds).

    PVDailySleepSeriesDataSource(PVDisplayTypePtr displayType,
                                 std::shared_ptr<health::PVHealthStore> healthStore);

  protected:
    // PVSampleBucketDataSource:
    base::CalendarUnit bucketUnitForZoom(int64_t zoom) const override;
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
};

}  // namespace healthui
