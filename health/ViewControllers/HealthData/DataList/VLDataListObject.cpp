/*
 * Gives list rows one way to read source, device and dates, whether they stand for a sample, a
 * period or statistics, and converts optional predicates for the store.
 */
#include "ViewControllers/HealthData/DataList/VLDataListViewControllerDataProvider.h"

std::optional<health::PVSource> VLDataListObject::source() const {
    if (sample)
        return sample->source();
    return std::nullopt;
}

std::optional<health::PVDevice> VLDataListObject::device() const {
    if (sample)
        return sample->device();
    return std::nullopt;
}

// The sample wins over the period, and the period over the statistics; with none of them the date
// is a default one.
base::Date VLDataListObject::startDate() const {
    if (sample)
        return sample->startDate();
    if (period)
        return period->start;
    return statistics ? statistics->startDate() : base::Date();
}

base::Date VLDataListObject::endDate() const {
    if (sample)
        return sample->endDate();
    if (period)
        return period->end();
    return statistics ? statistics->endDate() : base::Date();
}

std::optional<health::StorePredicate> VLStorePredicate(
    const std::optional<health::PVPredicate>& predicate) {
    if (!predicate)
        return std::nullopt;
    return health::StorePredicate(*predicate);
}
