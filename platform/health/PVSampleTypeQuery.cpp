/*
 * Asks the store for the data-type codes that have matching samples, turns them into type objects
 * and reports them once, then stops the query.
 */
#include "health/PVSampleTypeQuery.h"

#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "health/PVWorkoutType.h"

namespace health {

PVSampleTypeQuery::PVSampleTypeQuery(std::optional<StorePredicate> predicate,
                                     ResultsHandler handler)
    // The type is the base's requirement only; the query covers every type.
    : PVQuery(PVObjectType::workoutType(), std::move(predicate)), handler_(std::move(handler)) {}

void PVSampleTypeQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    auto codes = store->_dataTypesOfSamples(predicate());
    // Checked after the store read, so a query stopped during it reports nothing.
    if (handler_ && isActive()) {
        if (!codes.ok()) {
            handler_(self, std::nullopt, codes.error());
        } else {
            std::vector<PVObjectTypePtr> types;
            for (int64_t code : *codes) {
                // Codes that resolve to no type are dropped, so the list can be shorter than the
                // store's, or empty without an error.
                auto type = PVObjectType::dataTypeWithCode(code);
                // Summaries are not samples.
                if (type && type->kind() != PVObjectTypeKind::ActivitySummary)
                    types.push_back(type);
            }
            handler_(self, std::move(types), std::nullopt);
        }
    }
    _stop();
}

}  // namespace health
