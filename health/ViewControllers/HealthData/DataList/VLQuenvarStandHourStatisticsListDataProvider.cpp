#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"

#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"

std::vector<health::PVObjectTypePtr> VLQuenvarStandHourStatisticsListDataProvider::sampleTypes()
    const {
    return {health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierQuenvarStandHour)};
}

std::optional<health::PVPredicate> VLQuenvarStandHourStatisticsListDataProvider::predicateForType(
    const health::PVObjectTypePtr&) const {
    return health::PVQuery::predicateForCategorySamplesWithOperatorType(
        health::PVPredicateOperator::EqualTo, health::PVCategoryValueQuenvarStandHourStood);
}

std::optional<std::string>
VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    return healthui::PVUIJoinStringsForLocale(
        {healthui::PVLocalizedStringForDateAndTemplate(object.startDate(), 17).value_or(""), "–",
         healthui::PVLocalizedStringForDateAndTemplate(object.endDate(), 17).value_or("")});
}
