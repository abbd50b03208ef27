#pragma once
// The lowest and highest heart rate per bucket, of one context: all readings
// (no context), those taken during breathing sessions of the maker's watches
// (1) or during workouts (2), or the walking averages (3); optionally only
// within given dates. One point per bucket that has any.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVChartPoint.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVHeartRateHistogramDataSource
    : public PVSampleBucketDataSourceWithUserInfo<const PVChartPoint&> {
  public:
    // The point, which answers its minimum and maximum.

    PVHeartRateHistogramDataSource(std::shared_ptr<health::PVHealthStore> healthStore,
                                   std::optional<int64_t> heartRateContextStyle,
                                   PVDisplayTypePtr baseDisplayType,
                                   std::optional<base::Date> specificStartDate,
                                   std::optional<base::Date> specificEndDate,
                                   UserInfoCreationBlock userInfoCreationBlock);

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    std::optional<int64_t> context_;
    std::optional<base::Date> start_;
    std::optional<base::Date> end_;
};

}  // namespace healthui
