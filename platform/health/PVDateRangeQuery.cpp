/*
 * Asks the store for the date ranges of its data types, keyed by code, and turns the codes into
 * type objects for the handler. The handler gets either the map or the error, and is skipped if
 * the query is no longer active once the read returns.
 */
#include "health/PVDateRangeQuery.h"

#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "health/PVWorkoutType.h"

namespace health {

PVDateRangeQuery::PVDateRangeQuery(ResultsHandler handler)
    // The type is the base's requirement only; the query covers every type.
    : PVQuery(PVObjectType::workoutType(), std::nullopt), handler_(std::move(handler)) {}

void PVDateRangeQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    auto ranges = store->_dateRangesByDataType(std::nullopt);
    if (handler_ && isActive()) {
        if (!ranges.ok()) {
            handler_(self, std::nullopt, ranges.error());
        } else {
            DateRanges byType;
            for (const auto& [code, interval] : *ranges)
                if (auto type = PVObjectType::dataTypeWithCode(code))
                    byType.emplace(type, interval);
            handler_(self, std::move(byType), std::nullopt);
        }
    }
    _stop();
}

}  // namespace health
