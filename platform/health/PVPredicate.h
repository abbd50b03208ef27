#pragma once
// A condition on store objects as a tree: comparisons of a key path with a
// value, AND, OR and NOT, and a few leaves the store answers from its own
// tables (a workout's objects, the maker's watches). The same tree compiles to
// a SQL condition whose values are all bound parameters and evaluates in
// memory against an object or a dictionary. A value; copies share their nodes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Date.h"
#include "base/DateComponents.h"
#include "base/UUID.h"
#include "base/Value.h"
#include "health/PVDevice.h"
#include "health/PVSource.h"

namespace health {

class PVObject;
class PVActivitySummary;
struct CompiledStorePredicate;

// The key paths the store understands. A metadata key path is
// PVPredicateKeyPathMetadata + "." + the key.
inline constexpr const char* PVPredicateKeyPathUUID = "UUID";
inline constexpr const char* PVPredicateKeyPathStartDate = "startDate";
inline constexpr const char* PVPredicateKeyPathEndDate = "endDate";
inline constexpr const char* PVPredicateKeyPathCreationDate = "creationDate";
inline constexpr const char* PVPredicateKeyPathSource = "source";
inline constexpr const char* PVPredicateKeyPathDevice = "device";
inline constexpr const char* PVPredicateKeyPathCategoryValue = "value";
inline constexpr const char* PVPredicateKeyPathMetadata = "metadata";
inline constexpr const char* PVPredicateKeyPathDateComponents = "dateComponents";

// Operators, numbered as the platform numbers them.
enum class PVPredicateOperator : int64_t {
    LessThan = 0,
    LessThanOrEqualTo = 1,
    GreaterThan = 2,
    GreaterThanOrEqualTo = 3,
    EqualTo = 4,
    NotEqualTo = 5,
    In = 10,
};

// A value a key path is compared with; monostate is nil.
using PVPredicateValue = std::variant<std::monostate,
                                      bool,
                                      int64_t,
                                      double,
                                      std::string,
                                      base::Date,
                                      base::UUID,
                                      base::DateComponents,
                                      PVSource,
                                      PVDevice>;

class PVPredicate {
  public:
    enum class Kind { True, False, And, Or, Not, Comparison, WorkoutObjects, FromMakerWatches };
    // What a compiled condition is about: samples (objects "o" joined with
    // sources "s") or activity summaries ("a").
    enum class Table { Objects, ActivitySummaries };

    // Matches everything.
    PVPredicate();

    static PVPredicate truePredicate();
    static PVPredicate falsePredicate();
    static PVPredicate comparison(std::string keyPath,
                                  PVPredicateOperator op,
                                  PVPredicateValue value);
    // keyPath IN values.
    static PVPredicate in(std::string keyPath, std::vector<PVPredicateValue> values);
    static PVPredicate andPredicateWithSubpredicates(std::vector<PVPredicate> subpredicates);
    static PVPredicate orPredicateWithSubpredicates(std::vector<PVPredicate> subpredicates);
    static PVPredicate notPredicateWithSubpredicate(PVPredicate subpredicate);
    // The samples associated with the saved workout of this identifier.
    static PVPredicate workoutObjects(const base::UUID& workoutUUID);
    // Objects written by one of the maker's watches.
    static PVPredicate fromMakerWatches();

    // Terms "%K <op> %@" (op one of < <= > >= = == != <>) and "%K == nil",
    // joined by "||", "&&", "OR" or "AND" (AND binds tighter). Each %K takes a
    // text argument (the key path), each %@ a value. A format outside this is
    // a programming error.
    static PVPredicate predicateWithFormat(const std::string& format,
                                           const std::vector<PVPredicateValue>& arguments);

    Kind kind() const;
    const std::string& keyPath() const;
    PVPredicateOperator operatorType() const;
    // The compared value (the list for In; the workout's UUID for WorkoutObjects).
    const std::vector<PVPredicateValue>& values() const;
    const std::vector<PVPredicate>& subpredicates() const;

    // In memory. A workout-objects leaf cannot be told from the object alone
    // and answers false.
    bool evaluateWithObject(const PVObject& object) const;
    bool evaluateWithActivitySummary(const PVActivitySummary& summary) const;
    // Against a dictionary: key paths are its keys.
    bool evaluateWithDictionary(const base::Value& dictionary) const;
    // Against any reader of key paths (nullopt: the key path is absent, i.e. nil).
    using KeyPathReader = std::function<std::optional<PVPredicateValue>(const std::string&)>;
    bool evaluate(const KeyPathReader& reader) const;

    // The SQL condition. A key path the table has no column for is a
    // programming error.
    CompiledStorePredicate compile(Table table = Table::Objects) const;

    std::string description() const;

    bool operator==(const PVPredicate& other) const;

    // The tree's node (defined in PVPredicate.cpp).
    struct Node;

  private:
    explicit PVPredicate(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};

// The day an activity summary's components name, as days since 2001-01-01 in
// the Gregorian calendar (the store's key of a summary); nullopt without a day.
std::optional<int64_t> PVActivitySummaryDayIndex(const base::DateComponents& components);
// The Gregorian era, year, month and day of a day index.
base::DateComponents PVActivitySummaryDateComponentsForDayIndex(int64_t dayIndex);

// Registers the SQL functions compiled predicates call on a connection
// (every connection of the process gets them automatically; this is for
// connections opened before).
void PVRegisterPredicateFunctions(void* sqliteConnection);

}  // namespace health
