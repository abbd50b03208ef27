#pragma once
// What the app asks of the health store beyond its own queries: the most
// recent sample of a type (never one that ends after today), an average of a
// quantity type, and the body-mass index from the latest height and weight.
// Free functions over a store; they keep no state.

#include <functional>
#include <memory>
#include <optional>

#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVPredicate.h"
#include "health/PVQuantitySample.h"
#include "health/PVSampleQuery.h"
#include "health/PVUnit.h"

using VLMostRecentSampleCompletion =
    std::function<void(health::PVSamplePtr sample, std::optional<base::Error> error)>;

// Newest end date first (ties by row), limit 1, samples ending before the end
// of today; the completion runs on the store's thread. Not started.
std::shared_ptr<health::PVSampleQuery> VLQueryForMostRecentSampleOfType(
    const health::PVObjectTypePtr& sampleType,
    const std::optional<health::PVPredicate>& predicate,
    VLMostRecentSampleCompletion completion);

// The same query, executed on the store.
void VLMostRecentSampleOfType(const std::shared_ptr<health::PVHealthStore>& store,
                              const health::PVObjectTypePtr& sampleType,
                              const std::optional<health::PVPredicate>& predicate,
                              VLMostRecentSampleCompletion completion);
void VLMostRecentQuantitySampleOfType(const std::shared_ptr<health::PVHealthStore>& store,
                                      const health::PVObjectTypePtr& sampleType,
                                      const std::optional<health::PVPredicate>& predicate,
                                      std::function<void(std::shared_ptr<health::PVQuantitySample>,
                                                         std::optional<base::Error>)> completion);

// The discrete average of the matching samples in unit (none when there are
// none), on the store's thread.
void VLAverageQuantityForType(
    const std::shared_ptr<health::PVHealthStore>& store,
    const health::PVQuantityTypePtr& quantityType,
    const health::PVUnit& unit,
    const std::optional<health::PVPredicate>& predicate,
    std::function<void(std::optional<double>, std::optional<base::Error>)> completion);

// kg / m² of the latest height and body mass, on the main queue; none unless
// both exist. Called back exactly once.
void VLCalculateBMIWithCompletion(const std::shared_ptr<health::PVHealthStore>& store,
                                  std::function<void(std::optional<double>)> completion);
