#pragma once
// Blood pressure per bucket: the lowest and highest systolic and diastolic
// reading, each member on its own (a bucket may have only one); one point per
// bucket that has any.

#include <functional>
#include <optional>

#include "health/PVStatistics.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVBloodPressureDataSource : public PVSampleBucketDataSource {
  public:
    // (systolic, diastolic), either missing.
    using UserInfoCreationBlock = std::function<std::shared_ptr<PVGraphSeriesChartData>(
        const std::optional<health::PVStatistics>&,
        const std::optional<health::PVStatistics>&)>;

    PVBloodPressureDataSource(PVDisplayTypePtr displayType,
                              std::shared_ptr<health::PVHealthStore> healthStore);
    void setUserInfoCreationBlock(UserInfoCreationBlock block) { block_ = std::move(block); }

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    UserInfoCreationBlock block_;
};

}  // namespace healthui
