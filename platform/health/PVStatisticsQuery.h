#pragma once
// A one-shot query for the statistics (sum, average, minimum, maximum) of one
// quantity type's samples that match its predicate. The merge strategy is kept
// for callers to read; every reading counts in the computed values.

#include <functional>
#include <optional>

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

    // The statistics of these samples over [start, end) with these options.
    static PVStatistics statisticsOfSamples(const PVQuantityTypePtr& type,
                                            const PVSampleArray& samples,
                                            uint32_t options,
                                            base::Date start,
                                            base::Date end);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    PVQuantityTypePtr quantityType_;
    uint32_t options_;
    PVStatisticsMergeStrategy mergeStrategy_ = PVStatisticsMergeStrategy::Deduplicate;
    CompletionHandler completionHandler_;
};

}  // namespace health
