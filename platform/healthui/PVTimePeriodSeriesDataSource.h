#pragma once
// The time that samples of a type cover in each bucket (each sample counted
// for the part inside the bucket), with how many samples made it and the
// bucket's interval: one point per bucket that has any.

#include <functional>

#include "base/DateComponents.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVTimePeriodSeriesDataSource : public PVSampleBucketDataSource {
  public:
    // (seconds, record count, the bucket's interval).
    using UserInfoCreationBlock = std::function<
        std::shared_ptr<PVGraphSeriesChartData>(double, int64_t, const base::DateComponents&)>;

    PVTimePeriodSeriesDataSource(PVDisplayTypePtr displayType,
                                 std::shared_ptr<health::PVHealthStore> healthStore);
    void setUserInfoCreationBlock(UserInfoCreationBlock block) { block_ = std::move(block); }

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    UserInfoCreationBlock block_;
};

}  // namespace healthui
