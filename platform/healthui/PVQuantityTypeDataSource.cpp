/*
 * Turns a run of chart blocks into one statistics query, and the query's results back into chart
 * points. fetchOperationForBlocks picks the bucket unit from the zoom, lays out the buckets of
 * each block and returns an operation carrying the query. When results arrive, the handler fills
 * one value per bucket that has data, either from the bucket's own statistics or, for monthly
 * sums, from daily ones through dailySumsValue. The handler captures copies of the settings, so
 * later changes to the data source do not affect a read already set up.
 */
#include "healthui/PVQuantityTypeDataSource.h"

#include <algorithm>

#include "base/Make.h"
#include "health/PVStatisticsCollectionQuery.h"

namespace healthui {

PVQuantityTypeDataSource::PVQuantityTypeDataSource(
    std::shared_ptr<health::PVHealthStore> healthStore,
    health::PVQuantityTypePtr quantityType,
    uint32_t options,
    health::PVUnit unit,
    PVDisplayTypePtr displayType)
    : store_(std::move(healthStore)),
      quantityType_(std::move(quantityType)),
      options_(options),
      unit_(std::move(unit)),
      displayType_(std::move(displayType)) {}

base::CalendarUnit PVQuantityTypeDataSource::bucketUnitForZoom(int64_t zoom) {
    switch (zoom) {
        case 0:
            return base::CalendarUnit::Month;
        case 1:
        case 2:
            return base::CalendarUnit::Day;
        // Zooms 3 and 4, and also any value outside 0 to 4.
        default:
            return base::CalendarUnit::Hour;
    }
}

namespace {

base::DateComponents oneOf(base::CalendarUnit unit) {
    base::DateComponents components;
    components.setValue(1, unit);
    return components;
}

// The days of the bucket that have a sum: their mean as sum and average, the
// lowest and highest as minimum and maximum, the number of days as count.
std::optional<PVQuantityTypeDataSourceValue> dailySumsValue(
    const health::PVStatisticsCollection& days,
    const base::DateInterval& bucket) {
    std::optional<health::PVUnit> unit;
    double total = 0, lowest = 0, highest = 0;
    int64_t count = 0;
    for (const auto& day : days.statistics()) {
        // The range is half-open: a day starting exactly at the bucket's end belongs to the next
        // month, so it is not counted twice. Days without a sum are skipped and do not pull the
        // mean down.
        if (day.startDate() < bucket.start || day.startDate() >= bucket.end() || !day.sumQuantity())
            continue;
        // The first counted day fixes the unit, so that all sums are added and compared in the
        // same one.
        if (!unit)
            unit = day.quantityType()->canonicalUnit();
        double sum = day.sumQuantity()->doubleValueForUnit(*unit);
        // The first day sets both bounds; otherwise the initial 0 would remain the lowest of
        // positive sums.
        lowest = count == 0 ? sum : std::min(lowest, sum);
        highest = count == 0 ? sum : std::max(highest, sum);
        total += sum;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    PVQuantityTypeDataSourceValue value;
    // Days of 4000, 8000 and 6000 give 18000 / 3 = 6000 as sum and average, 4000 as minimum, 8000
    // as maximum and a count of 3.
    value.sumQuantity = health::PVQuantity(*unit, total / static_cast<double>(count));
    value.averageQuantity = value.sumQuantity;
    value.minQuantity = health::PVQuantity(*unit, lowest);
    value.maxQuantity = health::PVQuantity(*unit, highest);
    value.recordCount = count;
    return value;
}

}  // namespace

base::CalendarUnit PVQuantityTypeDataSource::bucketUnitForBlocksOfZoom(int64_t zoom) const {
    return bucketUnitForZoom(zoom);
}

PVHealthQueryFetchOperationPtr PVQuantityTypeDataSource::fetchOperationForBlocks(
    const PVGraphSeriesDataBlockPath& first,
    const PVGraphSeriesDataBlockPath& last,
    BlocksCompletion completion) {
    base::Calendar calendar = base::Calendar::current();
    // Only the first path's zoom is read, so both paths must have the same zoom. The call is
    // virtual: a subclass that changes the unit also decides whether daily sums can apply.
    base::CalendarUnit unit = bucketUnitForBlocksOfZoom(first.zoom);
    // A month of a cumulative type stands for its days: the average daily sum,
    // with the lowest and highest day as its range.
    const bool dailySums = unit == base::CalendarUnit::Month && quantityType_->isCumulative() &&
                           (options_ & health::PVStatisticsOptionCumulativeSum);
    // The points still span months; only the reading goes down to days.
    const base::CalendarUnit readUnit = dailySums ? base::CalendarUnit::Day : unit;
    auto run = PVGraphSeriesDataBlockRunBuckets(first, last, calendar, unit);
    std::vector<std::vector<base::DateInterval>> bucketsPerBlock;
    // Keeps the lists in block order, which the handler relies on. Only the buckets are moved out;
    // run.start and run.end are used below.
    for (auto& [path, buckets] : run.blocks)
        bucketsPerBlock.push_back(std::move(buckets));
    auto operation = makeBlocksFetchOperation(store_, std::move(completion));

    auto predicate = health::PVQuery::predicateForSamplesWithStartDate(run.start, run.end,
                                                                       health::PVQueryOptionNone);
    // Anchored at the start of the run, so that the statistics intervals line up with the buckets
    // and can be looked up by a bucket's start.
    auto query = base::make<health::PVStatisticsCollectionQuery>(quantityType_, predicate, options_,
                                                                 run.start, oneOf(readUnit));
    // The operation is given the query, and the query is given this handler, so a strong capture
    // could keep all three alive in a cycle. Results that arrive after the operation is gone are
    // dropped.
    std::weak_ptr<PVHealthQueryFetchOperation> weakOperation = operation;
    query->setInitialResultsHandler(
        [weakOperation, bucketsPerBlock = std::move(bucketsPerBlock), type = quantityType_,
         options = options_, displayUnit = unit_, displayType = displayType_,
         userInfoBlock = userInfoBlock_, interval = oneOf(readUnit),
         dailySums](const auto&, std::optional<health::PVStatisticsCollection> collection,
                    std::optional<base::Error> error) {
            auto operation = weakOperation.lock();
            if (!operation)
                return;
            // A missing collection without an error still completes the operation, with no blocks
            // and no error.
            if (error || !collection) {
                operation->completedWithResults({}, error);
                return;
            }
            std::vector<PVGraphSeriesDataBlock> blocks;
            for (const auto& buckets : bucketsPerBlock) {
                std::vector<PVChartPointPtr> points;
                for (const auto& bucket : buckets) {
                    PVQuantityTypeDataSourceValue value;
                    if (dailySums) {
                        auto month = dailySumsValue(*collection, bucket);
                        if (!month)
                            continue;
                        value = std::move(*month);
                    } else {
                        auto statistics = collection->statisticsForDate(bucket.start);
                        // A bucket without records gives no point, rather than a point at zero.
                        if (!statistics || statistics->dataCount() == 0)
                            continue;
                        value.minQuantity = statistics->minimumQuantity();
                        value.maxQuantity = statistics->maximumQuantity();
                        value.averageQuantity = statistics->averageQuantity();
                        value.sumQuantity = statistics->sumQuantity();
                        value.recordCount = statistics->dataCount();
                    }
                    value.quantityType = type;
                    value.startDate = bucket.start;
                    value.endDate = bucket.end();
                    // One day for daily sums, even though the point itself spans a month.
                    value.statisticsInterval = interval;
                    auto point = std::make_shared<PVHealthChartPoint>(value, options, displayUnit,
                                                                      displayType);
                    // Runs after the value's fields are set, since the block receives the whole
                    // value.
                    if (userInfoBlock)
                        point->setUserInfo(userInfoBlock(value));
                    points.push_back(std::move(point));
                }
                // Added even when it has no points, so that the position in the result still tells
                // which block it is.
                blocks.emplace_back(std::move(points));
            }
            operation->completedWithResults(std::move(blocks), std::nullopt);
        });
    operation->setQueries({query});
    return operation;
}

}  // namespace healthui
