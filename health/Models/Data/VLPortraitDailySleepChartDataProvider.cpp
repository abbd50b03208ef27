/*
 * Asks for sleep results in one-day steps over the chart's range, keeps the result vector as the
 * stored value and turns it into a single point list. Scope 0 groups the results by month; the
 * other scopes give one point per result. Points and average both start from results(), which
 * finds only a vector of exactly the stored type, so what the fetch stores and what results()
 * casts to must change together. The average uses sleep durations, not the plotted offsets.
 */
#include "Models/Data/VLPortraitDailySleepChartDataProvider.h"

#include "Charts/VLDailySleepSeriesChartPoint.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "base/Calendar.h"
#include "base/LocalizedString.h"
#include "health/PVQueryUtilities.h"

using namespace health;

healthui::PVHealthQueryFetchOperationPtr
VLPortraitDailySleepChartDataProvider::fetchOperationWithCompletion(FetchCompletion completion) {
    auto range = chartDateRange();
    auto store = healthStore();
    // Without a range (the hour scope) there is nothing to ask the store.
    if (!range.minValue() || !range.maxValue() || !store)
        return immediateFetchOperation(std::move(completion), std::vector<PVSleepQueryResult>{});
    base::DateComponents oneDay;
    oneDay.setDay(1);
    // The locals are captured by reference, which holds only because makeFetchOperation() calls
    // this lambda before it returns. The inner handler runs later, so it copies answer.
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        return std::vector<PVQueryPtr>{PVQueryUtilities::sleepQueryWithStartDate(
            range.minValue(), range.maxValue(), oneDay, base::Calendar::current(), store,
            [answer](std::optional<std::vector<PVSleepQueryResult>> results,
                     std::optional<base::Error> error) {
                // Missing results become an empty any, not an empty vector, so results() returns
                // null and no points are made.
                answer(results ? std::any(std::move(*results)) : std::any(), std::move(error));
            })};
    });
}

const std::vector<PVSleepQueryResult>* VLPortraitDailySleepChartDataProvider::results() const {
    return std::any_cast<std::vector<PVSleepQueryResult>>(&storedValue());
}

std::shared_ptr<VLChartPoint> VLPortraitDailySleepChartDataProvider::chartPointFromQueryResult(
    const PVSleepQueryResult& result) {
    auto reference = result.resultInterval.start;
    std::vector<double> offsets;
    // Each period adds its start and end in seconds from the start of the result's interval. With
    // an interval from noon, sleep from 23:00 to 07:00 adds 39600 and 68400, so a night that
    // passes midnight stays in rising order.
    for (const auto& period : result.preferredDateIntervals) {
        offsets.push_back(period.start.timeIntervalSince(reference));
        offsets.push_back(period.end().timeIntervalSince(reference));
    }
    auto point = std::make_shared<VLDailySleepSeriesChartPoint>();
    point->setTimeIntervalOffsets(std::move(offsets));
    point->setXValue(result.resultInterval.end());
    return point;
}

VLChartPointList VLPortraitDailySleepChartDataProvider::monthlyChartPointsFromQueryResults(
    const std::vector<PVSleepQueryResult>& results) {
    auto cache = dateCache();
    if (!cache)
        return {};
    auto type = VLPortraitDataProvider::displayType();
    auto start = cache->startOfRollingYear(base::Date::now(), vl_startOfDayTransform(*type));
    base::DateComponents oneMonth;
    oneMonth.setMonth(1);
    std::function<std::optional<std::shared_ptr<VLChartPoint>>(
        const std::vector<PVSleepQueryResult>&, base::Date, base::Date)>
        combine = [](const std::vector<PVSleepQueryResult>& group, base::Date s,
                     base::Date e) -> std::optional<std::shared_ptr<VLChartPoint>> {
        // A month without results gets no point, and the division below never sees a zero count.
        if (group.empty())
            return std::nullopt;
        double a = 0, b = 0;
        for (const auto& result : group) {
            // The offsets run from the first period's start to the last one's end, ignoring gaps
            // between; front() and back() need at least one period.
            if (result.preferredDateIntervals.empty())
                continue;
            a += result.preferredDateIntervals.front().start.timeIntervalSince(result.startDate());
            b += result.preferredDateIntervals.back().end().timeIntervalSince(result.startDate());
        }
        auto n = static_cast<double>(group.size());
        auto point = std::make_shared<VLDailySleepSeriesChartPoint>();
        point->setTimeIntervalOffsets({a / n, b / n});
        // Places the point halfway through the group's span: 15.5 days in for a month of 31.
        point->setXValue(s.addingTimeInterval(e.timeIntervalSince(s) / 2));
        return std::shared_ptr<VLChartPoint>(point);
    };
    return PVQueryUtilities::arrayByCoalescingObjects<PVSleepQueryResult,
                                                      std::shared_ptr<VLChartPoint>>(
        results, start, oneMonth, base::Calendar::current(), combine);
}

std::optional<VLChartPointLists> VLPortraitDailySleepChartDataProvider::generateChartPoints() {
    const auto* all = results();
    if (!all)
        return std::nullopt;
    if (timeScope() == 0)
        return VLChartPointLists{monthlyChartPointsFromQueryResults(*all)};
    VLChartPointList points;
    for (const auto& result : *all)
        points.push_back(chartPointFromQueryResult(result));
    return VLChartPointLists{points};
}

std::optional<double> VLPortraitDailySleepChartDataProvider::generateAverageValue() {
    const auto* all = results();
    if (!all || all->empty())
        return std::nullopt;
    double sum = 0;
    int64_t nights = 0;
    for (const auto& result : *all) {
        // Results without periods count in neither sum nor nights: 7 hours, none and 8 hours give
        // 54000 / 2 seconds, or 7.5 hours.
        if (result.preferredDateIntervals.empty())
            continue;
        sum += PVQueryUtilities::totalDurationFromCoalescedDateIntervals(
            result.preferredDateIntervals);
        ++nights;
    }
    return nights ? sum / static_cast<double>(nights) : 0.0;
}

std::optional<std::string>
VLPortraitDailySleepChartDataProvider::averageSecondaryValueFormatString() {
    // Returning a format here makes generateSecondaryValue() set it on the average.
    return base::localizedString("DAILY_AVERAGE %@", "Tivoran-Localizable", std::string());
}
