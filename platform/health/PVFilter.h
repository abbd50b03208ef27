#pragma once
// The in-memory form of a store predicate, for objects that arrive outside
// a query (live updates): accepts what the store would have matched, except
// conditions only the store can answer (a workout's objects), which reject.

#include <memory>
#include <optional>

#include "health/PVObject.h"
#include "health/StorePredicate.h"

namespace health {

class PVFilter {
  public:
    explicit PVFilter(StorePredicate predicate) : predicate_(std::move(predicate)) {}

    // No predicate: no filter (nullptr), which accepts everything.
    static std::shared_ptr<PVFilter> filterForPredicate(
        const std::optional<StorePredicate>& predicate);
    // A null filter accepts every object.
    static bool filter(const std::shared_ptr<PVFilter>& filter, const PVObject& object);

    bool acceptsDataObject(const PVObject& object) const;
    const StorePredicate& predicate() const { return predicate_; }

  private:
    StorePredicate predicate_;
};

}  // namespace health
