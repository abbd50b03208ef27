/*
 * Turns the rows of one quantity type into one statistics answer, for the first result and for
 * later updates alike. run() and storeDidChange() both go through answer(), which reads the rows,
 * works out the span, drops overlaps when a sum needs it, and hands the result to the given
 * handler. Handlers are called only while the query is active.
 */
#include "health/PVStatisticsQuery.h"

#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVStatisticsCalculator.h"

namespace health {

// The base class is initialised first and gets a copy of the type pointer, so the move into
// quantityType_ comes after it.
PVStatisticsQuery::PVStatisticsQuery(PVQuantityTypePtr quantityType,
                                     std::optional<StorePredicate> quantitySamplePredicate,
                                     uint32_t options,
                                     CompletionHandler completionHandler)
    : PVQuery(quantityType, std::move(quantitySamplePredicate)),
      quantityType_(std::move(quantityType)),
      options_(options),
      completionHandler_(std::move(completionHandler)) {}

PVStatistics PVStatisticsQuery::statisticsOfSamples(const PVQuantityTypePtr& type,
                                                    const PVSampleArray& samples,
                                                    uint32_t options,
                                                    base::Date start,
                                                    base::Date end) {
    std::vector<PVStatisticsCalculator::Row> rows;
    const PVUnit& unit = type->canonicalUnit();
    for (const auto& sample : samples) {
        auto quantitySample = std::dynamic_pointer_cast<PVQuantitySample>(sample);
        // Null entries and samples of other kinds fail the cast and are left out.
        if (!quantitySample)
            continue;
        rows.push_back({sample->startDate(), sample->endDate(),
                        quantitySample->quantity().doubleValueForUnit(unit),
                        std::make_shared<const PVSource>(sample->source())});
    }
    return PVStatisticsCalculator::statisticsOfRows(type, rows, options, start, end, false);
}

void PVStatisticsQuery::answer(const std::shared_ptr<PVHealthStore>& store,
                               const CompletionHandler& handler) {
    auto self = base::sharedFrom(this);
    std::optional<StorePredicate> predicate = this->predicate();
    // Both conditions must hold, so the interval narrows the caller's predicate and never replaces
    // it.
    if (dateInterval_)
        predicate = StorePredicateMatchingBoth(
            predicate, StorePredicate(PVQuery::predicateForSamplesWithStartDate(
                           dateInterval_->start, dateInterval_->end(), PVQueryOptionNone)));
    auto rows = store->_quantityRowsOfType(*quantityType_, predicate);
    if (!rows.ok()) {
        // The query may have been stopped during the read, so activity is checked just before the
        // call.
        if (handler && isActive())
            handler(self, std::nullopt, rows.error());
        return;
    }
    base::Date start = base::Date::distantPast();
    base::Date end = base::Date::distantFuture();
    // The interval wins over dates in the predicate; with neither, the span stays open from the
    // distant past to the distant future.
    if (dateInterval_) {
        start = dateInterval_->start;
        end = dateInterval_->end();
    } else {
        if (this->predicate() && this->predicate()->startDateOnOrAfter)
            start = *this->predicate()->startDateOnOrAfter;
        if (this->predicate() && this->predicate()->endDateOnOrBefore)
            end = *this->predicate()->endDateOnOrBefore;
    }
    std::optional<std::vector<PVStatisticsCalculator::Row>> merged;
    // Only a cumulative sum needs merged rows, so the second store read, for the source order, is
    // skipped otherwise.
    if (mergeStrategy_ == PVStatisticsMergeStrategy::Deduplicate &&
        (options_ & PVStatisticsOptionCumulativeSum)) {
        auto order = store->_orderedSourceBundleIdentifiers(*quantityType_);
        if (!order.ok()) {
            if (handler && isActive())
                handler(self, std::nullopt, order.error());
            return;
        }
        merged = PVStatisticsCalculator::deduplicatedRows(*rows, *order);
    }
    // The plain rows are passed whether or not there are merged ones; a null last argument means
    // no merging was done.
    auto statistics = PVStatisticsCalculator::statisticsOfRows(
        quantityType_, *rows, options_, start, end, dateInterval_.has_value(),
        merged ? &*merged : nullptr);
    if (handler && isActive())
        handler(self, std::move(statistics), std::nullopt);
}

void PVStatisticsQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    // Observe before reading so no commit falls between the two.
    if (updateHandler_)
        observeStore(store, {quantityType_->code()});
    answer(store, completionHandler_);
    if (!updateHandler_)
        _stop();  // one answer, then done
}

// Reads the rows anew, with nothing kept from the last answer; a failed read reaches the update
// handler too.
void PVStatisticsQuery::storeDidChange(const std::shared_ptr<PVHealthStore>& store) {
    answer(store, updateHandler_);
}

}  // namespace health
