/*
 * Turns a StorePredicate into a SQL condition or applies it to an object in memory, and merges two
 * filters into one. compileStorePredicate() collects terms and their values side by side, and
 * bindTo() later binds those values in the same order. evaluateWithObject() tests the same
 * conditions without SQL, so a condition added to one needs its counterpart in the other.
 */
#include "health/StorePredicate.h"

#include <algorithm>

#include "health/HealthDatabase.h"
#include "health/PVObject.h"
#include "health/PVSample.h"

namespace health {

namespace {

// A count of 2 gives "?, ?". A count of 0 gives empty text, which the callers avoid by skipping
// empty lists.
std::string placeholders(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += i ? ", ?" : "?";
    return text;
}

}  // namespace

// Each value takes one index: three values bound from 2 use 2, 3 and 4, and 5 is returned for
// whatever is bound next.
int CompiledStorePredicate::bindTo(HealthStatement& statement, int firstIndex) const {
    int index = firstIndex;
    for (const auto& value : values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    statement.bind(index, std::string_view(v));
                else if constexpr (std::is_same_v<T, std::vector<uint8_t>>)
                    statement.bindBlob(index, v);
                else
                    statement.bind(index, v);
            },
            value);
        ++index;
    }
    return index;
}

// Every term must add its values in the order of its placeholders, since position is all that
// links them. A start date and two bundle identifiers give "o.start_date >= ? AND s.bundle_id IN
// (?, ?)" with three values: the date, then the identifiers in list order.
CompiledStorePredicate compileStorePredicate(const std::optional<StorePredicate>& predicate) {
    CompiledStorePredicate compiled;
    std::vector<std::string> terms;
    if (predicate) {
        if (predicate->startDateOnOrAfter) {
            terms.push_back("o.start_date >= ?");
            compiled.values.emplace_back(
                predicate->startDateOnOrAfter->timeIntervalSinceReferenceDate());
        }
        if (predicate->endDateOnOrBefore) {
            terms.push_back("o.end_date <= ?");
            compiled.values.emplace_back(
                predicate->endDateOnOrBefore->timeIntervalSinceReferenceDate());
        }
        if (!predicate->sourceBundleIdentifiers.empty()) {
            terms.push_back("s.bundle_id IN (" +
                            placeholders(predicate->sourceBundleIdentifiers.size()) + ")");
            for (const auto& id : predicate->sourceBundleIdentifiers)
                compiled.values.emplace_back(id);
        }
        if (!predicate->UUIDs.empty()) {
            terms.push_back("o.uuid IN (" + placeholders(predicate->UUIDs.size()) + ")");
            for (const auto& uuid : predicate->UUIDs)
                compiled.values.emplace_back(uuid);
        }
        if (predicate->predicate) {
            CompiledStorePredicate tree = predicate->predicate->compile();
            terms.push_back(tree.sql);
            for (auto& value : tree.values)
                compiled.values.push_back(std::move(value));
        }
    }
    if (terms.empty()) {
        // True for every row, so the text is a valid condition even when there is no filter.
        compiled.sql = "1";
        return compiled;
    }
    for (size_t i = 0; i < terms.size(); ++i)
        compiled.sql += (i ? " AND " : "") + terms[i];
    return compiled;
}

bool StorePredicate::evaluateWithObject(const PVObject& object) const {
    // Null for an object that is not a sample. Such an object has no dates to compare and fails as
    // soon as either date bound is set. Both bounds are inclusive, as in the SQL.
    const auto* sample = dynamic_cast<const PVSample*>(&object);
    if (startDateOnOrAfter && (!sample || sample->startDate() < *startDateOnOrAfter))
        return false;
    if (endDateOnOrBefore && (!sample || sample->endDate() > *endDateOnOrBefore))
        return false;
    if (!sourceBundleIdentifiers.empty() &&
        std::find(sourceBundleIdentifiers.begin(), sourceBundleIdentifiers.end(),
                  object.source().bundleIdentifier()) == sourceBundleIdentifiers.end())
        return false;
    if (!UUIDs.empty() && std::find(UUIDs.begin(), UUIDs.end(), object.UUID()) == UUIDs.end())
        return false;
    return !predicate || predicate->evaluateWithObject(object);
}

std::optional<StorePredicate> StorePredicateMatchingBoth(const std::optional<StorePredicate>& a,
                                                         const std::optional<StorePredicate>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    StorePredicate both = *a;
    // Both sides must hold, so the later start and the earlier end win: starts of 10 and 20 give
    // 20, ends of 50 and 40 give 40.
    if (b->startDateOnOrAfter)
        both.startDateOnOrAfter = both.startDateOnOrAfter
                                      ? std::max(*both.startDateOnOrAfter, *b->startDateOnOrAfter)
                                      : *b->startDateOnOrAfter;
    if (b->endDateOnOrBefore)
        both.endDateOnOrBefore = both.endDateOnOrBefore
                                     ? std::min(*both.endDateOnOrBefore, *b->endDateOnOrBefore)
                                     : *b->endDateOnOrBefore;
    // Lists of both sides must each match: the second side's go into the tree.
    std::vector<PVPredicate> terms;
    if (both.predicate)
        terms.push_back(*both.predicate);
    // A list means "one of these", so appending b's entries to a's would widen the filter. With
    // {A, B} in a and {B, C} in b, a's list stays in its field and b's becomes a further term,
    // which leaves only B.
    if (!b->sourceBundleIdentifiers.empty()) {
        std::vector<PVPredicateValue> ids(b->sourceBundleIdentifiers.begin(),
                                          b->sourceBundleIdentifiers.end());
        terms.push_back(PVPredicate::in(PVPredicateKeyPathSource, std::move(ids)));
    }
    if (!b->UUIDs.empty()) {
        std::vector<PVPredicateValue> ids(b->UUIDs.begin(), b->UUIDs.end());
        terms.push_back(PVPredicate::in(PVPredicateKeyPathUUID, std::move(ids)));
    }
    if (b->predicate)
        terms.push_back(*b->predicate);
    // A single term needs no AND around it. With no terms, a had no tree either, and the field
    // stays empty.
    if (terms.size() == 1)
        both.predicate = terms.front();
    else if (terms.size() > 1)
        both.predicate = PVPredicate::andPredicateWithSubpredicates(std::move(terms));
    return both;
}

}  // namespace health
