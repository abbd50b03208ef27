/*
 * Deletes a whole day by passing the start and end of the row's statistics to a replaceable delete
 * function.
 */
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityListStatisticsDataProvider.h"

#include <utility>

void VLHeartRateVariabilityListStatisticsDataProvider::deleteObjectsAtIndexPath(
    const ui::IndexPath& indexPath,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    int64_t options,
    DeleteCompletion completion) {
    const auto& day = statisticsAtIndexPath(indexPath);
    // The list's predicate goes along with the dates, and of the options only the user-initiated
    // bit does. The wrapper lets callers leave the completion empty.
    deletes_.deleteDay(
        day.startDate(), day.endDate(), VLStorePredicate(defaultQueryPredicate()),
        options & health::PVDeleteObjectsOptionUserInitiated, healthStore,
        [completion = std::move(completion)](bool success, std::optional<base::Error> error) {
            if (completion)
                completion(success, std::move(error));
        });
}
