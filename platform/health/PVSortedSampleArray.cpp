/*
 * Keeps samples sorted by placing each new one with a binary search that uses before(), the single
 * definition of the order. The search needs the array to be sorted already, which insertion and
 * removal both preserve. Lookups by UUID scan from the front, since the array is not ordered by
 * UUID alone.
 */
#include "health/PVSortedSampleArray.h"

#include <algorithm>

#include "base/Assert.h"

namespace health {

PVSortedSampleArray::PVSortedSampleArray(std::vector<PVSortDescriptor> sortDescriptors)
    : sortDescriptors_(std::move(sortDescriptors)) {
    // before() treats a key that is neither date as the data ID, so an unknown key must be stopped
    // here.
    for (const auto& descriptor : sortDescriptors_)
        BASE_ASSERT(descriptor.isKnownKey());
}

// The first descriptor whose values differ decides, and its direction applies to that key alone;
// the final UUID comparison is always ascending. A sample without a persistent ID compares as 0.
bool PVSortedSampleArray::before(const PVSamplePtr& a, const PVSamplePtr& b) const {
    for (const auto& descriptor : sortDescriptors_) {
        std::partial_ordering order = std::partial_ordering::equivalent;
        if (descriptor.key == PVSampleSortIdentifierStartDate)
            order = a->startDate() <=> b->startDate();
        else if (descriptor.key == PVSampleSortIdentifierEndDate)
            order = a->endDate() <=> b->endDate();
        else
            order = a->_persistentID().value_or(0) <=> b->_persistentID().value_or(0);
        if (order != 0)
            return descriptor.ascending ? order < 0 : order > 0;
    }
    // One order for equal keys, so insertion order never matters.
    return a->UUID() < b->UUID();
}

const PVSamplePtr& PVSortedSampleArray::sampleAtIndex(size_t index) const {
    BASE_ASSERT(index < samples_.size());
    return samples_[index];
}

std::optional<size_t> PVSortedSampleArray::indexOfSampleWithUUID(const base::UUID& uuid) const {
    for (size_t i = 0; i < samples_.size(); ++i)
        if (samples_[i]->UUID() == uuid)
            return i;
    return std::nullopt;
}

bool PVSortedSampleArray::insertSamples(const PVSampleArray& samples) {
    bool changed = false;
    for (const auto& sample : samples) {
        if (!sample)
            continue;
        if (auto existing = indexOfSampleWithUUID(sample->UUID())) {
            // The very same object is left in place and does not count as a change; a different
            // object with the same UUID replaces the held one.
            if (samples_[*existing] == sample)
                continue;
            // The old sample goes before the search, because the new one may have other dates and
            // belong elsewhere.
            samples_.erase(samples_.begin() + static_cast<ptrdiff_t>(*existing));
        }
        auto at = std::upper_bound(
            samples_.begin(), samples_.end(), sample,
            [&](const PVSamplePtr& a, const PVSamplePtr& b) { return before(a, b); });
        samples_.insert(at, sample);
        changed = true;
    }
    return changed;
}

bool PVSortedSampleArray::removeSamplesWithUUIDs(const std::set<base::UUID>& uuids) {
    // This local hides the before() method within this function.
    const size_t before = samples_.size();
    std::erase_if(samples_, [&](const PVSamplePtr& s) { return uuids.count(s->UUID()) > 0; });
    return samples_.size() != before;
}

void PVSortedSampleArray::removeSampleAtIndex(size_t index) {
    BASE_ASSERT(index < samples_.size());
    samples_.erase(samples_.begin() + static_cast<ptrdiff_t>(index));
}

}  // namespace health
