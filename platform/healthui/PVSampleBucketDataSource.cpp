/*
 * Turns a request for a run of blocks into one query for each known sample type, then into the
 * points of each block. fetchOperationForBlocks() works out the buckets and the span to read, and
 * the query handlers gather their samples in a shared Answers. The last answer runs finish, which
 * has the subclass's pointsForBlock() build the blocks and completes the operation. The first
 * error completes it instead, and later answers are dropped.
 */
#include "healthui/PVSampleBucketDataSource.h"

#include <algorithm>
#include <mutex>

#include "health/PVQuery.h"
#include "health/PVSampleQuery.h"
#include "health/PVSortDescriptor.h"
#include "healthui/PVQuantityTypeDataSource.h"

namespace healthui {

PVSampleBucketDataSource::PVSampleBucketDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::vector<health::PVObjectTypePtr> sampleTypes)
    : displayType_(std::move(displayType)),
      store_(std::move(healthStore)),
      sampleTypes_(std::move(sampleTypes)) {}

base::CalendarUnit PVSampleBucketDataSource::bucketUnitForZoom(int64_t zoom) const {
    return PVQuantityTypeDataSource::bucketUnitForZoom(zoom);
}

// The end is exclusive, so a sample starting at 10:00 falls in the 10 to 11 bucket and not in the
// 9 to 10 one. A sample that began earlier and merely reaches into the interval is left out. The
// order of the list is kept.
std::vector<health::PVSamplePtr> PVSampleBucketDataSource::samplesStartingIn(
    const health::PVSampleArray& samples,
    base::Date start,
    base::Date end) {
    std::vector<health::PVSamplePtr> result;
    for (const auto& sample : samples)
        if (sample->startDate() >= start && sample->startDate() < end)
            result.push_back(sample);
    return result;
}

namespace {

// Collects the answers of the queries of one read; the last one builds the blocks.
struct Answers {
    // Guards the fields below while answers arrive; finish reads the samples without it, once the
    // last answer has been counted.
    std::mutex mutex;
    std::vector<health::PVSampleArray> samples;
    size_t pending = 0;
    bool failed = false;
};

}  // namespace

PVHealthQueryFetchOperationPtr PVSampleBucketDataSource::fetchOperationForBlocks(
    const PVGraphSeriesDataBlockPath& first,
    const PVGraphSeriesDataBlockPath& last,
    BlocksCompletion completion) {
    base::Calendar calendar = base::Calendar::current();
    // One unit serves the whole run, taken from the first block, so both paths are expected to
    // share a zoom.
    base::CalendarUnit unit = bucketUnitForZoom(first.zoom);
    auto run = PVGraphSeriesDataBlockRunBuckets(first, last, calendar, unit);
    // Also the samples that start in the blocks before their first bucket.
    base::Date start = std::min(run.start, PVGraphSeriesDataBlockPathMinimumX(first))
                           .addingTimeInterval(-sampleLeadInterval());
    // The last bucket may run past the edge of the last block, so the later of the two ends is
    // read.
    base::Date end = std::max(run.end, PVGraphSeriesDataBlockPathMaximumX(last));
    auto blocks = std::move(run.blocks);
    auto operation = makeBlocksFetchOperation(store_, std::move(completion));
    auto answers = std::make_shared<Answers>();
    // One slot per type, in the order of sampleTypes_; a type that is not read keeps an empty
    // list, so indexes still match for subclasses.
    answers->samples.resize(sampleTypes_.size());
    answers->pending = sampleTypes_.size();
    // The operation is handed the queries, whose handlers hold these pointers, so strong ones
    // could keep the operation alive through itself.
    std::weak_ptr<PVHealthQueryFetchOperation> weakOperation = operation;
    std::weak_ptr<const PVSampleBucketDataSource> weakSelf = weak_from_this();
    auto finish = [weakOperation, weakSelf, answers, blocks, calendar] {
        auto operation = weakOperation.lock();
        auto self = weakSelf.lock();
        if (!operation)
            return;
        // With the source gone no points can be made, but the operation is still completed, so its
        // caller gets an answer.
        if (!self) {
            operation->completedWithResults({}, base::Error("PVChartData", 1));
            return;
        }
        std::vector<PVGraphSeriesDataBlock> result;
        for (const auto& [path, buckets] : blocks)
            result.emplace_back(self->pointsForBlock({path, buckets, answers->samples, calendar}));
        operation->completedWithResults(std::move(result), std::nullopt);
    };
    auto span = health::PVQuery::predicateForSamplesWithStartDate(start, end, 0);
    std::vector<health::PVQueryPtr> queries;
    for (size_t t = 0; t < sampleTypes_.size(); ++t) {
        // A type missing from the catalogue has no samples to read.
        if (!sampleTypes_[t]) {
            // Counted as answered, or the last real answer would not reach zero: with two types,
            // one of them null, pending goes from 2 to 1 here and to 0 in the handler. No lock is
            // taken because the queries are handed over only after this loop.
            --answers->pending;
            continue;
        }
        auto predicate =
            predicate_ ? health::PVPredicate::andPredicateWithSubpredicates({span, *predicate_})
                       : span;
        queries.push_back(std::make_shared<health::PVSampleQuery>(
            sampleTypes_[t], health::StorePredicate(predicate), 0,
            std::vector<health::PVSortDescriptor>{
                health::PVSortDescriptor{health::PVSampleSortIdentifierStartDate, true}},
            [answers, t, weakOperation, finish](const auto&, health::PVSampleArray samples,
                                                std::optional<base::Error> error) {
                bool last = false;
                {
                    // Held for the bookkeeping only; building points and completing the operation
                    // happen after it is released.
                    std::lock_guard lock(answers->mutex);
                    // The operation has already been completed with the first error and must not
                    // be completed again.
                    if (answers->failed)
                        return;
                    if (error) {
                        answers->failed = true;
                    } else {
                        answers->samples[t] = std::move(samples);
                        // A failed query does not count down, so pending cannot reach zero after
                        // an error and finish does not run.
                        last = --answers->pending == 0;
                    }
                }
                if (error) {
                    if (auto operation = weakOperation.lock())
                        operation->completedWithResults({}, error);
                    return;
                }
                if (last)
                    finish();
            }));
    }
    // No handler will ever call finish in this case, so it runs here, and the operation is
    // completed before it is returned.
    if (queries.empty()) {
        finish();
        return operation;
    }
    operation->setQueries(std::move(queries));
    return operation;
}

}  // namespace healthui
