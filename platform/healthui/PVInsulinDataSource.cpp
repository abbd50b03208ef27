/*
 * Sums insulin delivery samples into one chart point per time bucket. The constructor asks the
 * base class for the insulin quantity type alone, and pointsForBlock walks the block's buckets,
 * adding up each one's samples. The two sums go into the point twice: as named values for drawing
 * and as user info.
 */
#include "healthui/PVInsulinDataSource.h"

#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVBasicChartPoint.h"

namespace healthui {

PVInsulinDataSource::PVInsulinDataSource(PVDisplayTypePtr displayType,
                                         std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(std::move(displayType),
                                           std::move(healthStore),
                                           {health::PVObjectType::quantityTypeForIdentifier(
                                               health::PVQuantityTypeIdentifierInsulinDelivery)}) {}

std::vector<PVChartPointPtr> PVInsulinDataSource::pointsForBlock(const Block& block) const {
    const health::PVUnit units = health::PVUnit::internationalUnit();
    std::vector<PVChartPointPtr> points;
    for (const auto& bucket : block.buckets) {
        // The block must hold at least one sample list; the first is the one read, as only one
        // type is requested.
        auto samples = samplesStartingIn(block.samples.front(), bucket.start, bucket.end());
        // A bucket without samples gives no point, which keeps it distinct from a point whose
        // total is zero.
        if (samples.empty())
            continue;
        double basal = 0, total = 0;
        for (const auto& sample : samples) {
            auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(sample);
            if (!quantity)
                continue;
            double value = quantity->quantity().doubleValueForUnit(units);
            // Each quantity counts towards the total, and only those marked basal count towards
            // basal too. Samples of 0.5 basal and 2 unmarked give basal 0.5 and total 2.5.
            total += value;
            const auto* reason =
                sample->metadata().isDictionary()
                    ? sample->metadata().find(health::PVMetadataKeyInsulinDeliveryReason)
                    : nullptr;
            if (reason && reason->asInt64() == health::PVInsulinDeliveryReasonBasal)
                basal += value;
        }
        auto point = std::make_shared<PVBasicChartPoint>(
            bucket.start.timeIntervalSinceReferenceDate(),
            bucket.end().timeIntervalSinceReferenceDate(),
            std::map<std::string, double>{{"basal", basal}, {"total", total}});
        // Both values are doubles, so the compiler would not notice if their order, basal first,
        // were swapped.
        point->setUserInfo(userInfo(basal, total));
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace healthui
