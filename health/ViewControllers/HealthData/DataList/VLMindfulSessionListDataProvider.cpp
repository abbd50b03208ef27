/*
 * Lists sessions by how long they lasted, taking the length from each sample's dates and not from
 * a stored value.
 */
#include "ViewControllers/HealthData/DataList/VLMindfulSessionListDataProvider.h"

#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVTimePeriodNumberFormatter.h"

std::vector<health::PVObjectTypePtr> VLMindfulSessionListDataProvider::sampleTypes() const {
    return {health::PVObjectType::dataTypeWithCode(99)};
}

std::optional<std::string> VLMindfulSessionListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    // Without samples the title is an empty string, not an absent one.
    if (samples().empty())
        return std::string();
    return healthui::PVVessraLocalizedString("MINDFUL_MINUTES");
}

std::optional<std::string> VLMindfulSessionListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    // The object must hold a sample, because it is dereferenced here.
    return VLMindfulSessionDisplayString(*object.sample);
}

std::string VLMindfulSessionDisplayString(const health::PVSample& sample) {
    // The interval is in seconds: 10:00 to 10:10 gives 600. If the formatter yields nothing, the
    // text is empty.
    return healthui::PVTimePeriodNumberFormatter()
        .stringFromNumber(sample.endDate().timeIntervalSince(sample.startDate()), nullptr, nullptr)
        .value_or("");
}
