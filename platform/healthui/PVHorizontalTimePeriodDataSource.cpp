/*
 * Makes a chart point for each sample that has a row, spanning its start to its end, with the row
 * number as its y value. The same two dates go into the user info.
 */
#include "healthui/PVHorizontalTimePeriodDataSource.h"

#include <algorithm>

#include "health/PVCategorySample.h"
#include "healthui/PVBasicChartPoint.h"

namespace healthui {

PVHorizontalTimePeriodDataSource::PVHorizontalTimePeriodDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(displayType,
                                           std::move(healthStore),
                                           {displayType ? displayType->sampleType() : nullptr}) {}

std::vector<PVChartPointPtr> PVHorizontalTimePeriodDataSource::pointsForBlock(
    const Block& block) const {
    std::vector<PVChartPointPtr> points;
    base::Date start = PVGraphSeriesDataBlockPathMinimumX(block.path);
    base::Date end = PVGraphSeriesDataBlockPathMaximumX(block.path);
    for (const auto& sample : samplesStartingIn(block.samples.front(), start, end)) {
        // Samples that are not category samples stay in row 0, even when an order is set.
        double row = 0;
        if (auto category = std::dynamic_pointer_cast<const health::PVCategorySample>(sample)) {
            // With the order 3, 1, 5 a value of 5 goes to row 2 and a value of 4 is left out. With
            // an empty order begin and end are equal, so the subtraction below gives row 0 for
            // every value.
            auto it = std::find(valueOrder_.begin(), valueOrder_.end(), category->value());
            if (!valueOrder_.empty() && it == valueOrder_.end())
                continue;  // a value the chart has no row for
            row = static_cast<double>(it - valueOrder_.begin());
        }
        auto point = std::make_shared<PVBasicChartPoint>(
            sample->startDate().timeIntervalSinceReferenceDate(),
            sample->endDate().timeIntervalSinceReferenceDate(), row);
        point->setUserInfo(userInfo(sample->startDate(), sample->endDate()));
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace healthui
