#pragma once
// The store's own minimal filter on samples (a date range on start and end, the
// writers' bundle identifiers, UUIDs) and its compilation to a SQL condition
// whose values are all bound parameters. The queries' predicates build on it.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Date.h"
#include "base/UUID.h"
#include "health/HealthDatabase.h"

namespace health {

struct StorePredicate {
    // Samples that start at or after this date.
    std::optional<base::Date> startDateOnOrAfter;
    // Samples that end at or before this date.
    std::optional<base::Date> endDateOnOrBefore;
    // Written by one of these sources (empty: any).
    std::vector<std::string> sourceBundleIdentifiers;
    // One of these objects (empty: any).
    std::vector<base::UUID> UUIDs;

    bool operator==(const StorePredicate&) const = default;
};

// A condition on the objects table (aliased "o", joined with sources as "s")
// and the values of its "?" placeholders in order.
struct CompiledStorePredicate {
    using Value = std::variant<int64_t, double, std::string, base::UUID>;
    std::string sql;  // "1" when nothing filters
    std::vector<Value> values;

    // Binds the values from firstIndex on; answers the next free index.
    int bindTo(HealthStatement& statement, int firstIndex) const;
};

CompiledStorePredicate compileStorePredicate(const std::optional<StorePredicate>& predicate);

}  // namespace health
