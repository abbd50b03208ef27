/*
 * Holds statistics computed by the caller; nothing here adds or averages. Overall and per-source
 * quantities pass the same unit check before they are stored, but they are set separately and
 * neither is derived from the other. Per-source values sit in a map keyed by source, which the
 * getters search.
 */
#include "health/PVStatistics.h"

#include "base/Assert.h"

namespace health {

PVStatistics::PVStatistics(PVQuantityTypePtr type, base::Date startDate, base::Date endDate)
    : quantityType_(std::move(type)), startDate_(startDate), endDate_(endDate) {
    // checkUnit() uses the type without testing it for null.
    BASE_ASSERT(quantityType_ != nullptr);
}

// An empty quantity passes, so a setter can also clear a value.
void PVStatistics::checkUnit(const std::optional<PVQuantity>& quantity) const {
    if (quantity)
        BASE_ASSERT(quantityType_->isCompatibleWithUnit(quantity->_unit()));
}

void PVStatistics::setSumQuantity(std::optional<PVQuantity> quantity) {
    checkUnit(quantity);
    sum_ = std::move(quantity);
}

void PVStatistics::setAverageQuantity(std::optional<PVQuantity> quantity) {
    checkUnit(quantity);
    average_ = std::move(quantity);
}

void PVStatistics::setMinimumQuantity(std::optional<PVQuantity> quantity) {
    checkUnit(quantity);
    minimum_ = std::move(quantity);
}

void PVStatistics::setMaximumQuantity(std::optional<PVQuantity> quantity) {
    checkUnit(quantity);
    maximum_ = std::move(quantity);
}

void PVStatistics::setMostRecentQuantity(std::optional<PVQuantity> quantity) {
    checkUnit(quantity);
    mostRecent_ = std::move(quantity);
}

// Replaces the source's whole entry, so values left empty here erase earlier ones. Sources match
// by bundle identifier, so a repeated one keeps the name and kind first stored.
void PVStatistics::setValuesForSource(const PVSource& source, SourceValues values) {
    checkUnit(values.sum);
    checkUnit(values.average);
    checkUnit(values.minimum);
    checkUnit(values.maximum);
    bySource_[source] = std::move(values);
}

// The map's order makes this list sorted by bundle identifier, not by name or insertion.
std::vector<PVSource> PVStatistics::sources() const {
    std::vector<PVSource> sources;
    for (const auto& [source, values] : bySource_)
        sources.push_back(source);
    return sources;
}

// An unknown source and a known one without a sum both give nullopt; sources() tells them apart.
std::optional<PVQuantity> PVStatistics::sumQuantityForSource(const PVSource& source) const {
    auto found = bySource_.find(source);
    return found == bySource_.end() ? std::nullopt : found->second.sum;
}

std::optional<PVQuantity> PVStatistics::averageQuantityForSource(const PVSource& source) const {
    auto found = bySource_.find(source);
    return found == bySource_.end() ? std::nullopt : found->second.average;
}

std::optional<PVQuantity> PVStatistics::minimumQuantityForSource(const PVSource& source) const {
    auto found = bySource_.find(source);
    return found == bySource_.end() ? std::nullopt : found->second.minimum;
}

std::optional<PVQuantity> PVStatistics::maximumQuantityForSource(const PVSource& source) const {
    auto found = bySource_.find(source);
    return found == bySource_.end() ? std::nullopt : found->second.maximum;
}

}  // namespace health
