/*
 * Deletes a row's reading by looking up its sample and passing it to a replaceable delete
 * function, with the list's own predicate as the filter.
 */
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDataProvider.h"

#include <utility>

void VLHeartRateVariabilityDataProvider::deleteObjectsAtIndexPath(
    const ui::IndexPath& indexPath,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    int64_t options,
    DeleteCompletion completion) {
    auto object = dataListViewControllerObjectAtIndex(nullptr, indexPath.row, indexPath.section);
    // Only the user-initiated bit of the options is passed on. An empty completion is allowed,
    // since calling an empty std::function would throw.
    deletes_.deleteSample(
        object.sample, healthStore, VLStorePredicate(defaultQueryPredicate()),
        options & health::PVDeleteObjectsOptionUserInitiated,
        [completion = std::move(completion)](bool success, std::optional<base::Error> error) {
            if (completion)
                completion(success, std::move(error));
        });
}
