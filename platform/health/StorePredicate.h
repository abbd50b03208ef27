#pragma once
// The store's filter on samples: a predicate tree (PVPredicate) and, beside
// it, the shortcuts the store's own calls use (a date range on start and end,
// the writers' bundle identifiers, UUIDs), all of which must match. It
// compiles to a SQL condition whose values are all bound parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Date.h"
#include "base/UUID.h"
#include "health/PVPredicate.h"

namespace health {

class HealthStatement;
class PVObject;

struct StorePredicate {
    StorePredicate() = default;
    // A predicate of the queries, as the store's filter.
    StorePredicate(PVPredicate tree) : predicate(std::move(tree)) {}

    // Samples that start at or after this date.
    std::optional<base::Date> startDateOnOrAfter;
    // Samples that end at or before this date.
    std::optional<base::Date> endDateOnOrBefore;
    // Written by one of these sources (empty: any).
    std::vector<std::string> sourceBundleIdentifiers;
    // One of these objects (empty: any).
    std::vector<base::UUID> UUIDs;
    // Any further condition.
    std::optional<PVPredicate> predicate;

    // In memory, for objects that are not (or not yet) in the store.
    bool evaluateWithObject(const PVObject& object) const;

    bool operator==(const StorePredicate&) const = default;
};

// A condition on the objects table (aliased "o", joined with sources as "s")
// and the values of its "?" placeholders in order.
struct CompiledStorePredicate {
    using Value = std::variant<int64_t, double, std::string, base::UUID, std::vector<uint8_t>>;
    std::string sql;  // "1" when nothing filters
    std::vector<Value> values;

    // Binds the values from firstIndex on; answers the next free index.
    int bindTo(HealthStatement& statement, int firstIndex) const;
};

CompiledStorePredicate compileStorePredicate(const std::optional<StorePredicate>& predicate);

// The conjunction of two filters (a missing side left out).
std::optional<StorePredicate> StorePredicateMatchingBoth(const std::optional<StorePredicate>& a,
                                                         const std::optional<StorePredicate>& b);

}  // namespace health
