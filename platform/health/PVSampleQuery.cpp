/*
 * Runs a sample query once against the store and hands its handler one answer. Sorted queries with
 * a small limit let the store pick the UUIDs and then read those samples; the others read by
 * predicate and are sorted and cut here. The handler is called only while the query is still
 * active, and the query stops itself afterwards on success and failure alike.
 */
#include "health/PVSampleQuery.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"

namespace health {

// A negative limit becomes 0, so later code need only test limit_ > 0.
PVSampleQuery::PVSampleQuery(PVObjectTypePtr sampleType,
                             std::optional<StorePredicate> predicate,
                             int64_t limit,
                             std::vector<PVSortDescriptor> sortDescriptors,
                             ResultsHandler resultsHandler)
    : PVQuery(std::move(sampleType), std::move(predicate)),
      limit_(limit < 0 ? 0 : limit),
      sortDescriptors_(std::move(sortDescriptors)),
      resultsHandler_(std::move(resultsHandler)) {
    for (const auto& descriptor : sortDescriptors_)
        BASE_ASSERT(descriptor.isKnownKey());
}

void PVSampleQuery::sortSamples(PVSampleArray& samples, const std::vector<PVSortDescriptor>& by) {
    if (by.empty())
        return;
    // Tied keys fall through to the next descriptor. Samples equal on all keys compare false both
    // ways, so the stable sort keeps their incoming order.
    auto compare = [&](const PVSamplePtr& a, const PVSamplePtr& b) {
        for (const auto& descriptor : by) {
            std::partial_ordering order = std::partial_ordering::equivalent;
            if (descriptor.key == PVSampleSortIdentifierStartDate)
                order = a->startDate() <=> b->startDate();
            else if (descriptor.key == PVSampleSortIdentifierEndDate)
                order = a->endDate() <=> b->endDate();
            else if (descriptor.key == PVObjectSortIdentifierDataID)
                order = a->_persistentID().value_or(0) <=> b->_persistentID().value_or(0);
            if (order == 0)
                continue;
            return descriptor.ascending ? order < 0 : order > 0;
        }
        return false;
    };
    std::stable_sort(samples.begin(), samples.end(), compare);
}

void PVSampleQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    base::Result<PVSampleArray> fetched = PVSampleArray();
    // A small page is picked by the store in order; the rest is sorted here.
    constexpr int64_t kLargestPickedPage = 1000;
    if (limit_ > 0 && limit_ <= kLargestPickedPage && !sortDescriptors_.empty()) {
        auto uuids = store->_sampleUUIDs(*objectType(), predicate(), sortDescriptors_, limit_);
        if (!uuids.ok()) {
            fetched = uuids.error();
        } else if (!uuids->empty()) {
            // The predicate was already applied in picking, so the UUIDs alone select here. The
            // samples are sorted again below, so the order of this read does not matter.
            StorePredicate picked;
            picked.UUIDs = *uuids;
            fetched = store->_samplesOfType(*objectType(), picked);
        }
    } else {
        // The store may cut only when no sort is asked: with limit 5000 and a sort by end date,
        // cutting first could drop samples that belong in the first 5000.
        std::optional<int64_t> storeLimit;
        if (limit_ > 0 && sortDescriptors_.empty())
            storeLimit = limit_;
        fetched = store->_samplesOfType(*objectType(), predicate(), storeLimit);
    }
    if (!fetched) {
        if (resultsHandler_ && isActive())
            resultsHandler_(self, {}, fetched.error());
        _stop();
        return;
    }
    PVSampleArray samples = std::move(*fetched);
    sortSamples(samples, sortDescriptors_);
    if (limit_ > 0 && static_cast<int64_t>(samples.size()) > limit_)
        samples.resize(static_cast<size_t>(limit_));
    if (resultsHandler_ && isActive())
        resultsHandler_(self, std::move(samples), std::nullopt);
    _stop();  // one answer, then done
}

}  // namespace health
