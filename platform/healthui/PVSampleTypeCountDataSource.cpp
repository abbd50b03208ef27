/*
 * Reduces the samples read by the base class to a count per bucket, with each point spanning its
 * bucket and the count as its value.
 */
#include "healthui/PVSampleTypeCountDataSource.h"

#include "healthui/PVBasicChartPoint.h"

namespace healthui {

// The display type is copied, not moved, because the same argument list also reads it, in no fixed
// order. A null one gives a null sample type, which the base does not query.
PVSampleTypeCountDataSource::PVSampleTypeCountDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(displayType,
                                           std::move(healthStore),
                                           {displayType ? displayType->sampleType() : nullptr}) {}

std::vector<PVChartPointPtr> PVSampleTypeCountDataSource::pointsForBlock(const Block& block) const {
    std::vector<PVChartPointPtr> points;
    for (const auto& bucket : block.buckets) {
        auto count = static_cast<double>(
            samplesStartingIn(block.samples.front(), bucket.start, bucket.end()).size());
        // An empty bucket gets no point, not a point at zero.
        if (count == 0)
            continue;
        auto point = std::make_shared<PVBasicChartPoint>(
            bucket.start.timeIntervalSinceReferenceDate(),
            bucket.end().timeIntervalSinceReferenceDate(), count);
        point->setUserInfo(userInfo(count));
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace healthui
