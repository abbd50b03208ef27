#pragma once
// Reads the blocks of a quantity series from the store: one statistics
// collection query over the buckets of a run of blocks (months at year scope,
// days at month and week scope, hours below), one chart point per bucket that
// has data. The buckets follow the calendar current when the read starts. A
// month of sums of a cumulative type is the average of its daily sums.

#include <functional>
#include <memory>

#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "health/PVUnit.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVHealthChartPoint.h"

namespace healthui {

class PVQuantityTypeDataSource : public PVChartCacheDataSource {
  public:
    // The app's record of a point, for the selection display.
    using UserInfoCreationBlock = std::function<std::shared_ptr<PVGraphSeriesChartData>(
        const PVQuantityTypeDataSourceValue&)>;

    // options: the statistics to read (average 2, minimum 4, minimum and maximum
    // 12, sum 16), also the chart points' options; unit: the display unit.
    PVQuantityTypeDataSource(std::shared_ptr<health::PVHealthStore> healthStore,
                             health::PVQuantityTypePtr quantityType,
                             uint32_t options,
                             health::PVUnit unit,
                             PVDisplayTypePtr displayType);

    void setUserInfoCreationBlock(UserInfoCreationBlock block) {
        userInfoBlock_ = std::move(block);
    }
    uint32_t options() const { return options_; }
    const health::PVQuantityTypePtr& quantityType() const { return quantityType_; }

    // The bucket of a zoom: month, day, day, hour, hour.
    static base::CalendarUnit bucketUnitForZoom(int64_t zoom);

    // PVChartCacheDataSource:
    PVHealthQueryFetchOperationPtr fetchOperationForBlocks(const PVGraphSeriesDataBlockPath& first,
                                                           const PVGraphSeriesDataBlockPath& last,
                                                           BlocksCompletion completion) override;

  protected:
    // The bucket of a block's points at the zoom (bucketUnitForZoom unless a
    // subclass says otherwise).
    virtual base::CalendarUnit bucketUnitForBlocksOfZoom(int64_t zoom) const;

  private:
    std::shared_ptr<health::PVHealthStore> store_;
    health::PVQuantityTypePtr quantityType_;
    uint32_t options_;
    health::PVUnit unit_;
    PVDisplayTypePtr displayType_;
    UserInfoCreationBlock userInfoBlock_;
};

}  // namespace healthui
