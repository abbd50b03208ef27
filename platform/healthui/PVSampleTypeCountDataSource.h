#pragma once
// How many samples of a type start in each bucket: one point per bucket that
// has any, its record made from the count.

#include <functional>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVSampleTypeCountDataSource : public PVSampleBucketDataSource {
  public:
    using UserInfoCreationBlock = std::function<std::shared_ptr<PVGraphSeriesChartData>(double)>;

    // Reads the display type's sample type.
    PVSampleTypeCountDataSource(PVDisplayTypePtr displayType,
                                std::shared_ptr<health::PVHealthStore> healthStore);
    void setUserInfoCreationBlock(UserInfoCreationBlock block) { block_ = std::move(block); }

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    UserInfoCreationBlock block_;
};

}  // namespace healthui
