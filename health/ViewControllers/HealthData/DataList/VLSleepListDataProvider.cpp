#include "ViewControllers/HealthData/DataList/VLSleepListDataProvider.h"

#include "ViewControllers/HealthData/DataList/VLCategoryListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLMindfulSessionListDataProvider.h"
#include "healthui/PVFormatting.h"

std::vector<health::PVObjectTypePtr> VLSleepListDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

std::optional<std::string> VLSleepListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    const std::string length = VLMindfulSessionDisplayString(*object.sample);
    if (auto label = VLCategoryValueLabel(*displayType(), *object.sample))
        return healthui::PVUIJoinStringsForLocale({*label, " ", length});
    return length;
}
