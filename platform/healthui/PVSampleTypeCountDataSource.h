#pragma once
// How many samples of a type start in each bucket: one point per bucket that
// has any, its record made from the count.

#include <memory>
#include <vector>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVSampleTypeCountDataSource : public PVSampleBucketDataSourceWithUserInfo<double> {
  public:
    // Reads the display type's sample type.
    PVSampleTypeCountDataSource(PVDisplayTypePtr displayType,
                                std::shared_ptr<health::PVHealthStore> healthStore);

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
};

}  // namespace healthui
