// The predicate constructors of PVQuery.

#include "base/Assert.h"
#include "health/PVQuery.h"
#include "health/PVWorkout.h"

namespace health {

namespace {

using Op = PVPredicateOperator;

PVPredicate dateComparison(const char* keyPath, Op op, base::Date date) {
    return PVPredicate::comparison(keyPath, op, date);
}

}  // namespace

// Leaves endDate itself outside the range by passing false for inclusiveEndDates.
PVPredicate PVQuery::predicateForSamplesWithStartDate(std::optional<base::Date> startDate,
                                                      std::optional<base::Date> endDate,
                                                      uint32_t options) {
    return predicateForSamplesWithStartDate(startDate, endDate, false, options);
}

// Collects the conditions for each side that has a date and joins them with AND, so a range open
// on one side simply has fewer terms.
PVPredicate PVQuery::predicateForSamplesWithStartDate(std::optional<base::Date> startDate,
                                                      std::optional<base::Date> endDate,
                                                      bool inclusiveEndDates,
                                                      uint32_t options) {
    std::vector<PVPredicate> terms;
    if (startDate) {
        if (options & PVQueryOptionStrictStartDate) {
            terms.push_back(
                dateComparison(PVPredicateKeyPathStartDate, Op::GreaterThanOrEqualTo, *startDate));
        } else {
            // The second comparison is there for instantaneous samples. For a range starting at
            // 100, a sample from 90 to 110 passes because it ends after 100, one at exactly 100
            // passes only through its start, and one from 90 to 100 fails both.
            terms.push_back(PVPredicate::orPredicateWithSubpredicates(
                {dateComparison(PVPredicateKeyPathEndDate, Op::GreaterThan, *startDate),
                 dateComparison(PVPredicateKeyPathStartDate, Op::GreaterThanOrEqualTo,
                                *startDate)}));
        }
    }
    if (endDate) {
        // The same operator serves both end terms. With a strict end at 200, a sample from 150 to
        // 200 matches when end dates are inclusive and fails otherwise.
        const Op before = inclusiveEndDates ? Op::LessThanOrEqualTo : Op::LessThan;
        // The choice of date makes the end strict or loose: for a range ending at 200, a sample
        // from 190 to 210 passes when its start is compared and fails when its end is.
        const char* keyPath = (options & PVQueryOptionStrictEndDate) ? PVPredicateKeyPathEndDate
                                                                     : PVPredicateKeyPathStartDate;
        terms.push_back(dateComparison(keyPath, before, *endDate));
        // A sample ends no earlier than it starts, so with a strict end it also starts before it.
        if (options & PVQueryOptionStrictEndDate)
            terms.push_back(dateComparison(PVPredicateKeyPathStartDate, before, *endDate));
    }
    // With neither date there is nothing to join, so every sample matches and the options have no
    // effect.
    if (terms.empty())
        return PVPredicate::truePredicate();
    return PVPredicate::andPredicateWithSubpredicates(std::move(terms));
}

// The interval's end is exclusive here, so an instantaneous sample on the border of two adjoining
// intervals matches only the later one.
PVPredicate PVQuery::predicateForSamplesWithinDateInterval(const base::DateInterval& interval,
                                                           uint32_t options) {
    return predicateForSamplesWithStartDate(interval.start, interval.end(), options);
}

// The calendar supplies both ends of the day; adding 24 hours to its start would miss the next
// midnight when the clocks change. Without options, a sample from 23:00 to 07:00 matches both days
// it touches.
PVPredicate PVQuery::predicateForSamplesForDayFromDate(base::Date date,
                                                       const base::Calendar& calendar,
                                                       uint32_t options) {
    auto day = calendar.rangeOfUnit(base::CalendarUnit::Day, date);
    // The range is optional and is dereferenced next, so a calendar that cannot place the date
    // stops here.
    BASE_ASSERT(day.has_value());
    return predicateForSamplesWithStartDate(day->start, day->end(), options);
}

PVPredicate PVQuery::predicateForObjectWithUUID(const base::UUID& uuid) {
    return PVPredicate::comparison(PVPredicateKeyPathUUID, Op::EqualTo, uuid);
}

PVPredicate PVQuery::predicateForObjectsWithUUIDs(const std::vector<base::UUID>& uuids) {
    return PVPredicate::in(PVPredicateKeyPathUUID,
                           std::vector<PVPredicateValue>(uuids.begin(), uuids.end()));
}

// Only the bundle identifier is compared, so two sources that share one select the same objects.
PVPredicate PVQuery::predicateForObjectsFromSource(const PVSource& source) {
    return PVPredicate::comparison(PVPredicateKeyPathSource, Op::EqualTo,
                                   source.bundleIdentifier());
}

// Reduces each source to its bundle identifier, the same form the single-source predicate
// compares, so both agree on what matches.
PVPredicate PVQuery::predicateForObjectsFromSources(const std::vector<PVSource>& sources) {
    std::vector<PVPredicateValue> ids;
    for (const auto& source : sources)
        ids.emplace_back(source.bundleIdentifier());
    return PVPredicate::in(PVPredicateKeyPathSource, std::move(ids));
}

// Devices are passed as whole values, unlike sources, which are reduced to an identifier.
PVPredicate PVQuery::predicateForObjectsFromDevices(const std::vector<PVDevice>& devices) {
    return PVPredicate::in(PVPredicateKeyPathDevice,
                           std::vector<PVPredicateValue>(devices.begin(), devices.end()));
}

PVPredicate PVQuery::_predicateForObjectsFromQuenvarWatches() {
    return PVPredicate::fromMakerWatches();
}

// The predicate holds just the operator and the raw integer. It names no category type, so that
// restriction has to come from elsewhere, such as the query's object type.
PVPredicate PVQuery::predicateForCategorySamplesWithOperatorType(PVPredicateOperator op,
                                                                 int64_t value) {
    return PVPredicate::comparison(PVPredicateKeyPathCategoryValue, op, value);
}

// Tests for presence: the key's value must differ from std::monostate, which stands for no value.
PVPredicate PVQuery::predicateForObjectsWithMetadataKey(const std::string& key) {
    BASE_ASSERT(!key.empty());
    return PVPredicate::comparison(std::string(PVPredicateKeyPathMetadata) + "." + key,
                                   Op::NotEqualTo, std::monostate{});
}

// The key is appended to the metadata key path after a dot, as in the presence test. An empty key
// would leave a path that ends in the dot and names no entry, hence the assertion.
PVPredicate PVQuery::predicateForObjectsWithMetadataKey(const std::string& key,
                                                        PVPredicateOperator op,
                                                        PVPredicateValue value) {
    BASE_ASSERT(!key.empty());
    return PVPredicate::comparison(std::string(PVPredicateKeyPathMetadata) + "." + key, op,
                                   std::move(value));
}

// Keeps the workout's UUID rather than the workout, so the predicate does not depend on the
// workout object's lifetime.
PVPredicate PVQuery::predicateForObjectsFromWorkout(const PVWorkout& workout) {
    return PVPredicate::workoutObjects(workout.UUID());
}

PVPredicate PVQuery::predicateForActivitySummaryWithDateComponents(
    const base::DateComponents& components) {
    return PVPredicate::comparison(PVPredicateKeyPathDateComponents, Op::EqualTo, components);
}

// Both bounds are inclusive, so passing the same day twice selects that one day.
PVPredicate PVQuery::predicateForActivitySummariesBetweenStartDateComponents(
    const base::DateComponents& startComponents,
    const base::DateComponents& endComponents) {
    return PVPredicate::andPredicateWithSubpredicates(
        {PVPredicate::comparison(PVPredicateKeyPathDateComponents, Op::GreaterThanOrEqualTo,
                                 startComponents),
         PVPredicate::comparison(PVPredicateKeyPathDateComponents, Op::LessThanOrEqualTo,
                                 endComponents)});
}

}  // namespace health
