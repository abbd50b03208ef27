/*
 * Fetches blood pressure as two statistics queries, systolic and diastolic, and turns them into
 * paired point lists for two min/max chart series. A fetch starts both queries, waits on the main
 * queue until each has answered, then converts the two collections together and answers once. The
 * order systolic, then diastolic runs through the queries, the point lists, the series and the
 * secondary value, so a change to it in one place must be made in the others. Chart points are
 * later read back from the stored value, and the ranges of the secondary value are derived from
 * them.
 */
#include "Models/Data/VLPortraitBloodPressureChartDataProvider.h"

#include "Charts/Chart Series/VLMinMaxSeries.h"
#include "Charts/VLChartPointDictionary.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "health/PVObjectType.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVUnitPreferenceController.h"

using namespace health;

namespace {

// The two collections a fetch joins, written on the main queue only. Each
// query counts once: a handler that answers again changes nothing.
struct BloodPressureJoin {
    // Indexed by slot, 0 for systolic and 1 for diastolic.
    std::optional<PVStatisticsCollection> collections[2];
    // Kept apart from the collections because a query that fails may answer without one, and it
    // must still count as answered or the join would never finish.
    bool answered[2] = {false, false};
    std::optional<base::Error> error;
    bool completed = false;
};

}  // namespace

healthui::PVHealthQueryFetchOperationPtr
VLPortraitBloodPressureChartDataProvider::fetchOperationWithCompletion(FetchCompletion completion) {
    auto range = chartDateRange();
    // Missing charting rules end the fetch like a missing range, since the bucket interval comes
    // from them. The immediate answer still holds two lists, both empty, to keep the systolic and
    // diastolic positions.
    const auto& rules = VLPortraitDataProvider::displayType()->chartingRules();
    // Without a range (the hour scope) there is nothing to ask the store.
    if (!range.minValue() || !range.maxValue() || !rules)
        return immediateFetchOperation(std::move(completion),
                                       VLChartPointLists{VLChartPointList{}, VLChartPointList{}});
    auto start = *range.minValue();
    auto end = *range.maxValue();
    auto interval = rules->intervalComponentsForTimeScope(timeScope());
    // Weak, so that a running query does not keep the provider alive.
    std::weak_ptr<VLPortraitBloodPressureChartDataProvider> weak = base::sharedFrom(this);
    // The outer lambda captures the locals here by reference, so it has to run before this
    // function returns. The query handlers outlive it and therefore capture by value.
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        auto join = std::make_shared<BloodPressureJoin>();
        auto predicate = StorePredicate(PVQuery::predicateForSamplesWithStartDate(start, end, 0));
        std::vector<PVQueryPtr> queries;
        const char* identifiers[2] = {PVQuantityTypeIdentifierBloodPressureSystolic,
                                      PVQuantityTypeIdentifierBloodPressureDiastolic};
        for (int slot = 0; slot < 2; ++slot) {
            auto query = makeCollectionQuery(
                PVObjectType::quantityTypeForIdentifier(identifiers[slot]), predicate, start,
                interval,
                [join, slot, answer, weak](const std::shared_ptr<PVStatisticsCollectionQuery>&,
                                           std::optional<PVStatisticsCollection> collection,
                                           std::optional<base::Error> error) {
                    // Both handlers go through the main queue, so the join needs no lock. If
                    // systolic answers first, answered is {true, false} and the block returns;
                    // diastolic then makes it {true, true} and that block gives the one answer.
                    base::DispatchQueue::main()->async([join, slot, answer, weak,
                                                        collection = std::move(collection),
                                                        error = std::move(error)] {
                        if (join->answered[slot] || join->completed)
                            return;
                        join->answered[slot] = true;
                        join->collections[slot] = collection;
                        // The first error wins. It does not end the fetch at once: the other query
                        // is still awaited, and its data is then discarded.
                        if (error && !join->error)
                            join->error = error;
                        if (!join->answered[0] || !join->answered[1])
                            return;
                        join->completed = true;
                        // If the provider is gone there is nothing to convert with, so the answer
                        // is empty, and carries an error only if a query reported one.
                        auto self = weak.lock();
                        if (join->error || !self)
                            return answer({}, join->error);
                        answer(
                            VLChartPointLists{
                                self->chartPointsFromStatisticsCollection(join->collections[0]),
                                self->chartPointsFromStatisticsCollection(join->collections[1])},
                            std::nullopt);
                    });
                });
            queries.push_back(query);
        }
        return queries;
    });
}

PVQueryPtr VLPortraitBloodPressureChartDataProvider::makeCollectionQuery(
    const PVQuantityTypePtr& quantityType,
    const StorePredicate& predicate,
    base::Date anchorDate,
    const base::DateComponents& interval,
    PVStatisticsCollectionQuery::InitialResultsHandler handler) {
    // Asks for the minimum and maximum of each interval, with the start of the charted range as
    // anchor.
    auto query = std::make_shared<PVStatisticsCollectionQuery>(
        quantityType, predicate, PVStatisticsOptionDiscreteMin | PVStatisticsOptionDiscreteMax,
        anchorDate, interval);
    query->setInitialResultsHandler(std::move(handler));
    return query;
}

// Makes one point per statistics entry, in the collection's order. Without a collection or a
// preferred unit the list is empty and no error is raised.
VLChartPointList VLPortraitBloodPressureChartDataProvider::chartPointsFromStatisticsCollection(
    const std::optional<PVStatisticsCollection>& collection) const {
    VLChartPointList points;
    auto type = VLPortraitDataProvider::displayType();
    auto unitController = profileUnitController();
    auto unit = unitController ? unitController->unitForDisplayType(*type) : std::nullopt;
    if (!collection || !unit)
        return points;
    // A quantity that is absent or incompatible with the unit gives no value, so its key is left
    // out of the point instead of being set to zero.
    auto inUnit = [&](const std::optional<PVQuantity>& q) -> std::optional<double> {
        if (!q || !q->isCompatibleWithUnit(*unit))
            return std::nullopt;
        return type->adjustedValueForDaemonValue(q->doubleValueForUnit(*unit));
    };
    for (const auto& statistics : collection->statistics()) {
        VLChartYDictionary y;
        if (auto lo = inUnit(statistics.minimumQuantity()))
            y[VLMinMaxSeriesMinKey] = *lo;
        if (auto hi = inUnit(statistics.maximumQuantity()))
            y[VLMinMaxSeriesMaxKey] = *hi;
        // The point sits in the middle of its interval: one that runs from 0 to 86400 seconds is
        // drawn at 43200. It is added even when it has neither a minimum nor a maximum.
        auto x = statistics.startDate().addingTimeInterval(
            statistics.endDate().timeIntervalSince(statistics.startDate()) / 2);
        points.push_back(std::make_shared<VLChartPointDictionary>(x, y));
    }
    return points;
}

std::optional<VLChartPointLists> VLPortraitBloodPressureChartDataProvider::generateChartPoints() {
    // The pointer form of any_cast gives null when the stored value is empty or of another type,
    // which becomes no points instead of an exception.
    if (const auto* lists = std::any_cast<VLChartPointLists>(&storedValue()))
        return *lists;
    return std::nullopt;
}

std::shared_ptr<VLChartSeries>
VLPortraitBloodPressureChartDataProvider::generateMinMaxSeriesWithPointStyle(int64_t style) {
    const auto& rules = VLPortraitDataProvider::displayType()->chartingRules();
    auto series = std::make_shared<VLMinMaxSeries>();
    series->setMinPointStyle(style);
    series->setMaxPointStyle(style);
    // Without charting rules the radius and line width stay at the series' own defaults.
    if (rules) {
        series->setPointRadius(rules->chartPointRadiusForTimeScope(timeScope()));
        series->setPointLineWidth(rules->chartPointLineWidthForTimeScope(timeScope()));
    }
    series->setFillColor(gfx::Color::fromWhite(1, 0.5));
    return series;
}

std::vector<std::shared_ptr<VLChartSeries>>
VLPortraitBloodPressureChartDataProvider::generateChartSeries() {
    // Same order as the point lists: style 3 is for systolic, style 2 for diastolic.
    return {generateMinMaxSeriesWithPointStyle(3), generateMinMaxSeriesWithPointStyle(2)};
}

VLDataProviderValuePtr VLPortraitBloodPressureChartDataProvider::generateSecondaryValue() {
    auto value = std::make_shared<VLPortraitBloodPressureDataProviderSecondaryValue>();
    const auto& points = chartPoints();
    // The front list is systolic and the back one diastolic, which relies on there being exactly
    // two lists. With no points loaded, the value is returned with neither range set.
    if (points && !points->empty()) {
        value->setSystolicRange(minMaxRangeForChartPoints(points->front()));
        value->setDiastolicRange(minMaxRangeForChartPoints(points->back()));
    }
    return value;
}
