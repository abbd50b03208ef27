/*
 * Lists the samples of the display type's own sample type and shows each as the label its display
 * type gives the value.
 */
#include "ViewControllers/HealthData/DataList/VLCategoryListDataProvider.h"

#include "health/PVCategorySample.h"

std::vector<health::PVObjectTypePtr> VLCategoryListDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

std::optional<std::string> VLCategoryListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    return VLCategoryValueLabel(*displayType(), *object.sample);
}

std::optional<std::string> VLCategoryValueLabel(const healthui::PVDisplayType& displayType,
                                                const health::PVSample& sample) {
    auto category = dynamic_cast<const health::PVCategorySample*>(&sample);
    if (!category)
        return std::nullopt;
    auto labels = displayType.pv_enumeratedValueLabels();
    // A value with no entry in the label table gives no text, as does a sample that is not a
    // category sample, rather than a raw number.
    auto found = labels.find(category->value());
    if (found == labels.end())
        return std::nullopt;
    return found->second;
}
