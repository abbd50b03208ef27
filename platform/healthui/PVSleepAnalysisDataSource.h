#pragma once
// The chart source of the sleep room: for each night (a sleep day from 18:00
// to 18:00) of the blocks asked for, its points in all three chart types of
// PVSleepChartPoint, each with the record its user-info block makes of the
// night, its primary period and the chart type. The block runs on the store's
// thread. Nights without time in bed or asleep give no points.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "health/PVSleepDay.h"
#include "health/PVSleepPeriod.h"
#include "health/PVSleepSchedule.h"
#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

// Which reading of the nights a sleep series shows.
struct PVSleepAnalysisDataSourceContext {
    enum ChartType : int64_t { Duration = 0, Period = 1, Efficiency = 2 };
    int64_t chartType = Duration;

    static PVSleepAnalysisDataSourceContext sleepAnalysisDataSourceContextWithChartType(
        int64_t chartType) {
        return {chartType};
    }
    bool operator==(const PVSleepAnalysisDataSourceContext&) const = default;
};

class PVSleepAnalysisDataSource
    : public PVSampleBucketDataSourceWithUserInfo<const health::PVSleepDay&,
                                                  const std::optional<health::PVSleepPeriod>&,
                                                  PVSleepAnalysisDataSourceContext> {
  public:
    PVSleepAnalysisDataSource(PVDisplayTypePtr displayType,
                              std::shared_ptr<health::PVHealthStore> healthStore);

    // The schedule the nights' bedtimes are measured against; none by default.
    // Set before the first fetch.
    void setSleepSchedule(std::optional<health::PVSleepSchedule> schedule) {
        schedule_ = std::move(schedule);
    }

  protected:
    // PVSampleBucketDataSource:
    base::CalendarUnit bucketUnitForZoom(int64_t zoom) const override;
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
    double sampleLeadInterval() const override;

  private:
    std::optional<health::PVSleepSchedule> schedule_;
};

}  // namespace healthui
