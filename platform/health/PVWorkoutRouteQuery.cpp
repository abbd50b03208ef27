/*
 * Loads one saved route by its UUID and hands its locations to the data handler in slices of at
 * most kBatchSize. run() asks the store first, then either reports a single error or loops over
 * the batches, and calls _stop() on both paths. Activity is checked before each call, so a query
 * that stops midway delivers no further batches.
 */
#include "health/PVWorkoutRouteQuery.h"

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"

namespace health {

PVWorkoutRouteQuery::PVWorkoutRouteQuery(PVWorkoutRoutePtr route, DataHandler dataHandler)
    : PVQuery(route ? route->sampleType() : nullptr, std::nullopt),
      route_(std::move(route)),
      dataHandler_(std::move(dataHandler)) {}

void PVWorkoutRouteQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    StorePredicate byUUID;
    byUUID.UUIDs = {route_->UUID()};
    auto fetched = store->_samplesOfType(*objectType(), byUUID);
    std::optional<base::Error> error;
    PVWorkoutRoutePtr stored;
    if (!fetched)
        error = fetched.error();
    else if (!fetched->empty())
        stored = std::dynamic_pointer_cast<PVWorkoutRoute>(fetched->front());
    // Covers an empty result and also a first object that is not a PVWorkoutRoute, for which the
    // cast gives null.
    if (!error && !stored)
        error = PVErrorWithCode(PVErrorInvalidArgument,
                                "The store holds no route " + route_->UUID().uuidString());
    if (error) {
        if (dataHandler_ && isActive())
            dataHandler_(self, std::nullopt, true, error);
        _stop();
        return;
    }
    const auto& locations = stored->locations();
    size_t at = 0;
    // The body runs once even without locations, so the handler still gets an empty batch with
    // done true. 450 locations arrive as 200, 200 and 50; 400 arrive as two batches, the second
    // one done.
    do {
        const size_t end = std::min(locations.size(), at + kBatchSize);
        std::vector<PVLocation> batch(locations.begin() + static_cast<ptrdiff_t>(at),
                                      locations.begin() + static_cast<ptrdiff_t>(end));
        const bool done = end == locations.size();
        if (dataHandler_ && isActive())
            dataHandler_(self, std::move(batch), done, std::nullopt);
        at = end;
    } while (at < locations.size() && isActive());
    _stop();
}

}  // namespace health
