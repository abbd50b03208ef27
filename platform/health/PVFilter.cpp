/*
 * Wraps an optional predicate as a filter for objects, where a null filter stands for no predicate
 * and accepts every object.
 */
#include "health/PVFilter.h"

namespace health {

std::shared_ptr<PVFilter> PVFilter::filterForPredicate(
    const std::optional<StorePredicate>& predicate) {
    if (!predicate)
        return nullptr;
    return std::make_shared<PVFilter>(*predicate);
}

// Call this form when the filter may be null, as filterForPredicate returns null without a
// predicate; acceptsDataObject needs an actual filter.
bool PVFilter::filter(const std::shared_ptr<PVFilter>& filter, const PVObject& object) {
    return !filter || filter->acceptsDataObject(object);
}

bool PVFilter::acceptsDataObject(const PVObject& object) const {
    return predicate_.evaluateWithObject(object);
}

}  // namespace health
