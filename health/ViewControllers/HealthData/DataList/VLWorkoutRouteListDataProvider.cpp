/*
 * Lists workout routes by their end date and opens a detail screen for the route chosen. The row's
 * object is looked up again by index path when the screen is asked for, and this provider serves
 * as that screen's delegate.
 */
#include "ViewControllers/HealthData/DataList/VLWorkoutRouteListDataProvider.h"

#include <utility>

#include "base/Make.h"
#include "health/PVSeriesType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutRoute.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVWorkoutRouteTableViewController.h"

std::vector<health::PVObjectTypePtr> VLWorkoutRouteListDataProvider::sampleTypes() const {
    return {health::PVObjectType::seriesTypeForIdentifier(health::PVWorkoutRouteTypeIdentifier)};
}

std::optional<std::string> VLWorkoutRouteListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    // A row object may come without a sample; it then has no text.
    if (!object.sample)
        return std::nullopt;
    return healthui::PVFormattedStringForDate(object.sample->endDate());
}

std::shared_ptr<ui::ViewController>
VLWorkoutRouteListDataProvider::dataListViewControllerViewControllerForItemAtIndexPath(
    VLDataListViewController* list,
    const ui::IndexPath& indexPath) {
    auto object = dataListViewControllerObjectAtIndex(list, indexPath.row, indexPath.section);
    auto route = std::dynamic_pointer_cast<health::PVWorkoutRoute>(object.sample);
    // An object that is not a route, or has no sample, opens no screen.
    if (!route)
        return nullptr;
    return base::make<healthui::PVWorkoutRouteTableViewController>(
        std::move(route), healthStore(),
        std::static_pointer_cast<healthui::PVDataMetadataViewControllerDelegate>(
            shared_from_this()));
}
