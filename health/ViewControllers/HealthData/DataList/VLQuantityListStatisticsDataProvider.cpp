/*
 * Shows each day's statistics as one total or as a range from lowest to highest, formatted by the
 * same functions as the list of single samples.
 */
#include "ViewControllers/HealthData/DataList/VLQuantityListStatisticsDataProvider.h"

#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"

std::vector<health::PVObjectTypePtr> VLQuantityListStatisticsDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

std::optional<std::string>
VLQuantityListStatisticsDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController* list,
    int64_t section) {
    if (VLQuantityListValuesIncludeUnit(*displayType(), *unitController()))
        return std::nullopt;
    return VLSampleListStatisticsDataProvider::dataListViewControllerTitleForSection(list, section);
}

std::optional<std::string>
VLQuantityListStatisticsDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (!object.statistics)
        return std::nullopt;
    const auto& day = *object.statistics;
    // The sum is tried first, so a day that has one never shows a range.
    if (day.sumQuantity())
        return VLQuantityListText(*day.sumQuantity(), *displayType(), *unitController());
    // A range needs both ends; with only one of them there is no text.
    if (!day.minimumQuantity() || !day.maximumQuantity())
        return std::nullopt;
    // Each end is formatted by itself: texts of 20 and 65 give 20–65 in the default format. Its
    // numbered placeholders let a translation change their order.
    return base::format(
        base::localizedString("SHOW_ALL_DATA_MIN_MAX", "Tivoran-Localizable", "%1$@–%2$@"),
        VLQuantityListText(*day.minimumQuantity(), *displayType(), *unitController()),
        VLQuantityListText(*day.maximumQuantity(), *displayType(), *unitController()));
}
