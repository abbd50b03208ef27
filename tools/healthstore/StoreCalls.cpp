/*
 * Starts store calls that report through a completion and blocks the calling thread until that
 * report arrives. Each waiting function keeps a promise on its own stack, which the completion
 * fills by reference, and returns what the future yields. The promise takes one value only, and a
 * completion that never comes leaves the caller waiting forever. The statistics function also
 * works out its range of days before it queries.
 */
#include "healthstore/StoreCalls.h"

#include <future>

#include "base/Make.h"
#include "health/PVError.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVStatisticsCollectionQuery.h"

namespace healthstore {

using namespace health;

std::optional<base::Error> saveObjectsAndWait(const std::shared_ptr<PVHealthStore>& store,
                                              std::vector<PVObjectPtr> objects) {
    std::promise<std::optional<base::Error>> done;
    store->saveObjects(std::move(objects), [&](bool, std::optional<base::Error> error) {
        // The success flag is ignored: callers read an absent error as success.
        done.set_value(std::move(error));
    });
    return done.get_future().get();
}

std::optional<base::Error> saveObjectsFromProducerAndWait(
    const std::shared_ptr<PVHealthStore>& store,
    PVHealthStore::ObjectProducer producer) {
    std::promise<std::optional<base::Error>> done;
    // The producer runs while this thread waits, so what it refers to in the caller's frame still
    // exists.
    store->saveObjectsFromProducer(
        std::move(producer),
        [&](bool, std::optional<base::Error> error) { done.set_value(std::move(error)); });
    return done.get_future().get();
}

std::optional<base::Error> addSamplesAndWait(const std::shared_ptr<PVHealthStore>& store,
                                             PVSampleArray samples,
                                             PVWorkoutPtr workout) {
    std::promise<std::optional<base::Error>> done;
    store->addSamples(
        std::move(samples), std::move(workout),
        [&](bool, std::optional<base::Error> error) { done.set_value(std::move(error)); });
    return done.get_future().get();
}

std::optional<base::Error> saveActivitySummariesAndWait(
    const std::shared_ptr<PVHealthStore>& store,
    std::vector<PVActivitySummaryPtr> summaries) {
    std::promise<std::optional<base::Error>> done;
    store->saveActivitySummaries(std::move(summaries), [&](bool, std::optional<base::Error> error) {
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
            // An error wins over any samples that came with it, so the result holds one or the
            // other.
            if (error)
                done.set_value(std::move(*error));
            else
                done.set_value(std::move(samples));
        });
    executeQuery(store, query);
    return done.get_future().get();
}

namespace {

// The discrete options are separate bits joined into one mask.
uint32_t optionsFor(const PVQuantityType& type) {
    return type.isCumulative() ? PVStatisticsOptionCumulativeSum
                               : PVStatisticsOptionDiscreteAverage | PVStatisticsOptionDiscreteMin |
                                     PVStatisticsOptionDiscreteMax;
}

}  // namespace

base::Result<std::vector<PVStatistics>> dailyStatisticsAndWait(
    const std::shared_ptr<PVHealthStore>& store,
    const PVQuantityTypePtr& type,
    base::Date firstDay,
    int days,
    const base::Calendar& calendar) {
    // For a firstDay of 10 March 15:00 and 3 days, start is 10 March 00:00, lastDay is 12 March
    // and afterLast is 13 March. The calendar adds the days because a day can last 23 or 25 hours
    // where the clocks change.
    const base::Date start = calendar.startOfDayForDate(firstDay);
    const auto lastDay = calendar.dateByAddingUnit(base::CalendarUnit::Day, days - 1, start);
    const auto afterLast = calendar.dateByAddingUnit(base::CalendarUnit::Day, days, start);
    if (!lastDay || !afterLast)
        return PVErrorWithCode(PVErrorInvalidArgument, "The days are out of range");
    StorePredicate predicate;
    predicate.startDateOnOrAfter = start;
    // Taking the start of the day again covers an added date that does not fall on one, as can
    // happen where clocks change at midnight. The bounds apply to a sample's start and end, so one
    // that crosses either edge of the range is left out.
    predicate.endDateOnOrBefore = calendar.startOfDayForDate(*afterLast);
    base::DateComponents oneDay;
    oneDay.setDay(1);

    std::promise<base::Result<PVStatisticsCollection>> done;
    // Anchoring the one-day interval at start makes each interval begin with a calendar day rather
    // than at firstDay's time.
    auto query =
        base::make<PVStatisticsCollectionQuery>(type, predicate, optionsFor(*type), start, oneDay);
    query->setInitialResultsHandler([&](const auto&,
                                        std::optional<PVStatisticsCollection> collection,
                                        std::optional<base::Error> error) {
        // A missing collection without an error also counts as a failure; otherwise the promise
        // would have no value to pass on.
        if (error || !collection)
            done.set_value(error.value_or(
                PVErrorWithCode(PVErrorInternal, "The statistics query gave nothing")));
        else
            done.set_value(std::move(*collection));
    });
    executeQuery(store, query);
    auto collection = done.get_future().get();
    if (!collection)
        return collection.error();

    std::vector<PVStatistics> result;
    // Ends at lastDay, not afterLast, which would add a day beyond the range: the 3 days from 10
    // March give entries for the 10th, 11th and 12th.
    collection->enumerateStatisticsFromDate(
        start, calendar.startOfDayForDate(*lastDay), calendar,
        [&](const PVStatistics& statistics, bool&) { result.push_back(statistics); });
    return result;
}

}  // namespace healthstore
