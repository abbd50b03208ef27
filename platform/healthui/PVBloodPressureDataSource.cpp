/*
 * Turns a block of systolic and diastolic samples into chart points, at most one per time bucket.
 * For each bucket, pointsForBlock runs minMax once per type, stores the results in the point under
 * named keys and also hands them to the base class's userInfo. The two types are told apart by
 * position alone, so the constructor's list and the indices in pointsForBlock must stay in step.
 */
#include "healthui/PVBloodPressureDataSource.h"

#include <algorithm>
#include <string>

#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVBasicChartPoint.h"

namespace healthui {

namespace {

// The lowest and highest of the samples starting in the bucket, or none.
std::optional<health::PVStatistics> minMax(const health::PVSampleArray& samples,
                                           const health::PVObjectTypePtr& type,
                                           const base::DateInterval& bucket) {
    const health::PVUnit mmHg = health::PVUnit::unitFromString("mmHg");
    std::optional<double> lowest, highest;
    int64_t count = 0;
    for (const auto& sample : samples) {
        // The range is half-open: a sample starting exactly at the bucket's end is left out, so
        // adjoining buckets do not both count it. Where the sample ends plays no part.
        if (sample->startDate() < bucket.start || sample->startDate() >= bucket.end())
            continue;
        auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(sample);
        if (!quantity)
            continue;
        double value = quantity->quantity().doubleValueForUnit(mmHg);
        // The first value fills the empty optional, so no artificial starting limit is needed:
        // 118, 131, 124 give lowest 118, highest 131 and count 3.
        lowest = lowest ? std::min(*lowest, value) : value;
        highest = highest ? std::max(*highest, value) : value;
        ++count;
    }
    // Past this check both optionals are set, which makes dereferencing them below valid.
    if (count == 0)
        return std::nullopt;
    health::PVStatistics statistics(std::dynamic_pointer_cast<const health::PVQuantityType>(type),
                                    bucket.start, bucket.end());
    statistics.setMinimumQuantity(health::PVQuantity(mmHg, *lowest));
    statistics.setMaximumQuantity(health::PVQuantity(mmHg, *highest));
    statistics.setDataCount(count);
    return statistics;
}

}  // namespace

// Systolic must come first: pointsForBlock reads index 0 of the types and samples as systolic and
// index 1 as diastolic.
PVBloodPressureDataSource::PVBloodPressureDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(
          std::move(displayType),
          std::move(healthStore),
          {health::PVObjectType::quantityTypeForIdentifier(
               health::PVQuantityTypeIdentifierBloodPressureSystolic),
           health::PVObjectType::quantityTypeForIdentifier(
               health::PVQuantityTypeIdentifierBloodPressureDiastolic)}) {}

std::vector<PVChartPointPtr> PVBloodPressureDataSource::pointsForBlock(const Block& block) const {
    const health::PVUnit mmHg = health::PVUnit::unitFromString("mmHg");
    std::vector<PVChartPointPtr> points;
    for (const auto& bucket : block.buckets) {
        auto systolic = minMax(block.samples[0], sampleTypes()[0], bucket);
        auto diastolic = minMax(block.samples[1], sampleTypes()[1], bucket);
        if (!systolic && !diastolic)
            continue;
        std::map<std::string, double> values;
        auto add = [&](const std::optional<health::PVStatistics>& s, const std::string& name) {
            if (!s)
                return;
            // A type without readings adds no keys, so a bucket with only systolic values gets
            // systolicMin and systolicMax and nothing for diastolic.
            values[name + "Min"] = s->minimumQuantity()->doubleValueForUnit(mmHg);
            values[name + "Max"] = s->maximumQuantity()->doubleValueForUnit(mmHg);
        };
        add(systolic, "systolic");
        add(diastolic, "diastolic");
        auto point = std::make_shared<PVBasicChartPoint>(
            bucket.start.timeIntervalSinceReferenceDate(),
            bucket.end().timeIntervalSinceReferenceDate(), std::move(values));
        point->setUserInfo(userInfo(systolic, diastolic));
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace healthui
