/*
 * Holds buckets at one day from zoom 3 up; lower zooms follow bucketUnitForZoom.
 */
#include "healthui/PVSingleDailyValueQuantityTypeDataSource.h"

namespace healthui {

base::CalendarUnit PVSingleDailyValueQuantityTypeDataSource::bucketUnitForBlocksOfZoom(
    int64_t zoom) const {
    return zoom >= 3 ? base::CalendarUnit::Day : bucketUnitForZoom(zoom);
}

}  // namespace healthui
