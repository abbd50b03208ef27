#pragma once
// The latest-data records of one day: one summary per type with data that
// day (its latest sample's date; a sum for summed quantities, the latest
// value for the others, the day's sleep for sleep analysis, a count for other
// kinds, the activity summary for the activity type), by type code. One
// answer, then, with an update handler, the day's summaries again after
// every commit until stopped.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Error.h"
#include "health/PVQuery.h"
#include "health/PVSummary.h"

namespace health {

class PVLatestSummariesQuery : public PVQuery {
  public:
    using ResultsHandler = std::function<void(const std::shared_ptr<PVLatestSummariesQuery>& query,
                                              std::optional<std::vector<PVSummaryPtr>> summaries,
                                              std::optional<base::Error> error)>;

    PVLatestSummariesQuery(base::Date date, base::Calendar calendar, ResultsHandler resultsHandler);

    base::Date date() const { return date_; }
    // Set before execution.
    void setUpdateHandler(ResultsHandler handler) { updateHandler_ = std::move(handler); }

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;
    void storeDidChange(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    base::Result<std::vector<PVSummaryPtr>> summarize(PVHealthStore& store);
    void answer(const std::shared_ptr<PVHealthStore>& store, const ResultsHandler& handler);

    base::Date date_;
    base::Calendar calendar_;
    ResultsHandler resultsHandler_;
    ResultsHandler updateHandler_;
};

}  // namespace health
