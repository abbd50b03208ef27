#pragma once
// Insulin delivered per bucket: the basal part and the total, in international
// units; one point per bucket that has any.

#include <functional>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVInsulinDataSource : public PVSampleBucketDataSource {
  public:
    // (basal, total).
    using UserInfoCreationBlock =
        std::function<std::shared_ptr<PVGraphSeriesChartData>(double, double)>;

    PVInsulinDataSource(PVDisplayTypePtr displayType,
                        std::shared_ptr<health::PVHealthStore> healthStore);
    void setUserInfoCreationBlock(UserInfoCreationBlock block) { block_ = std::move(block); }

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    UserInfoCreationBlock block_;
};

}  // namespace healthui
