#pragma once
// A query for a saved route's locations, in time order and in batches: every
// call but the last has done false; the last has done true (and the rest of
// the locations). A route the store does not hold answers an error.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVLocation.h"
#include "health/PVQuery.h"
#include "health/PVWorkoutRoute.h"

namespace health {

class PVWorkoutRouteQuery : public PVQuery {
  public:
    using DataHandler = std::function<void(const std::shared_ptr<PVWorkoutRouteQuery>& query,
                                           std::optional<std::vector<PVLocation>> locations,
                                           bool done,
                                           std::optional<base::Error> error)>;

    static constexpr size_t kBatchSize = 200;

    PVWorkoutRouteQuery(PVWorkoutRoutePtr route, DataHandler dataHandler);

    const PVWorkoutRoutePtr& route() const { return route_; }

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    PVWorkoutRoutePtr route_;
    DataHandler dataHandler_;
};

}  // namespace health
