#pragma once
// Blood pressure per bucket: the lowest and highest systolic and diastolic
// reading, each member on its own (a bucket may have only one); one point per
// bucket that has any.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "health/PVStatistics.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVBloodPressureDataSource
    : public PVSampleBucketDataSourceWithUserInfo<const std::optional<health::PVStatistics>&,
                                                  const std::optional<health::PVStatistics>&> {
  public:
    // (systolic, diastolic), either missing.

    PVBloodPressureDataSource(PVDisplayTypePtr displayType,
                              std::shared_ptr<health::PVHealthStore> healthStore);

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
};

}  // namespace healthui
