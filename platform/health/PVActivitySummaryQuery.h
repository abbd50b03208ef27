#pragma once
// A query for the activity summaries whose day matches its predicate, in
// ascending day order: one answer, then, with an update handler, the
// summaries again after every commit of summaries until stopped.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVActivitySummary.h"
#include "health/PVQuery.h"

namespace health {

class PVActivitySummaryQuery : public PVQuery {
  public:
    using ResultsHandler =
        std::function<void(const std::shared_ptr<PVActivitySummaryQuery>& query,
                           std::optional<std::vector<PVActivitySummaryPtr>> summaries,
                           std::optional<base::Error> error)>;

    // predicate: on PVPredicateKeyPathDateComponents (none: every day).
    PVActivitySummaryQuery(std::optional<PVPredicate> predicate, ResultsHandler resultsHandler);

    const std::optional<PVPredicate>& summaryPredicate() const { return summaryPredicate_; }
    // Set before execution.
    void setUpdateHandler(ResultsHandler handler) { updateHandler_ = std::move(handler); }

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;
    void storeDidChange(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    void answer(const std::shared_ptr<PVHealthStore>& store, const ResultsHandler& handler);

    std::optional<PVPredicate> summaryPredicate_;
    ResultsHandler resultsHandler_;
    ResultsHandler updateHandler_;
};

}  // namespace health
