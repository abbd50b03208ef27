#pragma once
// Insulin delivered per bucket: the basal part and the total, in international
// units; one point per bucket that has any.

#include <memory>
#include <vector>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVInsulinDataSource : public PVSampleBucketDataSourceWithUserInfo<double, double> {
  public:
    // (basal, total).

    PVInsulinDataSource(PVDisplayTypePtr displayType,
                        std::shared_ptr<health::PVHealthStore> healthStore);

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
};

}  // namespace healthui
