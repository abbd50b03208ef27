/*
 * Supplies the fetch step of five data providers. Four of them work in two stages: a query for the
 * newest sample picks the day, and its handler then runs a second query over that day whose result
 * becomes the answer. The fifth needs only the first stage and turns the sample's end date into a
 * secondary value. In the two-stage providers a failed first query answers with an empty pointer
 * and the error, while an absent sample answers with a no-data value. The handlers copy what they
 * need and do not reach back into the provider.
 */
#include "Models/Data/VLCurrentValueDataProviders.h"

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "Models/Categories/VLFormatters.h"
#include "Models/Categories/VLHealthStoreExtensions.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Calendar.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "health/PVCategoryType.h"
#include "health/PVMetadata.h"
#include "health/PVObjectType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVQueryUtilities.h"
#include "health/PVStatisticsQuery.h"
#include "health/PVTypeIdentifiers.h"

using namespace health;
using healthui::PVHealthQueryFetchOperationPtr;

namespace {

// Stands for a fetch that ended without a value to show, as distinct from the empty pointer sent
// when the first query fails.
VLDataProviderValuePtr noData() {
    return std::make_shared<VLDataProviderNoDataCurrentValue>();
}

// The identity-transform day that holds the sample's end.
base::DateInterval sampleDay(const PVSample& sample) {
    // A sample from 23:00 to 01:00 belongs to the day of its 01:00 end.
    auto calendar = base::Calendar::current();
    auto start = healthui::PVStartOfRollingDayForDate(sample.endDate(), calendar,
                                                      healthui::PVCalendarDateTransformNone);
    return base::DateInterval(start, healthui::PVEndOfRollingDayWithStart(start, calendar));
}

std::optional<StorePredicate> storePredicate(const std::optional<PVPredicate>& p) {
    if (!p)
        return std::nullopt;
    return StorePredicate(*p);
}

// The display type's condition on the samples its values count.
std::optional<PVPredicate> defaultValuePredicate(const healthui::PVDisplayType& displayType) {
    // Empty both when the display type has no charting predicate for this scope and when the one
    // it has carries no condition.
    auto charting = displayType.chartingPredicateForTimeScope(2);
    return charting ? charting->predicate() : std::nullopt;
}

}  // namespace

// Sums the day of the newest sample, not necessarily today: if that sample ended last Tuesday, the
// answer is Tuesday's total, dated with the sample's end.
PVHealthQueryFetchOperationPtr
VLCumulativeSumCurrentValueDataProvider::fetchOperationWithCompletion(FetchCompletion completion) {
    auto store = healthStore();
    auto quantityType =
        std::dynamic_pointer_cast<const PVQuantityType>(displayType()->sampleType());
    // This outer lambda captures locals by reference, so it may only be called before the function
    // returns. The query handlers inside run later and therefore capture copies.
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        return std::vector<PVQueryPtr>{VLQueryForMostRecentSampleOfType(
            quantityType, std::nullopt,
            [answer, store, quantityType](PVSamplePtr sample, std::optional<base::Error> error) {
                if (error)
                    return answer({}, std::move(error));
                // quantityType is null when the display type's sample type is not a quantity type,
                // and then there is nothing to sum.
                if (!sample || !quantityType)
                    return answer(noData(), std::nullopt);
                auto endDate = sample->endDate();
                auto statistics = std::make_shared<PVStatisticsQuery>(
                    quantityType, std::nullopt, PVStatisticsOptionCumulativeSum,
                    [answer, endDate](const std::shared_ptr<PVStatisticsQuery>&,
                                      std::optional<PVStatistics> result,
                                      std::optional<base::Error> error) {
                        // A sum takes precedence: when there is one, an error beside it is not
                        // passed on. Without a sum, the no-data value goes out together with the
                        // error.
                        if (result && result->sumQuantity()) {
                            auto value =
                                std::make_shared<VLGenericQuantityDataProviderCurrentValue>(
                                    *result->sumQuantity());
                            value->setDate(endDate);
                            return answer(VLDataProviderValuePtr(value), std::nullopt);
                        }
                        answer(noData(), std::move(error));
                    });
                // The query has no predicate, so this interval is what confines the sum to one
                // day. It has to be set before the query is executed.
                statistics->_setDateInterval(sampleDay(*sample));
                if (store)
                    executeQuery(store, statistics);
            })};
    });
}

// Counts the samples of the newest sample's day or, for time-period types, adds up their lengths
// in seconds. Three samples of one hour give 3 in the first case and 10800 in the second.
PVHealthQueryFetchOperationPtr VLCountCurrentValueDataProvider::fetchOperationWithCompletion(
    FetchCompletion completion) {
    auto store = healthStore();
    auto sampleType = displayType()->sampleType();
    auto valuePredicate = defaultValuePredicate(*displayType());
    // Types shown as time periods (stand hours) get the samples' total length:
    // their formatter reads seconds, so a bare count of 5 would read "0 min".
    const bool asTimePeriod =
        vl_valueFormatterClass(*displayType()->objectType()) == VLValueFormatterClass::TimePeriod;
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        // The newest sample is looked up without valuePredicate, which only the second query
        // applies. A day whose samples all fail that condition therefore gives a value of 0, not a
        // no-data value.
        return std::vector<PVQueryPtr>{VLQueryForMostRecentSampleOfType(
            sampleType, std::nullopt,
            [answer, store, sampleType, valuePredicate, asTimePeriod](
                PVSamplePtr sample, std::optional<base::Error> error) {
                if (error)
                    return answer({}, std::move(error));
                if (!sample)
                    return answer(noData(), std::nullopt);
                auto day = sampleDay(*sample);
                auto endDate = sample->endDate();
                auto predicate = VLPredicateMatchingPredicates(
                    valuePredicate,
                    PVQuery::predicateForSamplesWithStartDate(day.start, day.end(), 0));
                // No sort order is given, because neither a count nor a sum depends on it.
                auto query = std::make_shared<PVSampleQuery>(
                    sampleType, storePredicate(predicate), 0, std::vector<PVSortDescriptor>{},
                    [answer, endDate, asTimePeriod](const std::shared_ptr<PVSampleQuery>&,
                                                    PVSampleArray results,
                                                    std::optional<base::Error> error) {
                        // A failure in this second stage sends a no-data value beside the error,
                        // unlike the empty pointer of the first stage.
                        if (error)
                            return answer(noData(), std::move(error));
                        double total = static_cast<double>(results.size());
                        if (asTimePeriod) {
                            // Lengths are added sample by sample without merging, so overlapping
                            // samples each count in full.
                            total = 0;
                            for (const auto& result : results)
                                total += result->endDate().timeIntervalSince(result->startDate());
                        }
                        auto value = std::make_shared<VLGenericDataProviderCurrentValue>(total);
                        // The date is the end of the newest sample found in the first stage,
                        // whichever samples the second query returned.
                        value->setDate(endDate);
                        answer(VLDataProviderValuePtr(value), std::nullopt);
                    });
                if (store)
                    executeQuery(store, query);
            })};
    });
}

// Measures how much of the latest day is covered by matching samples. Periods are merged before
// they are added: 22:00 to 23:00 and 22:30 to 23:30 give 5400 seconds, not 7200. The value
// condition applies in both stages, so a sample that fails it cannot pick the day.
PVHealthQueryFetchOperationPtr
VLMostRecentTimePeriodCurrentValueDataProvider::fetchOperationWithCompletion(
    FetchCompletion completion) {
    auto store = healthStore();
    auto cache = dateCache();
    auto sampleType = displayType()->sampleType();
    auto valuePredicate = defaultValuePredicate(*displayType());
    // The display type decides where its day begins. The same transform serves the sample's day
    // and today, so that the two can be compared below.
    auto transform = vl_startOfDayTransform(*displayType());
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        return std::vector<PVQueryPtr>{VLQueryForMostRecentSampleOfType(
            sampleType, valuePredicate,
            [answer, store, cache, sampleType, valuePredicate, transform](
                PVSamplePtr sample, std::optional<base::Error> error) {
                if (error)
                    return answer({}, std::move(error));
                if (!sample || !cache)
                    return answer(noData(), std::nullopt);
                auto calendar = cache->calendar();
                auto dayStart =
                    healthui::PVStartOfRollingDayForDate(sample->endDate(), calendar, transform);
                auto dayEnd = healthui::PVEndOfRollingDayWithStart(dayStart, calendar);
                // The time is read when the first answer arrives, so a fetch that crosses the end
                // of a day uses the new one.
                auto todayStart = cache->startOfRollingDay(base::Date::now(), transform);
                auto todayEnd = cache->endOfRollingDay(base::Date::now(), transform);
                // Never past today.
                auto start = std::min(dayStart, todayStart);
                // Start and end are limited separately. If the sample's rolling day lies after
                // today's, both fall back to today's bounds and the window is still a whole day;
                // an earlier day is left as it is.
                auto end = std::min(dayEnd, todayEnd);
                auto endDate = sample->endDate();
                auto predicate = VLPredicateMatchingPredicates(
                    valuePredicate, PVQuery::predicateForSamplesWithStartDate(start, end, 0));
                auto query = std::make_shared<PVSampleQuery>(
                    sampleType, storePredicate(predicate), 0,
                    std::vector<PVSortDescriptor>{PVSortDescriptor::sortDescriptorWithKey(
                        PVSampleSortIdentifierStartDate, true)},
                    [answer, start, end, endDate](const std::shared_ptr<PVSampleQuery>&,
                                                  PVSampleArray results,
                                                  std::optional<base::Error> error) {
                        auto periods =
                            PVQueryUtilities::coalesceTimePeriodsFromSamples(results, start, end);
                        double total =
                            PVQueryUtilities::totalDurationFromCoalescedDateIntervals(periods);
                        // A total of 0 counts as no data, and an error discards even a positive
                        // total.
                        if (total > 0 && !error) {
                            auto value = std::make_shared<VLGenericDataProviderCurrentValue>(total);
                            value->setDate(endDate);
                            return answer(VLDataProviderValuePtr(value), std::nullopt);
                        }
                        answer(noData(), std::move(error));
                    });
                if (store)
                    executeQuery(store, query);
            })};
    });
}

// Finds the newest matching sleep sample, takes the day its start falls in and asks the sleep
// query for that day's result.
PVHealthQueryFetchOperationPtr VLSleepCurrentValueDataProvider::fetchOperationWithCompletion(
    FetchCompletion completion) {
    auto store = healthStore();
    auto cache = dateCache();
    auto transform = vl_startOfDayTransform(*displayType());
    // Fixed when the operation is made. Without a date cache, the present moment takes the place
    // of the end of today.
    auto endOfToday =
        cache ? cache->endOfRollingDay(base::Date::now(), transform) : base::Date::now();
    // This bounds the start date by the display type's own day. VLQueryForMostRecentSampleOfType
    // adds its bound on the end date, and a sample has to meet both.
    auto predicate = PVPredicate::andPredicateWithSubpredicates(
        {PVPredicate::comparison(PVPredicateKeyPathStartDate, PVPredicateOperator::LessThan,
                                 endOfToday),
         PVQuery::predicateForCategorySamplesWithOperatorType(PVPredicateOperator::NotEqualTo, 2)});
    PVObjectTypePtr sleepType =
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis);
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        return std::vector<PVQueryPtr>{VLQueryForMostRecentSampleOfType(
            sleepType, predicate,
            [answer, store, transform](PVSamplePtr sample, std::optional<base::Error> error) {
                // The block copies sample and error, because the handler's parameters are gone by
                // the time it runs.
                base::DispatchQueue::main()->async([answer, store, transform, sample, error] {
                    if (error)
                        return answer({}, error);
                    if (!sample || !store)
                        return answer(noData(), std::nullopt);
                    auto calendar = base::Calendar::current();
                    // The day is chosen by the sample's start, where the other providers use the
                    // end: sleep from 23:00 to 07:00 is placed by 23:00.
                    auto start = transform(calendar, sample->startDate());
                    // Calendar arithmetic allows for days of 23 or 25 hours when the clocks
                    // change. The flat 86400 seconds serve only when the calendar gives no date.
                    auto end = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, start)
                                   .value_or(start.addingTimeInterval(86400));
                    base::DateComponents oneDay;
                    oneDay.setDay(1);
                    auto query = PVQueryUtilities::sleepQueryWithStartDate(
                        start, end, oneDay, calendar, store,
                        [answer](std::optional<std::vector<PVSleepQueryResult>> results,
                                 std::optional<base::Error> error) {
                            // Only the first result is shown. One without preferred intervals also
                            // ends as no data, inside dataProviderValueWithSleepQueryResult.
                            if (!results || results->empty())
                                return answer(noData(), std::move(error));
                            answer(VLSleepDataProviderCurrentValue::
                                       dataProviderValueWithSleepQueryResult(results->front()),
                                   std::move(error));
                        });
                    executeQuery(store, query);
                });
            })};
    });
}

// Needs a single query. The display type's identifier selects both the sample that counts and the
// label: 78 and 80 filter the samples and get a dot, while the others take the newest sample of
// the type.
PVHealthQueryFetchOperationPtr
VLMostRecentDateSecondaryValueDataProvider::fetchOperationWithCompletion(
    FetchCompletion completion) {
    auto identifier = displayType()->displayTypeIdentifier();
    std::optional<PVPredicate> predicate;
    if (identifier == 78)
        predicate =
            PVQuery::predicateForCategorySamplesWithOperatorType(PVPredicateOperator::EqualTo, 2);
    else if (identifier == 80)
        predicate = PVQuery::predicateForObjectsWithMetadataKey(PVMetadataKeyMenstrualCycleStart,
                                                                PVPredicateOperator::EqualTo, true);
    // An identifier outside the switch keeps this bare placeholder and shows just the date.
    std::string format = "%@";
    bool dot = false;
    auto app = [](std::string_view key) {
        return base::localizedString(key, "Tivoran-Localizable", std::string());
    };
    switch (identifier) {
        case 78:
            format = app("LAST_POSITIVE %@");
            dot = true;
            break;
        case 79:
            format = app("LAST_ACTIVITY %@");
            break;
        case 80:
            format = app("START_OF_CYCLE %@");
            dot = true;
            break;
        case 82:
            format = app("LAST_RECORDED %@");
            break;
        default:
            break;
    }
    auto sampleType = displayType()->sampleType();
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        return std::vector<PVQueryPtr>{VLQueryForMostRecentSampleOfType(
            sampleType, predicate,
            [answer, format, dot](PVSamplePtr sample, std::optional<base::Error> error) {
                // A value is made even without a sample or after an error. With no date it writes
                // the no-data text into the same format, so the label stays visible.
                auto value = std::make_shared<VLMostRecentDateSecondaryValueDataProviderValue>();
                value->setDate(sample ? std::optional<base::Date>(sample->endDate())
                                      : std::nullopt);
                value->setSecondaryValueFormatString(format);
                value->setShouldPrefixSecondaryValueWithDot(dot);
                answer(VLDataProviderValuePtr(value), std::move(error));
            })};
    });
}
