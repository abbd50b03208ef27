/*
 * Builds one summary for each data type that has data on a given calendar day and hands the list
 * to a handler. run answers once through the results handler; when an update handler is set it
 * also observes the store, and storeDidChange then reads the whole day again for that handler. The
 * reading itself is in summarize, which finds the types present, reads each one's rows or samples,
 * adds the activity summary and sorts by type code. Nothing is cached between answers.
 */
#include "health/PVLatestSummariesQuery.h"

#include <algorithm>

#include "base/SelfReference.h"
#include "health/PVActivitySummary.h"
#include "health/PVActivitySummaryType.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryValues.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryUtilities.h"
#include "health/PVSleepQuery.h"
#include "health/PVStatisticsCalculator.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutType.h"

namespace health {

PVLatestSummariesQuery::PVLatestSummariesQuery(base::Date date,
                                               base::Calendar calendar,
                                               ResultsHandler resultsHandler)
    // The type is the base's requirement only; the query covers every type.
    : PVQuery(PVObjectType::activitySummaryType(), std::nullopt),
      date_(date),
      calendar_(std::move(calendar)),
      resultsHandler_(std::move(resultsHandler)) {}

// Reads the day type by type. The first store error ends the pass and drops the summaries gathered
// so far, so a caller gets a full list or an error.
base::Result<std::vector<PVSummaryPtr>> PVLatestSummariesQuery::summarize(PVHealthStore& store) {
    // A date for which the calendar finds no day gives an empty list, not an error.
    auto day = calendar_.rangeOfUnit(base::CalendarUnit::Day, date_);
    if (!day)
        return std::vector<PVSummaryPtr>();
    const base::Date dayStart = day->start;
    const base::Date dayEnd = day->end();
    const StorePredicate thatDay(PVQuery::predicateForSamplesWithStartDate(dayStart, dayEnd, 0));
    // A date of the day for a sample: its end, or its start when it ends the next day.
    auto dateInDay = [&](base::Date start, base::Date end) { return end < dayEnd ? end : start; };

    // Only the codes matter here: they limit the reads below to types with data that day, and the
    // ranges go unused.
    auto ranges = store._dateRangesByDataType(thatDay);
    if (!ranges.ok())
        return ranges.error();
    std::vector<PVSummaryPtr> summaries;
    for (const auto& [code, range] : *ranges) {
        // Codes that resolve to no type are skipped. The activity summary is left out because it
        // is read separately after the loop.
        auto type = PVObjectType::dataTypeWithCode(code);
        if (!type || type->kind() == PVObjectTypeKind::ActivitySummary)
            continue;
        if (auto quantityType = std::dynamic_pointer_cast<const PVQuantityType>(type)) {
            auto rows = store._quantityRowsOfType(*type, thatDay);
            if (!rows.ok())
                return rows.error();
            // max_element returns the end iterator for an empty list, so this test must come
            // before latest is dereferenced.
            if (rows->empty())
                continue;
            const auto latest = std::max_element(
                rows->begin(), rows->end(),
                [](const auto& a, const auto& b) { return a.endDate < b.endDate; });
            // Latest means the greatest end date, and the first row wins a tie. This value stands
            // unless the type is cumulative and a sum exists.
            PVQuantity value(quantityType->canonicalUnit(), latest->value);
            if (quantityType->isCumulative()) {
                auto sum = PVStatisticsCalculator::statisticsOfRows(
                    quantityType, *rows, PVStatisticsOptionCumulativeSum, dayStart, dayEnd, true);
                if (sum.sumQuantity())
                    value = *sum.sumQuantity();
            }
            // Even a sum carries the latest row's date. A row from 23:30 to 00:30 the next day is
            // dated 23:30; one ending exactly at midnight also takes its start, since dayEnd is
            // already outside the day.
            summaries.push_back(std::make_shared<PVSummary>(
                code, value, dateInDay(latest->startDate, latest->endDate), calendar_));
            continue;
        }
        auto samples = store._samplesOfType(*type, thatDay);
        if (!samples)
            return samples.error();
        if (samples->empty())
            continue;
        const auto latest = *std::max_element(
            samples->begin(), samples->end(),
            [](const auto& a, const auto& b) { return a->endDate() < b->endDate(); });
        // The default value is the number of samples. It is held as int64_t, and std::any gives a
        // value back only under its exact type, so the stand-hour count below keeps that type too.
        std::any value = static_cast<int64_t>(samples->size());
        // An hour the user did not stand is recorded too; only stood hours count.
        if (type->identifier() == PVCategoryTypeIdentifierQuenvarStandHour)
            value = static_cast<int64_t>(
                std::count_if(samples->begin(), samples->end(), [](const auto& sample) {
                    auto category = std::dynamic_pointer_cast<PVCategorySample>(sample);
                    return category && category->value() == PVCategoryValueQuenvarStandHourStood;
                }));
        // Sleep replaces the count with the day's merged periods. In-bed samples are used only
        // when there is no asleep sample: with three asleep and one in bed, just the three are
        // passed on.
        if (type->identifier() == PVCategoryTypeIdentifierSleepAnalysis) {
            PVSampleArray asleep, inBed;
            for (const auto& sample : *samples) {
                auto category = std::dynamic_pointer_cast<PVCategorySample>(sample);
                if (category && category->value() == PVCategoryValueSleepAnalysisAsleep)
                    asleep.push_back(sample);
                else if (category && category->value() == PVCategoryValueSleepAnalysisInBed)
                    inBed.push_back(sample);
            }
            PVSleepQueryResult sleep{*day, PVQueryUtilities::coalesceTimePeriodsFromSamples(
                                               asleep.empty() ? inBed : asleep, dayStart, dayEnd)};
            value = sleep;
        }
        // latest was chosen among all the samples, so the date can come from one that the value
        // leaves out, such as an hour not stood.
        summaries.push_back(std::make_shared<PVSummary>(
            code, value, dateInDay(latest->startDate(), latest->endDate()), calendar_));
    }
    // Activity summaries are looked up by the day's date components, not by a sample predicate.
    // The one found is dated at the start of the day.
    auto activity = store._activitySummaries(PVQuery::predicateForActivitySummaryWithDateComponents(
        PVActivitySummaryDateComponentsFromDate(date_, calendar_)));
    if (!activity.ok())
        return activity.error();
    if (!activity->empty())
        summaries.push_back(std::make_shared<PVSummary>(PVObjectType::activitySummaryType()->code(),
                                                        activity->front(), dayStart, calendar_));
    // The activity summary was appended last, so the list needs sorting to put it in its place by
    // code.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const auto& a, const auto& b) { return a->typeCode() < b->typeCode(); });
    return summaries;
}

void PVLatestSummariesQuery::answer(const std::shared_ptr<PVHealthStore>& store,
                                    const ResultsHandler& handler) {
    // This reference is passed to the handler and keeps the query alive until the call returns.
    auto self = base::sharedFrom(this);
    auto summaries = summarize(*store);
    // Checked after the reading, so a query stopped meanwhile delivers nothing. Otherwise the
    // handler gets either summaries or an error, never both.
    if (!handler || !isActive())
        return;
    if (summaries.ok())
        handler(self, std::move(*summaries), std::nullopt);
    else
        handler(self, std::nullopt, summaries.error());
}

void PVLatestSummariesQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    // Observing starts before the first reading; the other way round, a commit between the two
    // would go unnoticed.
    if (updateHandler_)
        observeStore(store, {});
    answer(store, resultsHandler_);
    // Without an update handler the query is finished after its single answer.
    if (!updateHandler_)
        _stop();
}

void PVLatestSummariesQuery::storeDidChange(const std::shared_ptr<PVHealthStore>& store) {
    answer(store, updateHandler_);
}

}  // namespace health
