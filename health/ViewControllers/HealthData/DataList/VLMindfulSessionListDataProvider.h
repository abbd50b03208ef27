#pragma once
// The mindful sessions list: each session's length as a time period.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLMindfulSessionListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};

// The length of a mindful session, as the list shows it.
std::string VLMindfulSessionDisplayString(const health::PVSample& sample);
