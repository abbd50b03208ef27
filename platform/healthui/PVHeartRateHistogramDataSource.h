#pragma once
// The lowest and highest heart rate per bucket, of one context style: all
// readings (none), those taken during breathing sessions of the maker's
// watches (1), during workouts (2) or during stationary-discordance events
// (3); optionally only within given dates. One point per bucket that has any.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVChartPoint.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

inline constexpr int64_t PVHeartRateHistogramContextStyleBreathing = 1;
inline constexpr int64_t PVHeartRateHistogramContextStyleWorkouts = 2;
inline constexpr int64_t PVHeartRateHistogramContextStyleStationaryDiscordance = 3;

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
