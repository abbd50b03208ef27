/*
 * Turns the samples of the chart range into point lists, with a different rule in each provider
 * class. fetchOperationWithCompletion reads the range, builds one sample query sorted by start
 * date, and passes the answer to the virtual generateChartValueFromSamples. The VLSampleChartValue
 * it returns travels through the fetch operation and becomes the base's stored value.
 * generateChartPoints and the duration chart's generateAverageValue read it back through
 * chartValue, so they never touch samples again. Given no samples, the overriding rules still
 * deliver one empty point list.
 */
#include "Models/Data/VLPortraitSampleQueryChartDataProvider.h"

#include <algorithm>
#include <map>

#include "Charts/VLChartPointNumeric.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Assert.h"
#include "base/LocalizedString.h"
#include "base/SelfReference.h"
#include "health/PVCategorySample.h"
#include "health/PVMetadata.h"
#include "health/PVQueryUtilities.h"
#include "health/PVSampleQuery.h"
#include "healthui/PVDateMidpoint.h"

using namespace health;

namespace {

// A period with a missing start or end gives no points at all, because half a pair would shift the
// pairing of the points that follow it in the flat list.
VLChartPointList pairOfPoints(std::optional<base::Date> start,
                              std::optional<base::Date> end,
                              double y) {
    if (!start || !end)
        return {};
    return {std::make_shared<VLChartPointNumeric>(start, y),
            std::make_shared<VLChartPointNumeric>(end, y)};
}

void append(VLChartPointList& to, const VLChartPointList& points) {
    to.insert(to.end(), points.begin(), points.end());
}

base::DateComponents oneDay() {
    base::DateComponents components;
    components.setDay(1);
    return components;
}

}  // namespace

// The fallback value holds no point list, whereas the overrides deliver one list even when it is
// empty.
VLSampleChartValue VLPortraitSampleQueryChartDataProvider::generateChartValueFromSamples(
    const PVSampleArray*,
    const healthui::PVDateRange&) {
    BASE_ASSERT(!"Must be subclassed.");
    return {};
}

// The pointer form of any_cast gives nullptr, not an exception, when nothing is stored yet or the
// stored value has another type. The result points into the stored value, so it must not be kept
// past the next store.
const VLSampleChartValue* VLPortraitSampleQueryChartDataProvider::chartValue() const {
    return std::any_cast<VLSampleChartValue>(&storedValue());
}

// An empty optional means that no value has been loaded; a loaded value without points comes back
// as a list holding one empty list.
std::optional<VLChartPointLists> VLPortraitSampleQueryChartDataProvider::generateChartPoints() {
    if (const auto* value = chartValue())
        return value->points;
    return std::nullopt;
}

healthui::PVHealthQueryFetchOperationPtr
VLPortraitSampleQueryChartDataProvider::fetchOperationWithCompletion(FetchCompletion completion) {
    // The range is read once and copied into the handler, so the predicate and the rule work on
    // the same dates even if the answer arrives much later.
    auto range = chartDateRange();
    // Without a range (the hour scope) there is nothing to ask the store.
    if (!range.minValue() || !range.maxValue())
        return immediateFetchOperation(
            std::move(completion), VLSampleChartValue{VLChartPointLists{VLChartPointList{}}, {}});
    auto type = VLPortraitDataProvider::displayType();
    auto charting = type->chartingPredicateForTimeScope(timeScope());
    // The time scope may have no charting predicate of its own; the date predicate is passed in
    // either case.
    auto predicate = VLPredicateMatchingPredicates(
        charting ? charting->predicate() : std::nullopt,
        PVQuery::predicateForSamplesWithStartDate(*range.minValue(), *range.maxValue(), 0));
    // The handler holds the provider weakly, so a running query does not keep it alive.
    std::weak_ptr<VLPortraitSampleQueryChartDataProvider> weak = base::sharedFrom(this);
    // The outer lambda takes the locals by reference, so it must run before this method returns.
    // The inner handler runs later and therefore captures by value.
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        // Ascending start dates are a precondition of sectionPointsFromSamples, which compares
        // each sample only with the section before it.
        return std::vector<PVQueryPtr>{std::make_shared<PVSampleQuery>(
            type->sampleType(),
            predicate ? std::optional<StorePredicate>(*predicate) : std::nullopt, 0,
            std::vector<PVSortDescriptor>{
                PVSortDescriptor::sortDescriptorWithKey(PVSampleSortIdentifierStartDate, true)},
            [weak, answer, range](const std::shared_ptr<PVSampleQuery>&, PVSampleArray samples,
                                  std::optional<base::Error> error) {
                auto self = weak.lock();
                // Even with the provider gone the operation gets its answer, here without a value,
                // so that it can finish.
                if (!self)
                    return answer({}, std::move(error));
                // The value has to be worked out before the error is moved away on the next line,
                // since the error decides whether the rule sees samples. After an error the answer
                // carries both the rule's empty value and the error.
                auto value = self->generateChartValueFromSamples(error ? nullptr : &samples, range);
                answer(std::move(value), std::move(error));
            })};
    });
}

VLChartPointList
VLPortraitTimePeriodHorizontalLineChartDataProvider::createChartPointsFromStartDate(
    std::optional<base::Date> start,
    std::optional<base::Date> end,
    double yValue) {
    return pairOfPoints(start, end, yValue);
}

// Periods are merged first, then written as consecutive pairs into one flat list: three merged
// periods with both ends known make six points.
VLSampleChartValue
VLPortraitTimePeriodHorizontalLineChartDataProvider::generateChartValueFromSamples(
    const PVSampleArray* samples,
    const healthui::PVDateRange&) {
    VLChartPointList points;
    if (samples)
        for (const auto& period :
             PVQueryUtilities::coalesceTimePeriodsFromSamples(*samples, std::nullopt, std::nullopt))
            append(points, createChartPointsFromStartDate(period.start, period.end(), 0));
    return {{points}, std::nullopt};
}

// Works in one of two ways. Where the scope charts daily averages, it totals the durations per
// day, folds those days into the chart interval and keeps their mean as the average. Otherwise it
// totals directly per chart interval and leaves the average empty, which sends
// generateAverageValue to the base.
VLSampleChartValue
VLPortraitTimePeriodCumulativeDurationDataProvider::generateChartValueFromSamples(
    const PVSampleArray* samples,
    const healthui::PVDateRange& range) {
    auto type = VLPortraitDataProvider::displayType();
    const auto& rules = type->chartingRules();
    if (!samples || !rules || !range.minValue() || !range.maxValue())
        return {{VLChartPointList{}}, std::nullopt};
    auto start = *range.minValue();
    auto end = *range.maxValue();
    auto interval = rules->intervalComponentsForTimeScope(timeScope());
    auto offset = vl_startOfDayTransform(*type).hourOffset;
    std::vector<PVIntervalValue> totals;
    std::optional<double> average;
    auto sampleType = type->sampleType();
    if (sampleType &&
        PVQueryUtilities::shouldUseDailyAverageWithDateComponents(interval, *sampleType)) {
        auto daily = PVQueryUtilities::calculateTotalDurationsWithTimePeriods(*samples, start, end,
                                                                              oneDay(), offset);
        totals = PVQueryUtilities::coalesceTotalDurations(daily, start, interval, nullptr);
        // The check avoids dividing by zero. The mean is taken over the daily totals and not the
        // coalesced ones, so a short interval at the edge weighs no more than its days: daily
        // totals of 6, 8 and 7 give 21 / 3 = 7.
        if (!daily.empty()) {
            double sum = 0;
            for (const auto& d : daily)
                sum += d.value;
            average = sum / static_cast<double>(daily.size());
        }
    } else {
        totals = PVQueryUtilities::calculateTotalDurationsWithTimePeriods(*samples, start, end,
                                                                          interval, offset);
    }
    VLChartPointList points;
    // A total stands for a whole interval, so its point sits at the interval's midpoint.
    for (const auto& total : totals)
        points.push_back(std::make_shared<VLChartPointNumeric>(
            healthui::PVDateMidpoint(total.interval.start, total.interval.end()), total.value));
    return {{points}, average};
}

// The average stored with the points wins; the base's rule applies while nothing is loaded or when
// the totals were not taken per day.
std::optional<double> VLPortraitTimePeriodCumulativeDurationDataProvider::generateAverageValue() {
    if (const auto* value = chartValue(); value && value->average)
        return value->average;
    return VLPortraitChartDataProvider::generateAverageValue();
}

std::optional<std::string>
VLPortraitTimePeriodCumulativeDurationDataProvider::averageSecondaryValueFormatString() {
    return base::localizedString("DAILY_AVERAGE %@", "Tivoran-Localizable", std::string());
}

// Samples are grouped by category value before merging, so overlapping periods of different values
// stay apart: values 1 and 2 over the same hour give one pair at y 1 and another at y 2. Samples
// that are not category samples are left out, and the map puts the groups in ascending order of
// value.
VLSampleChartValue VLPortraitStackedCategoryValueChartDataProvider::generateChartValueFromSamples(
    const PVSampleArray* samples,
    const healthui::PVDateRange&) {
    VLChartPointList points;
    if (samples) {
        std::map<int64_t, PVSampleArray> byValue;
        for (const auto& sample : *samples)
            if (auto category = std::dynamic_pointer_cast<PVCategorySample>(sample))
                byValue[category->value()].push_back(sample);
        for (const auto& [value, group] : byValue)
            for (const auto& period : PVQueryUtilities::coalesceTimePeriodsFromSamples(
                     group, std::nullopt, std::nullopt))
                append(points,
                       pairOfPoints(period.start, period.end(), static_cast<double>(value)));
    }
    return {{points}, std::nullopt};
}

// Walks the samples with one section open at a time. For samples at minutes 0-10, 30-40 and
// 120-130, the 20-minute pause extends the first section and the 80-minute pause closes it, giving
// points at 0, 40, 120 and 130. A pause of exactly one hour still extends. The index stays put
// when a section closes, and the next turn must open one and advance, so the loop ends.
VLChartPointList VLPortraitSamplesExistChartDataProvider::sectionPointsFromSamples(
    const PVSampleArray& samples) {
    VLChartPointList points;
    bool sectionOpen = false;
    base::Date sectionEnd;
    size_t i = 0;
    while (i < samples.size()) {
        const auto& sample = samples[i];
        if (!sectionOpen) {
            points.push_back(std::make_shared<VLChartPointNumeric>(sample->startDate(), 0.0));
            sectionOpen = true;
            sectionEnd = sample->endDate();
            ++i;
        } else if (sample->startDate().timeIntervalSince(sectionEnd) >
                   PVMaximumGapForConsecutiveSections) {
            // The sample opens the next section on the next turn.
            points.push_back(std::make_shared<VLChartPointNumeric>(sectionEnd, 0.0));
            sectionOpen = false;
        } else {
            sectionEnd = sample->endDate();
            ++i;
        }
    }
    // The last section has no later sample to close it, so it is closed here. Empty input never
    // opens one and gives no points.
    if (sectionOpen)
        points.push_back(std::make_shared<VLChartPointNumeric>(sectionEnd, 0.0));
    return points;
}

VLChartPointList VLAccentPointsFromSamples(const healthui::PVDisplayType& displayType,
                                           const PVSampleArray& samples,
                                           int64_t accentYValue) {
    VLChartPointList points;
    auto y = static_cast<double>(accentYValue);
    for (const auto& sample : samples) {
        bool accent = false;
        if (displayType.displayTypeIdentifier() == 78) {
            auto category = std::dynamic_pointer_cast<PVCategorySample>(sample);
            accent = category && category->value() == 2;
        } else if (displayType.displayTypeIdentifier() == 80) {
            const auto& metadata = sample->metadata();
            // Metadata that is no dictionary, a missing key or a value that is not a boolean all
            // count as no cycle start.
            const auto* flag =
                metadata.isDictionary() ? metadata.find(PVMetadataKeyMenstrualCycleStart) : nullptr;
            accent = flag && flag->getBool().value_or(false);
        }
        if (accent)
            points.push_back(std::make_shared<VLChartPointNumeric>(sample->startDate(), y));
    }
    return points;
}

VLSampleChartValue VLPortraitSamplesExistChartDataProvider::generateChartValueFromSamples(
    const PVSampleArray* samples,
    const healthui::PVDateRange&) {
    VLChartPointList points;
    if (samples) {
        points = sectionPointsFromSamples(*samples);
        // Accent points follow the section points in the same list, so the list as a whole is not
        // in date order; y 1 tells them apart from the sections at y 0.
        append(points,
               VLAccentPointsFromSamples(*VLPortraitDataProvider::displayType(), *samples, 1));
    }
    return {{points}, std::nullopt};
}

VLSampleChartValue VLPortraitCountChartDataProvider::generateChartValueFromSamples(
    const PVSampleArray* samples,
    const healthui::PVDateRange& range) {
    const auto& rules = VLPortraitDataProvider::displayType()->chartingRules();
    VLChartPointList points;
    if (samples && rules && range.minValue() && range.maxValue()) {
        auto counts = PVQueryUtilities::calculateCountStatisticsWithSamples(
            *samples, *range.minValue(), *range.maxValue(),
            rules->intervalComponentsForTimeScope(timeScope()));
        // Three samples counted in one interval become a single point with y 3 at the middle of
        // that interval.
        for (const auto& count : counts)
            points.push_back(std::make_shared<VLChartPointNumeric>(
                healthui::PVDateMidpoint(count.interval.start, count.interval.end()), count.value));
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a->xValue() < b->xValue(); });
    }
    return {{points}, std::nullopt};
}
