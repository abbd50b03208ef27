/*
 * Answers, by display type, how records are cut into days, stacked in charts and listed. The list
 * functions choose a data provider in stages: routes are recognised by class, then particular
 * identifiers, then category types, and what is left goes to the quantity providers. A type
 * without a case of its own thus still gets a list.
 */
#include "Models/Categories/VLDisplayTypeDataProviders.h"

#include <algorithm>

#include "Models/Categories/VLWorkoutRouteDisplayType.h"
#include "ViewControllers/HealthData/DataList/VLBloodPressureListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLCategoryListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLDocumentListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityListStatisticsDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLInsulinDeliveryListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLMindfulSessionListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListStatisticsDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLSexualActivityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLSleepListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLStationaryDiscordanceListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLWorkoutListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLWorkoutRouteListDataProvider.h"
#include "base/Make.h"
#include "health/PVCategoryType.h"

// For type 58 the day starts at the preceding 18:00, so 23:00 on Monday and 06:00 on Tuesday fall
// into one day; a midnight start would split the night.
healthui::PVCalendarDateTransform vl_startOfDayTransform(
    const healthui::PVDisplayType& displayType) {
    return displayType.displayTypeIdentifier() == 58 ? healthui::PVCalendarDateTransformPreceding6PM
                                                     : healthui::PVCalendarDateTransformNone;
}

// The sequence is part of the answer: type 78 gives 2, 1, 3, which is not numeric order, so these
// lists must not be sorted. The default holds a single 0, so the result is never empty.
std::vector<int64_t> vl_valueOrderForStackedCharts(const healthui::PVDisplayType& displayType) {
    switch (displayType.displayTypeIdentifier()) {
        case 58:
            return {0, 1, 2};
        case 75:
            return {1, 0};
        case 77:
            return {5, 4, 3, 2, 1};
        case 78:
            return {2, 1, 3};
        case 80:
            return {4, 3, 2, 1};
        default:
            return {0};
    }
}

int64_t vl_stackedChartSectionsCount(const healthui::PVDisplayType& displayType) {
    // Chart style 7 at scope 3 overrides the labels and gives one section.
    if (displayType.chartingRules()->chartStyleForTimeScope(3) == 7)
        return 1;
    // A type with five value labels gives 5 sections; one with none still gives 1, because of the
    // lower bound.
    return std::max<int64_t>(1,
                             static_cast<int64_t>(displayType.pv_enumeratedValueLabels().size()));
}

std::shared_ptr<VLDataListViewControllerDataProvider> vl_listViewControllerDataProvider(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    const std::shared_ptr<healthui::PVUnitPreferenceController>&,
    bool isHierarchical) {
    // Routes have their own list, whatever the flag.
    if (std::dynamic_pointer_cast<const VLWorkoutRouteDisplayType>(displayType))
        return std::make_shared<VLWorkoutRouteListDataProvider>(displayType, profile);
    // A failed cast, including one on a null sample type, gives false, which sends the type to the
    // quantity providers unless the switch catches it first.
    const bool category = std::dynamic_pointer_cast<const health::PVCategoryType>(
                              displayType->sampleType()) != nullptr;
    switch (displayType->displayTypeIdentifier()) {
        case 13:
            return std::make_shared<VLBloodPressureListDataProvider>(displayType, profile);
        case 58:
            return std::make_shared<VLSleepListDataProvider>(displayType, profile);
        case 72:
            return std::make_shared<VLWorkoutListDataProvider>(displayType, profile);
        // Only the hierarchical list has a special provider here. The flat one leaves the switch
        // and is picked by sample type below.
        case 75:
            if (isHierarchical)
                return std::make_shared<VLQuenvarStandHourStatisticsListDataProvider>(displayType,
                                                                                      profile);
            break;
        case 79:
            return std::make_shared<VLSexualActivityListDataProvider>(displayType, profile);
        case 87:
            return std::make_shared<VLDocumentListDataProvider>(displayType, profile);
        case 90:
            return std::make_shared<VLMindfulSessionListDataProvider>(displayType, profile);
        case 96:
            return std::make_shared<VLInsulinDeliveryListDataProvider>(displayType, profile);
        // Unlike type 75, both settings of the flag are covered, so this case does not reach the
        // general choices.
        case 100:
            if (isHierarchical)
                return std::make_shared<VLHeartRateVariabilityListStatisticsDataProvider>(
                    displayType, profile);
            return std::make_shared<VLHeartRateVariabilityDataProvider>(displayType, profile);
        case 101:
            return std::make_shared<VLStationaryDiscordanceListDataProvider>(displayType, profile);
        default:
            break;
    }
    // Category types are tested before the flag, so at this stage they get the same list whether
    // or not it is set; the flag separates only the two quantity providers.
    if (category)
        return std::make_shared<VLCategoryListDataProvider>(displayType, profile);
    if (isHierarchical)
        return std::make_shared<VLQuantityListStatisticsDataProvider>(displayType, profile);
    return std::make_shared<VLQuantityListDataProvider>(displayType, profile);
}

// Takes the flag from the display type itself. The pointer is dereferenced at once, so it must not
// be null.
std::shared_ptr<VLDataListViewControllerDataProvider> vl_listViewControllerDataProvider(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController) {
    return vl_listViewControllerDataProvider(displayType, profile, unitController,
                                             displayType->listsHierarchically());
}
