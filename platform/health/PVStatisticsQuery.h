#pragma once
// A query for the statistics (sum, average, minimum, maximum, most recent) of
// one quantity type's samples that match its predicate: one answer, then,
// with an update handler, a new answer after every commit of the type until
// stopped. With the deduplicating merge strategy (the default), sums leave
// out what lower-ranked sources recorded over the same time; minimum, maximum
// and average count every reading.

#include <functional>
#include <memory>
#include <optional>

#include "base/DateInterval.h"
#include "base/Error.h"
#include "health/PVQuery.h"
#include "health/PVSample.h"
#include "health/PVStatistics.h"

namespace health {

class PVStatisticsQuery : public PVQuery {
  public:
    using CompletionHandler = std::function<void(const std::shared_ptr<PVStatisticsQuery>& query,
                                                 std::optional<PVStatistics> result,
                                                 std::optional<base::Error> error)>;

    PVStatisticsQuery(PVQuantityTypePtr quantityType,
                      std::optional<StorePredicate> quantitySamplePredicate,
                      uint32_t options,
                      CompletionHandler completionHandler);

    uint32_t options() const { return options_; }
    PVStatisticsMergeStrategy mergeStrategy() const { return mergeStrategy_; }
    void setMergeStrategy(PVStatisticsMergeStrategy strategy) { mergeStrategy_ = strategy; }
    // The span of the statistics: only samples that overlap it count, and a
    // sum counts the part of each sample inside it. Set before execution.
    void _setDateInterval(const base::DateInterval& interval) { dateInterval_ = interval; }
    const std::optional<base::DateInterval>& _dateInterval() const { return dateInterval_; }
    // Set before execution; called with fresh statistics after every commit
    // of the type until the query is stopped.
    void setStatisticsUpdateHandler(CompletionHandler handler) {
        updateHandler_ = std::move(handler);
    }

    // The statistics of these samples over [start, end) with these options.
    static PVStatistics statisticsOfSamples(const PVQuantityTypePtr& type,
                                            const PVSampleArray& samples,
                                            uint32_t options,
                                            base::Date start,
                                            base::Date end);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;
    void storeDidChange(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    void answer(const std::shared_ptr<PVHealthStore>& store, const CompletionHandler& handler);

    PVQuantityTypePtr quantityType_;
    uint32_t options_;
    PVStatisticsMergeStrategy mergeStrategy_ = PVStatisticsMergeStrategy::Deduplicate;
    std::optional<base::DateInterval> dateInterval_;
    CompletionHandler completionHandler_;
    CompletionHandler updateHandler_;
};

}  // namespace health
