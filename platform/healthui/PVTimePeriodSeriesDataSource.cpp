/*
 * Builds chart points from the time that samples overlap each bucket of a block. Samples are
 * clipped to the bucket's bounds and their lengths added up; the sum becomes the point's value and
 * also goes, with the sample count and the interval, into its user info.
 */
#include "healthui/PVTimePeriodSeriesDataSource.h"

#include <algorithm>

#include "healthui/PVBasicChartPoint.h"

namespace healthui {

PVTimePeriodSeriesDataSource::PVTimePeriodSeriesDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(displayType,
                                           std::move(healthStore),
                                           {displayType ? displayType->sampleType() : nullptr}) {}

std::vector<PVChartPointPtr> PVTimePeriodSeriesDataSource::pointsForBlock(
    const Block& block) const {
    base::DateComponents interval;
    interval.setValue(1, bucketUnitForZoom(block.path.zoom));
    std::vector<PVChartPointPtr> points;
    for (const auto& bucket : block.buckets) {
        double seconds = 0;
        int64_t records = 0;
        // The constructor gives the base one sample type, so only the first sample list is read;
        // front() needs it to exist.
        for (const auto& sample : block.samples.front()) {
            base::Date from = std::max(sample->startDate(), bucket.start);
            base::Date to = std::min(sample->endDate(), bucket.end());
            // A sample that merely touches the bucket is not counted.
            if (to <= from)
                continue;
            seconds += to.timeIntervalSince(from);
            ++records;
        }
        if (records == 0)
            continue;
        auto point = std::make_shared<PVBasicChartPoint>(
            bucket.start.timeIntervalSinceReferenceDate(),
            bucket.end().timeIntervalSinceReferenceDate(), seconds);
        point->setUserInfo(userInfo(seconds, records, interval));
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace healthui
