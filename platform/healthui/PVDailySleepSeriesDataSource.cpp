/*
 * Turns sleep samples into chart points by adding up, for each time bucket, the seconds spent in
 * each category value. The zoom picks the bucket unit, and pointsForBlock then shifts each bucket,
 * clips the samples to it and emits one point per value found. Nothing is stored here between
 * calls.
 */
#include "healthui/PVDailySleepSeriesDataSource.h"

#include <algorithm>
#include <map>

#include "health/PVCategorySample.h"
#include "healthui/PVBasicChartPoint.h"
#include "healthui/PVCalendarDateTransform.h"

namespace healthui {

PVDailySleepSeriesDataSource::PVDailySleepSeriesDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(displayType,
                                           std::move(healthStore),
                                           {displayType ? displayType->sampleType() : nullptr}) {}

base::CalendarUnit PVDailySleepSeriesDataSource::bucketUnitForZoom(int64_t zoom) const {
    return zoom == 0 ? base::CalendarUnit::Month : base::CalendarUnit::Day;
}

std::vector<PVChartPointPtr> PVDailySleepSeriesDataSource::pointsForBlock(
    const Block& block) const {
    // A night belongs to the morning it ends in.
    const double shift = static_cast<double>(PVCalendarDateTransformPreceding6PM.hourOffset) * 3600;
    std::vector<PVChartPointPtr> points;
    for (const auto& bucket : block.buckets) {
        // Both ends move by the same offset, so neighbouring buckets still meet without gap or
        // overlap.
        base::Date start = bucket.start.addingTimeInterval(shift);
        base::Date end = bucket.end().addingTimeInterval(shift);
        std::map<int64_t, double> seconds;
        // The constructor asks for a single sample type, so front() is the list that holds the
        // sleep samples.
        for (const auto& sample : block.samples.front()) {
            auto category = std::dynamic_pointer_cast<const health::PVCategorySample>(sample);
            // A sample crossing a boundary is split between buckets: with the boundary at 18:00,
            // one from 17:00 to 19:00 adds 3600 seconds to each side. Samples wholly outside come
            // out with to <= from and are skipped.
            base::Date from = std::max(sample->startDate(), start);
            base::Date to = std::min(sample->endDate(), end);
            if (!category || to <= from)
                continue;
            seconds[category->value()] += to.timeIntervalSince(from);
        }
        // The ordered map yields points by ascending category value within a bucket. A bucket with
        // no matching time yields no point at all, not a zero.
        for (const auto& [value, duration] : seconds) {
            auto point =
                std::make_shared<PVBasicChartPoint>(start.timeIntervalSinceReferenceDate(),
                                                    end.timeIntervalSinceReferenceDate(), duration);
            point->setUserInfo(userInfo(value, duration));
            points.push_back(std::move(point));
        }
    }
    return points;
}

}  // namespace healthui
