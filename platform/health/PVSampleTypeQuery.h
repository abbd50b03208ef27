#pragma once
// A one-shot query for the sample types that have samples matching its
// predicate (every type with samples without one), by data-type code.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVQuery.h"

namespace health {

class PVSampleTypeQuery : public PVQuery {
  public:
    using ResultsHandler = std::function<void(const std::shared_ptr<PVSampleTypeQuery>& query,
                                              std::optional<std::vector<PVObjectTypePtr>> types,
                                              std::optional<base::Error> error)>;

    PVSampleTypeQuery(std::optional<StorePredicate> predicate, ResultsHandler handler);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    ResultsHandler handler_;
};

}  // namespace health
