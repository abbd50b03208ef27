#pragma once
// Sleep per night: for each sleep day (from 6 PM of the day before) the time
// in each sleep state, one point per day and state; at the year zoom per
// month of such days. Reads the display type's sample type.

#include <functional>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVDailySleepSeriesDataSource : public PVSampleBucketDataSource {
  public:
    // (category value, seconds).
    using UserInfoCreationBlock =
        std::function<std::shared_ptr<PVGraphSeriesChartData>(int64_t, double)>;

    PVDailySleepSeriesDataSource(PVDisplayTypePtr displayType,
                                 std::shared_ptr<health::PVHealthStore> healthStore);
    void setUserInfoCreationBlock(UserInfoCreationBlock block) { block_ = std::move(block); }

  protected:
    // PVSampleBucketDataSource:
    base::CalendarUnit bucketUnitForZoom(int64_t zoom) const override;
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    UserInfoCreationBlock block_;
};

}  // namespace healthui
