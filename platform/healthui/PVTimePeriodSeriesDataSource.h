#pragma once
// The time that samples of a type cover in each bucket (each sample counted
// for the part inside the bucket), with how many samples made it and the
// bucket's interval: one point per bucket that has any.

#include <memory>
#include <vector>

#include "base/DateComponents.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVTimePeriodSeriesDataSource
    : public PVSampleBucketDataSourceWithUserInfo<double, int64_t, const base::DateComponents&> {
  public:
    // (seconds, record count, the bucket's interval).

    PVTimePeriodSeriesDataSource(PVDisplayTypePtr displayType,
                                 std::shared_ptr<health::PVHealthStore> healthStore);

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
};

}  // namespace healthui
