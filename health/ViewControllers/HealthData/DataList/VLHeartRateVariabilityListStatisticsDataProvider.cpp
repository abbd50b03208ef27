#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityListStatisticsDataProvider.h"

#include <utility>

#include "health/PVHeartRateVariabilityUtilities.h"

void VLHeartRateVariabilityListStatisticsDataProvider::deleteObjectsAtIndexPath(
    const ui::IndexPath& indexPath,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    int64_t options,
    DeleteCompletion completion) {
    const auto& day = statisticsAtIndexPath(indexPath);
    health::PVHeartRateVariabilityUtilities::deleteHRVSamplesFromStartDate(
        day.startDate(), day.endDate(), VLStorePredicate(defaultQueryPredicate()),
        options & health::PVDeleteObjectsOptionUserInitiated, healthStore,
        [completion = std::move(completion)](bool success, std::optional<base::Error> error) {
            if (completion)
                completion(success, std::move(error));
        });
}
