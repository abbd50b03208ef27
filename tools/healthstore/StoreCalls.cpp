#include "healthstore/StoreCalls.h"

#include <future>

#include "base/Make.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVStatisticsQuery.h"

namespace healthstore {

using namespace health;

std::optional<base::Error> saveObjectsAndWait(const std::shared_ptr<PVHealthStore>& store,
                                              std::vector<PVObjectPtr> objects) {
    std::promise<std::optional<base::Error>> done;
    store->saveObjects(std::move(objects), [&](bool, std::optional<base::Error> error) {
        done.set_value(std::move(error));
    });
    return done.get_future().get();
}

base::Result<PVSampleArray> samplesAndWait(const std::shared_ptr<PVHealthStore>& store,
                                           const PVObjectTypePtr& type,
                                           std::optional<StorePredicate> predicate,
                                           int64_t limit) {
    std::promise<base::Result<PVSampleArray>> done;
    auto query = base::make<PVSampleQuery>(
        type, std::move(predicate), limit, std::vector<PVSortDescriptor>{},
        [&](const auto&, PVSampleArray samples, std::optional<base::Error> error) {
            if (error)
                done.set_value(std::move(*error));
            else
                done.set_value(std::move(samples));
        });
    executeQuery(store, query);
    return done.get_future().get();
}

namespace {

uint32_t optionsFor(const PVQuantityType& type) {
    return type.isCumulative() ? PVStatisticsOptionCumulativeSum
                               : PVStatisticsOptionDiscreteAverage | PVStatisticsOptionDiscreteMin |
                                     PVStatisticsOptionDiscreteMax;
}

base::Result<PVStatistics> statisticsAndWait(const std::shared_ptr<PVHealthStore>& store,
                                             const PVQuantityTypePtr& type,
                                             base::Date start,
                                             base::Date end) {
    StorePredicate predicate;
    predicate.startDateOnOrAfter = start;
    predicate.endDateOnOrBefore = end;
    std::promise<base::Result<PVStatistics>> done;
    auto query = base::make<PVStatisticsQuery>(
        type, predicate, optionsFor(*type),
        [&](const auto&, std::optional<PVStatistics> result, std::optional<base::Error> error) {
            if (error)
                done.set_value(std::move(*error));
            else
                done.set_value(result.value_or(PVStatistics(type, start, end)));
        });
    executeQuery(store, query);
    return done.get_future().get();
}

}  // namespace

base::Result<std::vector<PVStatistics>> dailyStatisticsAndWait(
    const std::shared_ptr<PVHealthStore>& store,
    const PVQuantityTypePtr& type,
    base::Date firstDay,
    int days,
    const base::Calendar& calendar) {
    std::vector<PVStatistics> result;
    base::Date start = calendar.startOfDayForDate(firstDay);
    for (int day = 0; day < days; ++day) {
        auto next = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, start);
        if (!next)
            break;
        const base::Date end = calendar.startOfDayForDate(*next);
        auto statistics = statisticsAndWait(store, type, start, end);
        if (!statistics)
            return statistics.error();
        result.push_back(std::move(*statistics));
        start = end;
    }
    return result;
}

}  // namespace healthstore
