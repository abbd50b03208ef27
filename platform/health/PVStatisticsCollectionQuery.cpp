/*
 * Reads the rows that match a predicate, groups them by calendar interval and hands the collection
 * to handlers, once or again as the store changes. Both run and storeDidChange go through collect,
 * which reads everything afresh instead of applying differences. The last successful collection is
 * kept in last_ so that storeDidChange can tell what to report. The update handler must be set
 * before run, which uses it to decide between observing the store and stopping after the first
 * answer.
 */
#include "health/PVStatisticsCollectionQuery.h"

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "health/PVStatisticsCalculator.h"

namespace health {

namespace {

bool sameValues(const PVStatistics& a, const PVStatistics& b) {
    // Two absent quantities are equal, but an absent one differs from a zero. Presence is compared
    // first so that an empty optional is not read.
    auto same = [](const std::optional<PVQuantity>& x, const std::optional<PVQuantity>& y) {
        return x.has_value() == y.has_value() && (!x || x->compare(*y) == 0);
    };
    return a.startDate() == b.startDate() && a.endDate() == b.endDate() &&
           a.dataCount() == b.dataCount() && same(a.sumQuantity(), b.sumQuantity()) &&
           same(a.averageQuantity(), b.averageQuantity()) &&
           same(a.minimumQuantity(), b.minimumQuantity()) &&
           same(a.maximumQuantity(), b.maximumQuantity()) &&
           same(a.mostRecentQuantity(), b.mostRecentQuantity());
}

}  // namespace

// The base is initialised before the members, so it receives the type before the parameter is
// moved into quantityType_.
PVStatisticsCollectionQuery::PVStatisticsCollectionQuery(
    PVQuantityTypePtr quantityType,
    std::optional<StorePredicate> quantitySamplePredicate,
    uint32_t options,
    base::Date anchorDate,
    base::DateComponents intervalComponents)
    : PVQuery(quantityType, std::move(quantitySamplePredicate)),
      quantityType_(std::move(quantityType)),
      options_(options),
      anchorDate_(anchorDate),
      intervalComponents_(std::move(intervalComponents)),
      calendar_(base::Calendar::current()) {
    // Interval 1 must start after the anchor; otherwise intervalIndex would answer nullopt and the
    // collection would have no statistics.
    auto next =
        PVStatisticsCalculator::intervalStart(anchorDate_, intervalComponents_, 1, calendar_);
    BASE_ASSERT(next.has_value() && *next > anchorDate_);
}

std::shared_ptr<PVStatisticsCollectionQuery> PVStatisticsCollectionQuery::self() {
    return base::sharedFrom(this);
}

base::Result<PVStatisticsCollection> PVStatisticsCollectionQuery::collect(
    const std::shared_ptr<PVHealthStore>& store) {
    auto rows = store->_quantityRowsOfType(*quantityType_, predicate());
    if (!rows.ok())
        return rows.error();
    // Stays empty when no merging is asked for or one source supplied all rows; the sums then use
    // the full rows.
    std::optional<std::vector<PVStatisticsCalculator::Row>> merged;
    // Merging affects only sums, so the order of sources is not read unless a sum was requested.
    if (mergeStrategy_ == PVStatisticsMergeStrategy::Deduplicate &&
        (options_ & PVStatisticsOptionCumulativeSum)) {
        auto order = store->_orderedSourceBundleIdentifiers(*quantityType_);
        if (!order.ok())
            return order.error();
        merged = PVStatisticsCalculator::deduplicatedRows(*rows, *order);
    }
    // The full rows go in beside the merged pieces because counts, averages and extremes need
    // whole readings: a row cut in two would count as two.
    return PVStatisticsCollection(quantityType_, anchorDate_, intervalComponents_,
                                  PVStatisticsCalculator::statisticsByInterval(
                                      quantityType_, *rows, options_, anchorDate_,
                                      intervalComponents_, calendar_, merged ? &*merged : nullptr));
}

void PVStatisticsCollectionQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    // Observe before reading so no commit falls between the two.
    if (statisticsUpdateHandler_)
        observeStore(store, {quantityType_->code()});
    auto collection = collect(store);
    // A failed read leaves last_ as it was; while it is empty, storeDidChange treats every
    // interval as new.
    if (collection.ok())
        last_ = *collection;
    // Checked after the read, so a query stopped in the meantime does not call its handler.
    if (initialResultsHandler_ && isActive()) {
        if (collection.ok())
            initialResultsHandler_(self(), *collection, std::nullopt);
        else
            initialResultsHandler_(self(), std::nullopt, collection.error());
    }
    if (!statisticsUpdateHandler_)
        _stop();
}

void PVStatisticsCollectionQuery::storeDidChange(const std::shared_ptr<PVHealthStore>& store) {
    auto collection = collect(store);
    // On failure last_ is kept, so changes missed now still show as differences at the next
    // successful read.
    if (!collection.ok()) {
        if (statisticsUpdateHandler_ && isActive())
            statisticsUpdateHandler_(self(), std::nullopt, std::nullopt, collection.error());
        return;
    }
    // The latest interval whose statistics are new or changed.
    std::optional<PVStatistics> changed;
    // Entries come in ascending order and each difference overwrites the previous one. If Monday
    // and Wednesday changed, the handler gets Wednesday's statistics along with the whole
    // collection.
    for (const auto& statistics : collection->statistics()) {
        auto before = last_ ? last_->statisticsForDate(statistics.startDate()) : std::nullopt;
        if (!before || !sameValues(*before, statistics))
            changed = statistics;
    }
    // An interval that lost all its rows is missing from the new collection, so the loop above
    // cannot see it; the smaller size reveals it. If nothing else changed, the handler gets the
    // collection without changed statistics.
    const bool removed = last_ && last_->statistics().size() > collection->statistics().size();
    // Replaced only after the comparisons above, which need the previous state.
    last_ = *collection;
    if (!changed && !removed)
        return;
    if (statisticsUpdateHandler_ && isActive())
        statisticsUpdateHandler_(self(), changed, *collection, std::nullopt);
}

}  // namespace health
