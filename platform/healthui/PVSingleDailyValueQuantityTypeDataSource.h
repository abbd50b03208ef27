#pragma once
// A quantity series that keeps one value a day even at the day and hour
// scopes (a daily reading, such as a resting rate): below the week its buckets
// stay days instead of becoming hours.

#include "healthui/PVQuantityTypeDataSource.h"

namespace healthui {

class PVSingleDailyValueQuantityTypeDataSource : public PVQuantityTypeDataSource {
  public:
    using PVQuantityTypeDataSource::PVQuantityTypeDataSource;

  protected:
    // PVQuantityTypeDataSource:
    base::CalendarUnit bucketUnitForBlocksOfZoom(int64_t zoom) const override;
};

}  // namespace healthui
