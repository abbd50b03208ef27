#pragma once
// A one-shot query for the correlations of a type that match its predicate
// and whose members of each named type all match that type's predicate.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVCorrelation.h"
#include "health/PVDateRangeQuery.h"
#include "health/PVQuery.h"

namespace health {

class PVCorrelationQuery : public PVQuery {
  public:
    using SamplePredicates = std::map<PVObjectTypePtr, StorePredicate, PVObjectTypeCodeLess>;
    using CompletionHandler =
        std::function<void(const std::shared_ptr<PVCorrelationQuery>& query,
                           std::optional<std::vector<PVCorrelationPtr>> correlations,
                           std::optional<base::Error> error)>;

    PVCorrelationQuery(PVObjectTypePtr correlationType,
                       std::optional<StorePredicate> predicate,
                       SamplePredicates samplePredicates,
                       CompletionHandler completion);

    const SamplePredicates& samplePredicates() const { return samplePredicates_; }

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    SamplePredicates samplePredicates_;
    CompletionHandler completion_;
};

}  // namespace health
