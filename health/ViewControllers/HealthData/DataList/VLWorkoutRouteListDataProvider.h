#pragma once
// The list of workout routes, newest first, each by the time it ended; a
// route opens its times and locations.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLWorkoutRouteListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    std::optional<std::string> dataListViewControllerSecondaryTextForObject(
        VLDataListViewController*,
        const VLDataListObject&) override {
        return std::nullopt;
    }
    std::shared_ptr<ui::ViewController> dataListViewControllerViewControllerForItemAtIndexPath(
        VLDataListViewController* list,
        const ui::IndexPath& indexPath) override;
};
