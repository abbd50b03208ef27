#pragma once
// One bar per sample across its time, in the row of its category value (rows
// in the value order given, top first; any sample in row 0 without one): the
// stacked rows of sleep states or workouts. A sample belongs to the block
// holding its start.

#include <memory>
#include <vector>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVHorizontalTimePeriodDataSource
    : public PVSampleBucketDataSourceWithUserInfo<base::Date, base::Date> {
  public:
    // (start, end) of the sample.

    PVHorizontalTimePeriodDataSource(PVDisplayTypePtr displayType,
                                     std::shared_ptr<health::PVHealthStore> healthStore);
    void setValueOrder(std::vector<int64_t> order) { valueOrder_ = std::move(order); }

  protected:
    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;

  private:
    std::vector<int64_t> valueOrder_;
};

}  // namespace healthui
