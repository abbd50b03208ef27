#pragma once
// A query for the statistics of one quantity type per calendar interval (a
// day, an hour, a week …) counted from an anchor date in the calendar current
// when the query is made: an initial collection, then, with an update
// handler, fresh statistics after every commit of the type until stopped.
// Sums merge overlapping sources as PVStatisticsQuery's do.

#include <functional>
#include <memory>
#include <optional>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/Error.h"
#include "health/PVQuery.h"
#include "health/PVStatistics.h"
#include "health/PVStatisticsCollection.h"

namespace health {

class PVStatisticsCollectionQuery : public PVQuery {
  public:
    using InitialResultsHandler =
        std::function<void(const std::shared_ptr<PVStatisticsCollectionQuery>& query,
                           std::optional<PVStatisticsCollection> collection,
                           std::optional<base::Error> error)>;
    // statistics: those of the latest interval that changed (none when only
    // intervals went away).
    using StatisticsUpdateHandler =
        std::function<void(const std::shared_ptr<PVStatisticsCollectionQuery>& query,
                           std::optional<PVStatistics> statistics,
                           std::optional<PVStatisticsCollection> collection,
                           std::optional<base::Error> error)>;

    // Intervals without a unit set, or that do not move forward, are a programming error.
    PVStatisticsCollectionQuery(PVQuantityTypePtr quantityType,
                                std::optional<StorePredicate> quantitySamplePredicate,
                                uint32_t options,
                                base::Date anchorDate,
                                base::DateComponents intervalComponents);

    uint32_t options() const { return options_; }
    base::Date anchorDate() const { return anchorDate_; }
    const base::DateComponents& intervalComponents() const { return intervalComponents_; }
    const base::Calendar& calendar() const { return calendar_; }
    PVStatisticsMergeStrategy mergeStrategy() const { return mergeStrategy_; }
    void setMergeStrategy(PVStatisticsMergeStrategy strategy) { mergeStrategy_ = strategy; }

    // Set before execution.
    void setInitialResultsHandler(InitialResultsHandler handler) {
        initialResultsHandler_ = std::move(handler);
    }
    void setStatisticsUpdateHandler(StatisticsUpdateHandler handler) {
        statisticsUpdateHandler_ = std::move(handler);
    }

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;
    void storeDidChange(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    base::Result<PVStatisticsCollection> collect(const std::shared_ptr<PVHealthStore>& store);
    std::shared_ptr<PVStatisticsCollectionQuery> self();

    PVQuantityTypePtr quantityType_;
    uint32_t options_;
    base::Date anchorDate_;
    base::DateComponents intervalComponents_;
    base::Calendar calendar_;
    PVStatisticsMergeStrategy mergeStrategy_ = PVStatisticsMergeStrategy::Deduplicate;
    InitialResultsHandler initialResultsHandler_;
    StatisticsUpdateHandler statisticsUpdateHandler_;
    std::optional<PVStatisticsCollection> last_;  // worker queue only
};

}  // namespace health
