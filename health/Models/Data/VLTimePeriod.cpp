/*
 * Makes, compares, hashes and prints periods of which either date may be missing. Equality and
 * hash both come from the two dates, so setting a date on a period changes both.
 */
#include "Models/Data/VLTimePeriod.h"

#include <functional>

#include "base/StringFormat.h"

std::shared_ptr<VLTimePeriod> VLTimePeriod::timePeriodWithStartDate(std::optional<base::Date> start,
                                                                    std::optional<base::Date> end) {
    return std::make_shared<VLTimePeriod>(start, end);
}

std::shared_ptr<VLTimePeriod> VLTimePeriod::timePeriodWithSample(const health::PVSample& sample) {
    return timePeriodWithStartDate(sample.startDate(), sample.endDate());
}

bool VLTimePeriod::isEqual(const VLTimePeriodProtocol& other) const {
    // Must come before the date test below, which would make a period with a missing date unequal
    // even to itself.
    if (&other == this)
        return true;
    const auto* period = dynamic_cast<const VLTimePeriod*>(&other);
    if (!period)
        return false;
    // A missing date equals nothing.
    if (!start_ || !end_ || !period->start_ || !period->end_)
        return false;
    return *start_ == *period->start_ && *end_ == *period->end_;
}

size_t VLTimePeriod::hash() const {
    auto of = [](const std::optional<base::Date>& date) {
        return date ? std::hash<double>()(date->timeIntervalSinceReferenceDate()) : size_t{0};
    };
    // Swapped dates give the same hash, and equal start and end give 0; isEqual tells such periods
    // apart.
    return of(start_) ^ of(end_);
}

std::string VLTimePeriod::description() const {
    return base::format("%@ - %@", start_ ? start_->iso8601() : std::string("(null)"),
                        end_ ? end_->iso8601() : std::string("(null)"));
}

std::shared_ptr<VLTimePeriod> VLTimePeriod::copy() const {
    return std::make_shared<VLTimePeriod>(start_, end_);
}
