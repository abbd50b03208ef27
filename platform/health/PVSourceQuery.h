#pragma once
// A one-shot query for the sources that wrote samples of a type matching its
// predicate (every sample of the type without one), ordered by name.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/Error.h"
#include "health/PVQuery.h"
#include "health/PVSource.h"

namespace health {

class PVSourceQuery : public PVQuery {
  public:
    using CompletionHandler = std::function<void(const std::shared_ptr<PVSourceQuery>& query,
                                                 std::optional<std::vector<PVSource>> sources,
                                                 std::optional<base::Error> error)>;

    PVSourceQuery(PVObjectTypePtr sampleType,
                  std::optional<StorePredicate> samplePredicate,
                  CompletionHandler completionHandler);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    CompletionHandler completionHandler_;
};

}  // namespace health
