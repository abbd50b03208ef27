/*
 * Charts statistics that the store computes per interval, instead of single samples.
 * fetchOperationWithCompletion runs one collection query, and its handler keeps the statistics
 * inside the chart range as the stored value. Points are made later: generateChartPoints reads the
 * stored statistics, statisticsToChart folds daily ones into chart intervals where needed, and
 * chartPointForStatistics converts them to the user's unit. The stored value therefore stays free
 * of any display unit. The fetch and the folding both depend on shouldUseDailyAverage and must
 * agree on it.
 */
#include "Models/Data/VLPortraitStatisticsChartDataProvider.h"

#include "Charts/Chart Series/VLMinMaxSeries.h"
#include "Charts/VLChartPointDictionary.h"
#include "Charts/VLChartPointNumeric.h"
#include "base/LocalizedString.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryUtilities.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "healthui/PVDateMidpoint.h"
#include "healthui/PVUnitPreferenceController.h"

using namespace health;

namespace {

base::DateComponents oneDay() {
    base::DateComponents components;
    components.setDay(1);
    return components;
}

}  // namespace

// Keeps statistics that lie wholly inside the range, both bounds included. With a range from
// Monday 00:00 to Thursday 00:00, a day ending exactly on Thursday 00:00 stays, while an interval
// running on to Friday is dropped whole, not trimmed. A missing collection stays distinct from one
// with nothing left in range.
std::optional<std::vector<PVStatistics>>
VLPortraitStatisticsChartDataProvider::statisticsByRejectingOutlyingStatisticsFromCollection(
    const std::optional<PVStatisticsCollection>& collection,
    base::Date startDate,
    base::Date endDate) {
    if (!collection)
        return std::nullopt;
    std::vector<PVStatistics> kept;
    for (const auto& statistics : collection->statistics())
        if (statistics.startDate() >= startDate && statistics.endDate() <= endDate)
            kept.push_back(statistics);
    return kept;
}

// Missing charting rules or a missing sample type count as no, so a yes also guarantees that the
// rules exist; statisticsToChart relies on that.
bool VLPortraitStatisticsChartDataProvider::shouldUseDailyAverage() const {
    auto type = VLPortraitDataProvider::displayType();
    const auto& rules = type->chartingRules();
    auto sampleType = type->sampleType();
    if (!rules || !sampleType)
        return false;
    return PVQueryUtilities::shouldUseDailyAverageWithDateComponents(
        rules->intervalComponentsForTimeScope(timeScope()), *sampleType);
}

healthui::PVHealthQueryFetchOperationPtr
VLPortraitStatisticsChartDataProvider::fetchOperationWithCompletion(FetchCompletion completion) {
    auto range = chartDateRange();
    // The cast gives null for a sample type that is not a quantity type, and the fetch then
    // delivers an empty vector without a query.
    auto quantityType = std::dynamic_pointer_cast<const PVQuantityType>(
        VLPortraitDataProvider::displayType()->sampleType());
    // Without a range (the hour scope) there is nothing to ask the store.
    if (!range.minValue() || !range.maxValue() || !quantityType)
        return immediateFetchOperation(std::move(completion), std::vector<PVStatistics>{});
    auto start = *range.minValue();
    auto end = *range.maxValue();
    const auto& rules = VLPortraitDataProvider::displayType()->chartingRules();
    // Daily averages need one statistics object per day, even when the chart interval is longer;
    // statisticsToChart does the folding afterwards. One day is also the interval when there are
    // no rules.
    auto interval = shouldUseDailyAverage() || !rules
                        ? oneDay()
                        : rules->intervalComponentsForTimeScope(timeScope());
    auto options = statisticsOptions_;
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        auto query = std::make_shared<PVStatisticsCollectionQuery>(
            quantityType, StorePredicate(PVQuery::predicateForSamplesWithStartDate(start, end, 0)),
            options, start, interval);
        // The handler captures the dates by value because it runs after this method has returned.
        // It needs no provider, since the filter it calls is static.
        query->setInitialResultsHandler(
            [answer, start, end](const std::shared_ptr<PVStatisticsCollectionQuery>&,
                                 std::optional<PVStatisticsCollection> collection,
                                 std::optional<base::Error> error) {
                auto kept =
                    statisticsByRejectingOutlyingStatisticsFromCollection(collection, start, end);
                // A missing collection becomes an empty any, which the base takes as no value, and
                // not an empty vector, which would count as loaded statistics.
                answer(kept ? std::any(std::move(*kept)) : std::any(), std::move(error));
            });
        return std::vector<PVQueryPtr>{query};
    });
}

// Gives nullptr until statistics are stored. The pointer leads into the stored value and is good
// only until that is replaced.
const std::vector<PVStatistics>* VLPortraitStatisticsChartDataProvider::statisticsValue() {
    // The stored value as it is; asking through value() would start a fetch.
    return std::any_cast<std::vector<PVStatistics>>(&VLPortraitDataProvider::storedValue());
}

// Folds daily statistics into chart intervals, so that a longer interval shows the average of its
// days instead of their total. When the daily rule does not apply, or a collaborator, the range
// start or the unit is missing, the statistics come back as they were.
std::vector<PVStatistics> VLPortraitStatisticsChartDataProvider::statisticsToChart(
    const std::vector<PVStatistics>& statistics) {
    if (!shouldUseDailyAverage())
        return statistics;
    auto type = VLPortraitDataProvider::displayType();
    auto unitController = profileUnitController();
    auto cache = dateCache();
    auto range = chartDateRange();
    auto quantityType = std::dynamic_pointer_cast<const PVQuantityType>(type->sampleType());
    if (!unitController || !cache || !range.minValue() || !quantityType)
        return statistics;
    auto unit = unitController->unitForDisplayType(*type);
    if (!unit)
        return statistics;
    std::function<std::optional<PVStatistics>(const std::vector<PVStatistics>&, base::Date,
                                              base::Date)>
        combine = [&](const std::vector<PVStatistics>& group, base::Date s,
                      base::Date e) -> std::optional<PVStatistics> {
        auto average = PVQueryUtilities::averageSumFromStatistics(group, *unit);
        if (!average)
            return std::nullopt;
        auto combined = PVStatistics::initWithDataType(quantityType, s, e);
        // The average is stored as the sum quantity, because chartPointForStatistics charts the
        // sum when a statistics object has no average quantity.
        combined.setSumQuantity(average);
        return combined;
    };
    // The rules can be used unchecked here, as shouldUseDailyAverage has already returned true.
    // Grouping starts at the range start, the same date the query was given.
    return PVQueryUtilities::arrayByCoalescingObjects<PVStatistics, PVStatistics>(
        statistics, *range.minValue(),
        type->chartingRules()->intervalComponentsForTimeScope(timeScope()), cache->calendar(),
        combine);
}

std::shared_ptr<VLChartPoint> VLPortraitStatisticsChartDataProvider::chartPointForStatistics(
    const PVStatistics& statistics,
    const PVUnit& unit) const {
    auto type = VLPortraitDataProvider::displayType();
    auto x = healthui::PVDateMidpoint(statistics.startDate(), statistics.endDate());
    // Compatibility is checked before converting, so a quantity that does not fit the unit yields
    // no value. The display type's adjustment is applied after the conversion, on the number in
    // the user's unit.
    auto inUnit = [&](const std::optional<PVQuantity>& q) -> std::optional<double> {
        if (!q || !q->isCompatibleWithUnit(unit))
            return std::nullopt;
        return type->adjustedValueForDaemonValue(q->doubleValueForUnit(unit));
    };
    // A missing minimum or maximum just leaves its key out; the point itself is still made.
    if (chartStyle_ == 3) {
        VLChartYDictionary y;
        if (auto lo = inUnit(statistics.minimumQuantity()))
            y[VLMinMaxSeriesMinKey] = *lo;
        if (auto hi = inUnit(statistics.maximumQuantity()))
            y[VLMinMaxSeriesMaxKey] = *hi;
        return std::make_shared<VLChartPointDictionary>(x, y);
    }
    if (chartStyle_ >= 1 && chartStyle_ <= 8) {
        // The choice goes by whether an average quantity is present, with the sum as the fallback.
        // If the chosen one has no usable value, the point keeps its x and has an empty y.
        auto y = statistics.averageQuantity() ? inUnit(statistics.averageQuantity())
                                              : inUnit(statistics.sumQuantity());
        return std::make_shared<VLChartPointNumeric>(x, y);
    }
    return nullptr;
}

std::optional<VLChartPointLists> VLPortraitStatisticsChartDataProvider::generateChartPoints() {
    const auto* statistics = statisticsValue();
    // Nothing loaded gives an empty optional, whereas loaded statistics without a known unit give
    // one empty point list further down.
    if (!statistics)
        return std::nullopt;
    auto type = VLPortraitDataProvider::displayType();
    auto unitController = profileUnitController();
    auto unit = unitController ? unitController->unitForDisplayType(*type) : std::nullopt;
    VLChartPointList points;
    // A style without a point rule charts no points.
    if (unit && chartStyle_ >= 1 && chartStyle_ <= 8) {
        for (const auto& s : statisticsToChart(*statistics))
            if (auto point = chartPointForStatistics(s, *unit))
                points.push_back(std::move(point));
    }
    return VLChartPointLists{std::move(points)};
}

// For cumulative types the average is taken from the stored statistics and not from the folded
// ones, so averages are not averaged a second time. Other types use the base's rule.
std::optional<double> VLPortraitStatisticsChartDataProvider::generateAverageValue() {
    const auto* statistics = statisticsValue();
    if (!statistics || statistics->empty())
        return std::nullopt;
    auto type = VLPortraitDataProvider::displayType();
    auto quantityType = std::dynamic_pointer_cast<const PVQuantityType>(type->sampleType());
    if (quantityType && quantityType->isCumulative()) {
        auto unitController = profileUnitController();
        auto unit = unitController ? unitController->unitForDisplayType(*type) : std::nullopt;
        if (!unit)
            return std::nullopt;
        auto average = PVQueryUtilities::averageSumFromStatistics(*statistics, *unit);
        if (!average)
            return std::nullopt;
        return average->doubleValueForUnit(*unit);
    }
    return VLPortraitChartDataProvider::generateAverageValue();
}

std::optional<std::string>
VLPortraitStatisticsChartDataProvider::averageSecondaryValueFormatString() {
    auto quantityType = std::dynamic_pointer_cast<const PVQuantityType>(
        VLPortraitDataProvider::displayType()->sampleType());
    // This is the same test that generateAverageValue uses, so the label matches the way the
    // number was worked out. A type that is not a quantity type gets the plain average text.
    bool cumulative = quantityType && quantityType->isCumulative();
    return base::localizedString(cumulative ? "DAILY_AVERAGE %@" : "AVERAGE %@",
                                 "Tivoran-Localizable", std::string());
}
