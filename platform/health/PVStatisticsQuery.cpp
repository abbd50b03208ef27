#include "health/PVStatisticsQuery.h"

#include <algorithm>

#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"

namespace health {

PVStatisticsQuery::PVStatisticsQuery(PVQuantityTypePtr quantityType,
                                     std::optional<StorePredicate> quantitySamplePredicate,
                                     uint32_t options,
                                     CompletionHandler completionHandler)
    : PVQuery(quantityType, std::move(quantitySamplePredicate)),
      quantityType_(std::move(quantityType)),
      options_(options),
      completionHandler_(std::move(completionHandler)) {}

PVStatistics PVStatisticsQuery::statisticsOfSamples(const PVQuantityTypePtr& type,
                                                    const PVSampleArray& samples,
                                                    uint32_t options,
                                                    base::Date start,
                                                    base::Date end) {
    PVStatistics statistics(type, start, end);
    const PVUnit& unit = type->canonicalUnit();
    double sum = 0, minimum = 0, maximum = 0;
    int64_t count = 0;
    for (const auto& sample : samples) {
        auto quantitySample = std::dynamic_pointer_cast<PVQuantitySample>(sample);
        if (!quantitySample)
            continue;
        double value = quantitySample->quantity().doubleValueForUnit(unit);
        minimum = count == 0 ? value : std::min(minimum, value);
        maximum = count == 0 ? value : std::max(maximum, value);
        sum += value;
        ++count;
    }
    statistics.setDataCount(count);
    if (count == 0)
        return statistics;
    if (options & PVStatisticsOptionCumulativeSum)
        statistics.setSumQuantity(PVQuantity(unit, sum));
    if (options & PVStatisticsOptionDiscreteAverage)
        statistics.setAverageQuantity(PVQuantity(unit, sum / static_cast<double>(count)));
    if (options & PVStatisticsOptionDiscreteMin)
        statistics.setMinimumQuantity(PVQuantity(unit, minimum));
    if (options & PVStatisticsOptionDiscreteMax)
        statistics.setMaximumQuantity(PVQuantity(unit, maximum));
    return statistics;
}

void PVStatisticsQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = std::static_pointer_cast<PVStatisticsQuery>(shared_from_this());
    auto fetched = store->_samplesOfType(*objectType(), predicate());
    if (!fetched) {
        if (completionHandler_)
            completionHandler_(self, std::nullopt, fetched.error());
        return;
    }
    base::Date start = base::Date::distantPast();
    base::Date end = base::Date::distantFuture();
    if (predicate() && predicate()->startDateOnOrAfter)
        start = *predicate()->startDateOnOrAfter;
    if (predicate() && predicate()->endDateOnOrBefore)
        end = *predicate()->endDateOnOrBefore;
    auto statistics = statisticsOfSamples(quantityType_, *fetched, options_, start, end);
    if (completionHandler_ && isActive())
        completionHandler_(self, std::move(statistics), std::nullopt);
    _stop();
}

}  // namespace health
